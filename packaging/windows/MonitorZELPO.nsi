; The Windows installer of MonitorZELPO (scripts/windows/instalador makes it with makensis).
; Per user, no administrator: the programs go to %LOCALAPPDATA%\Programs\MonitorZELPO with the marker
; "pacote" that gives them the installed layout (every file they write in %APPDATA%\MonitorZELPO), a
; Start menu entry, the start with Windows (HKCU Run), and an uninstaller that removes the programs and
; leaves the data folder (Config.ini, the key, the logs) to the store.
; Defined by the caller: VERSAO (a.b.c.d), PASTA (the deployed folder), SAIDA (the setup .exe),
; ARQUIVOS and REMOCAO (the generated lists of File and Delete lines).
; A 64-bit installer for the 64-bit programs (it also runs where no 32-bit subsystem is, as under wine64).
Target amd64-unicode
; RAPIDO (the tests): zlib, several times faster to make than LZMA and somewhat larger.
!ifdef RAPIDO
SetCompressor zlib
!else
SetCompressor /SOLID lzma
!endif
RequestExecutionLevel user
!include "MUI2.nsh"

Name "MonitorZELPO"
OutFile "${SAIDA}"
InstallDir "$LOCALAPPDATA\Programs\MonitorZELPO"
InstallDirRegKey HKCU "Software\Microsoft\Windows\CurrentVersion\Uninstall\MonitorZELPO" "InstallLocation"
VIProductVersion "${VERSAO}"
VIAddVersionKey /LANG=1046 "ProductName" "MonitorZELPO"
VIAddVersionKey /LANG=1046 "FileDescription" "Instalador do MonitorZELPO"
VIAddVersionKey /LANG=1046 "FileVersion" "${VERSAO}"
VIAddVersionKey /LANG=1046 "ProductVersion" "${VERSAO}"
VIAddVersionKey /LANG=1046 "LegalCopyright" "ZELPO"

!define MUI_FINISHPAGE_RUN "$INSTDIR\MonitorZELPO.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Iniciar o MonitorZELPO"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "PortugueseBR"

!define RUN "Software\Microsoft\Windows\CurrentVersion\Run"
!define DESINSTALAR "Software\Microsoft\Windows\CurrentVersion\Uninstall\MonitorZELPO"

Section "MonitorZELPO"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  !include "${ARQUIVOS}"
  FileOpen $0 "$INSTDIR\pacote" w
  FileWrite $0 "Instalado pelo instalador do MonitorZELPO: os programas guardam seus arquivos em %APPDATA%\MonitorZELPO.$\r$\n"
  FileClose $0
  WriteUninstaller "$INSTDIR\Desinstalar.exe"

  CreateDirectory "$SMPROGRAMS\MonitorZELPO"
  CreateShortcut "$SMPROGRAMS\MonitorZELPO\MonitorZELPO.lnk" "$INSTDIR\MonitorZELPO.exe"
  CreateShortcut "$SMPROGRAMS\MonitorZELPO\Desinstalar o MonitorZELPO.lnk" "$INSTDIR\Desinstalar.exe"
  WriteRegStr HKCU "${RUN}" "MonitorZELPO" '"$INSTDIR\MonitorZELPO.exe"'

  WriteRegStr HKCU "${DESINSTALAR}" "DisplayName" "MonitorZELPO"
  WriteRegStr HKCU "${DESINSTALAR}" "DisplayVersion" "${VERSAO}"
  WriteRegStr HKCU "${DESINSTALAR}" "Publisher" "ZELPO"
  WriteRegStr HKCU "${DESINSTALAR}" "DisplayIcon" "$INSTDIR\MonitorZELPO.exe"
  WriteRegStr HKCU "${DESINSTALAR}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${DESINSTALAR}" "UninstallString" '"$INSTDIR\Desinstalar.exe"'
  WriteRegStr HKCU "${DESINSTALAR}" "QuietUninstallString" '"$INSTDIR\Desinstalar.exe" /S'
  WriteRegDWORD HKCU "${DESINSTALAR}" "NoModify" 1
  WriteRegDWORD HKCU "${DESINSTALAR}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  DeleteRegValue HKCU "${RUN}" "MonitorZELPO"
  DeleteRegKey HKCU "${DESINSTALAR}"
  Delete "$SMPROGRAMS\MonitorZELPO\MonitorZELPO.lnk"
  Delete "$SMPROGRAMS\MonitorZELPO\Desinstalar o MonitorZELPO.lnk"
  RMDir "$SMPROGRAMS\MonitorZELPO"
  ; Only what the installer put there, by name: the folder goes only when nothing else is left in it.
  ; The data folder in %APPDATA% is the store's and stays.
  !include "${REMOCAO}"
  Delete "$INSTDIR\pacote"
  Delete "$INSTDIR\Desinstalar.exe"
  RMDir "$INSTDIR"
SectionEnd

# What the monitorzelpo Debian package installs (CPack, scripts/pacote), with /usr as the prefix:
#   bin/zelpo-sync, bin/MonitorZELPO
#   share/monitorzelpo/pacote        the marker that makes the programs use one data folder (Util.Caminhos.h)
#   share/applications, /etc/xdg/autostart   the menu entry and the tray's start at login
#   share/icons/hicolor/<n>x<n>/apps  the tray's icon, drawn by the program itself (tools/icone)
#   /lib/systemd/system               zelpo-sync.service and .timer
#   share/man/man1                    zelpo-sync.1.gz from its own help, MonitorZELPO.1.gz
#   share/doc/monitorzelpo            copyright, changelog
# Some destinations are absolute (/etc, /lib): install into a scratch root with DESTDIR, never with
# --prefix alone.
set(zelpo_pacote ${CMAKE_BINARY_DIR}/pacote)
set(zelpo_pacote_fontes ${CMAKE_CURRENT_LIST_DIR})

install(TARGETS zelpo-sync RUNTIME DESTINATION bin)
file(WRITE ${zelpo_pacote}/pacote
  "Instalado pelo pacote monitorzelpo: os programas guardam seus arquivos na pasta de dados\n"
  "(MONITORZELPO_PASTA, ou MonitorZELPO em $XDG_DATA_HOME / ~/.local/share) e não se atualizam sozinhos.\n")
install(FILES ${zelpo_pacote}/pacote DESTINATION share/monitorzelpo)
install(FILES ${zelpo_pacote_fontes}/zelpo-sync.service ${zelpo_pacote_fontes}/zelpo-sync.timer
        DESTINATION /lib/systemd/system)

add_custom_command(OUTPUT ${zelpo_pacote}/man/zelpo-sync.1.gz
  COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:zelpo-sync> -DVERSAO=${ZELPO_VERSAO}
          -DSAIDA=${zelpo_pacote}/man/zelpo-sync.1.gz -P ${zelpo_pacote_fontes}/manual.cmake
  DEPENDS zelpo-sync ${zelpo_pacote_fontes}/manual.cmake
  COMMENT "Manual page of zelpo-sync")
install(FILES ${zelpo_pacote}/man/zelpo-sync.1.gz DESTINATION share/man/man1)

string(TIMESTAMP zelpo_data_changelog "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${zelpo_pacote}/changelog
  "monitorzelpo (${ZELPO_VERSAO}) stable; urgency=medium\n\n"
  "  * Version ${ZELPO_VERSAO} of MonitorZELPO and zelpo-sync.\n\n"
  " -- ZELPO Online <suporte@zelpo.online>  ${zelpo_data_changelog}\n")
add_custom_command(OUTPUT ${zelpo_pacote}/changelog.gz
  COMMAND gzip -9nkf ${zelpo_pacote}/changelog
  DEPENDS ${zelpo_pacote}/changelog)
install(FILES ${zelpo_pacote}/changelog.gz ${zelpo_pacote_fontes}/debian/copyright
        DESTINATION share/doc/monitorzelpo)
set(zelpo_pacote_gerados ${zelpo_pacote}/man/zelpo-sync.1.gz ${zelpo_pacote}/changelog.gz)

if(ZELPO_BUILD_GUI)
  install(TARGETS MonitorZELPO RUNTIME DESTINATION bin)
  install(FILES ${zelpo_pacote_fontes}/monitorzelpo.desktop DESTINATION share/applications)
  install(FILES ${zelpo_pacote_fontes}/monitorzelpo-autostart.desktop DESTINATION /etc/xdg/autostart
          RENAME monitorzelpo.desktop)
  add_custom_command(OUTPUT ${zelpo_pacote}/icones/48x48/apps/monitorzelpo.png
    COMMAND zelpo-icone ${zelpo_pacote}/icones
    DEPENDS zelpo-icone
    COMMENT "The tray's icon as the desktop entry's picture files")
  install(DIRECTORY ${zelpo_pacote}/icones/ DESTINATION share/icons/hicolor)
  add_custom_command(OUTPUT ${zelpo_pacote}/man/MonitorZELPO.1.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${zelpo_pacote}/man
    COMMAND gzip -9n -c ${zelpo_pacote_fontes}/MonitorZELPO.1 > ${zelpo_pacote}/man/MonitorZELPO.1.gz
    DEPENDS ${zelpo_pacote_fontes}/MonitorZELPO.1)
  install(FILES ${zelpo_pacote}/man/MonitorZELPO.1.gz DESTINATION share/man/man1)
  list(APPEND zelpo_pacote_gerados ${zelpo_pacote}/icones/48x48/apps/monitorzelpo.png ${zelpo_pacote}/man/MonitorZELPO.1.gz)
endif()
add_custom_target(zelpo_pacote_arquivos ALL DEPENDS ${zelpo_pacote_gerados})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME monitorzelpo)
set(CPACK_PACKAGE_VERSION ${ZELPO_VERSAO})
set(CPACK_PACKAGE_VENDOR "ZELPO Online")
set(CPACK_PACKAGE_CONTACT "ZELPO Online <suporte@zelpo.online>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The libraries the programs link come from dpkg-shlibdeps; Qt's SQL drivers and the tray's platform
# plugin are loaded at run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "adduser, libqt6sql6-sqlite, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libqt6sql6-psql, libqt6sql6-mysql, libqt6sql6-ibase, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libqt6sql6-odbc")
# CPack indents the lines after the first itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "sync agent between a store's database and ZELPO Online
MonitorZELPO runs beside a food-service store's back-office database and keeps
it in step with the company's account on the ZELPO Online platform.
.
The tray application MonitorZELPO starts at login; zelpo-sync does the same
work without a screen and runs from zelpo-sync.timer as the system user zelpo,
with its data in /var/lib/zelpo.")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${zelpo_pacote_fontes}/debian/postinst ${zelpo_pacote_fontes}/debian/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

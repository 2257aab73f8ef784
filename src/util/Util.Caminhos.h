#pragma once
// Where the program's files live: the one place that answers it, for both layouts.
//
// Portable layout (a build folder, or a copy of the programs in a folder of their own): logs, the key,
// the migration's "upload" folder and "imagens.zip", and the category pictures sit beside the
// executable; Config.ini, the import's "imagens.zip" and "imagem_temp", status.json and the run's lock
// sit in the working directory.
//
// Installed layout (a system package: the programs in a read-only folder, started from a menu in the
// owner's home or by a service): everything the program reads or writes sits in one data folder,
// MONITORZELPO_PASTA when set, otherwise "MonitorZELPO" in the user's data folder ($XDG_DATA_HOME, by
// default ~/.local/share). The package says which layout applies by installing a marker file beside its
// programs ("../share/monitorzelpo/pacote" from the executable's folder), so the same build serves both.
// On Windows the installer puts the marker "pacote" beside the executables (in the user's own
// Programs folder), and the data folder is "MonitorZELPO" in %APPDATA%: an installed program writes
// nothing beside its executable.
//
// Paths use the native separator so the same code serves Windows.
#include <QString>

class TUtilCaminhos {
 public:
  // The executable's folder, ending with a separator. Tests may point it elsewhere.
  static QString DiretorioExecutavel();
  static void DefinirDiretorioExecutavel(const QString& aDiretorio);  // empty: back to the real one

  // The process's current working directory, ending with a separator.
  static QString DiretorioTrabalho();

  // True when the marker of an installed package sits beside the executable (looked up once for each
  // executable folder set).
  static bool IsInstalado();
  // The marker's path for the executable's folder aDiretorio (ending with a separator).
  static QString ToMarcaInstalacao(const QString& aDiretorio);
  // The installed layout's data folder, ending with a separator; created owner-only when missing.
  // Raises EZelpo when it cannot be created.
  static QString PastaDados();

  // Every file and folder of the program. Folders end with a separator.
  static QString ArquivoConfig(const QString& aNome = QString());  // "Config.ini" or aNome
  static QString PastaConfig();   // where Config.ini is: relative paths in settings start here
  static QString ArquivoChave();  // the encryption key of stored values
  static QString PastaLog();      // "Log"
  static QString PastaUpload();   // the migration's pictures
  static QString ArquivoZipExportacao();
  static QString ArquivoZipImportacao();
  static QString PastaImagemTemp();  // the received pictures, unpacked
  static QString PastaImagensCategoria();
  static QString ArquivoEstado();          // status.json
  static QString ArquivoTravaAtividade();  // one run or send at a time per store
  static QString PastaAtualizacao();       // the self-update's executables: always the executable's folder

  // aPasta + separator + aNome, with native separators and no doubled separator.
  static QString Juntar(const QString& aPasta, const QString& aNome);

  // A bare file name received from outside: not empty, no folder part, no drive, not "." or "..", no
  // control characters. Only such a name may be joined to one of our folders.
  static bool IsNomeArquivoSimples(const QString& aNome);
  // A simple name that every platform the program runs on can create: none of *?"<>| and not a device
  // name of Windows (CON, PRN, AUX, NUL, COM1-9, LPT1-9), with or without an extension.
  static bool IsNomeArquivoPortavel(const QString& aNome);

 private:
  static QString PastaExecutavelOuDados();
  static QString PastaTrabalhoOuDados();
};

#pragma once
// The one way the program reads and writes single settings of its INI file ("Config.ini" in the
// working directory unless AFile names another). Every call reads or updates one key, and hand edits are
// seen at the next read: a read parses the file again whenever its size, times or identity changed, and
// otherwise uses the copy parsed before (settings are read before every SQL statement).
#include <QString>
#include <vector>

// One value to store: its section, key and text as it goes into the file.
struct TValorIni {
  QString Secao;
  QString Chave;
  QString Valor;
};

class TUtilIni {
 public:
  static QString doLeString(const QString& ASecao, const QString& ACampo, const QString& APadrao,
                            const QString& AFile = QString());
  static int doLeInteger(const QString& ASecao, const QString& ACampo, int APadrao, const QString& AFile = QString());
  static bool doLeBoolean(const QString& ASecao, const QString& ACampo, bool APadrao, const QString& AFile = QString());

  // Raise EZelpo "Unable to write to <full path>" when the file cannot be written; the file is then unchanged.
  static void doGravaString(const QString& ASecao, const QString& ACampo, const QString& AValor,
                            const QString& AFile = QString());
  static void doGravaInteger(const QString& ASecao, const QString& ACampo, int AValor,
                             const QString& AFile = QString());
  static void doGravaBoolean(const QString& ASecao, const QString& ACampo, bool AValor,
                             const QString& AFile = QString());
  // Every value in one replacement of the file: all of them are stored, or (on the same error as above)
  // none, so a save that fails halfway never leaves one section new and another old.
  static void doGravaValores(const std::vector<TValorIni>& AValores, const QString& AFile = QString());

  // Full path of the settings file for AFile (empty: "Config.ini") in the working directory.
  static QString ToCaminhoArquivo(const QString& AFile = QString());
};

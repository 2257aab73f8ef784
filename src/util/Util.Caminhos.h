#pragma once
// Where the program's files live. Logs and the update's working files sit beside the executable;
// Config.ini, "imagens.zip" and "imagem_temp" sit in the working directory. Paths use the native
// separator so the same code serves Windows.
#include <QString>

class TUtilCaminhos {
 public:
  // The executable's folder, ending with a separator. Tests may point it elsewhere.
  static QString DiretorioExecutavel();
  static void DefinirDiretorioExecutavel(const QString& aDiretorio);  // empty: back to the real one

  // The process's current working directory, ending with a separator.
  static QString DiretorioTrabalho();

  // aPasta + separator + aNome, with native separators and no doubled separator.
  static QString Juntar(const QString& aPasta, const QString& aNome);

  // A bare file name received from outside: not empty, no folder part, no drive, not "." or "..", no
  // control characters. Only such a name may be joined to one of our folders.
  static bool IsNomeArquivoSimples(const QString& aNome);
  // A simple name that every platform the program runs on can create: none of *?"<>| and not a device
  // name of Windows (CON, PRN, AUX, NUL, COM1-9, LPT1-9), with or without an extension.
  static bool IsNomeArquivoPortavel(const QString& aNome);
};

#pragma once
// Reversible scrambling of short stored values (the device HASH, the engine-0 database SENHA) into
// hexadecimal digits. The key is a deployment setting: the environment variable MONITORZELPO_CHAVE,
// otherwise the first line of "MonitorZELPO.chave" in the executable's folder. It is never in the source.
#include <QString>

class TUtilCriptografia {
 public:
  static QString doCriptografar(const QString& ASrc);
  static QString doDescriptografar(const QString& ASrc);  // raises EZelpo on a conversion error

  // The configured key; raises EZelpo naming both places when none is configured.
  static QString ToChave();

  // A first start without a key: when neither the variable nor the key file exists, a new random key is
  // written to the key file, created owner-only, and its path returned. Empty when a key is configured
  // (a wrong one included: ToChave says so, and it is never replaced, since values stored with it would be
  // lost). Raises EZelpo when the file cannot be created.
  static QString DoCriarChaveSeAusente();
  // Neither the variable nor the key file: what DoCriarChaveSeAusente would create.
  static bool IsChaveAusente();
};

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
};

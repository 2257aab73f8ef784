// The text clean-ups applied to values before they go into bodies and file names, over arbitrary text
// (broken UTF-8, lone surrogates, control characters).
#include <cstring>

#include "Fuzz.Comum.h"
#include "Util.System.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aDados, size_t aTamanho) {
  const QByteArray bytes = TFuzz::ToBytes(aDados, aTamanho);
  // The bytes as UTF-8, as the databases give text, and every byte pair as one UTF-16 unit.
  const QString utf8 = QString::fromUtf8(bytes);
  QString utf16(bytes.size() / 2, Qt::Uninitialized);
  std::memcpy(utf16.data(), bytes.constData(), static_cast<size_t>(utf16.size()) * sizeof(QChar));
  for (const QString& texto : {utf8, utf16}) {
    TUtilSystem::ToClearString(texto);
    TUtilSystem::ToClearStringJson(texto);
    TUtilSystem::IsPossuiCaracteresValidos(texto);
  }
  return 0;
}

// Decryption of stored values (HASH, SENHA in Config.ini) over arbitrary text: a hand-edited or damaged
// value is either refused with EZelpo or decrypted; and a text of codes 1 to 254 comes back unchanged
// from encryption and decryption.
#include "Fuzz.Comum.h"
#include "Util.Criptografia.h"
#include "Util.Excecao.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aDados, size_t aTamanho) {
  TFuzz::Pasta();  // sets the key
  const QString texto = QString::fromUtf8(TFuzz::ToBytes(aDados, aTamanho));
  try {
    TUtilCriptografia::doDescriptografar(texto);
  } catch (const EZelpo&) {
    // not a stored value
  }

  QString claro;
  for (QChar c : texto)
    if (c.unicode() >= 1 && c.unicode() <= 254) claro += c;
  const QString volta = TUtilCriptografia::doDescriptografar(TUtilCriptografia::doCriptografar(claro));
  if (volta != claro) TFuzz::DoFalhar(QStringLiteral("'%1' voltou como '%2'").arg(claro, volta));
  return 0;
}

/*
 * Checks each digit itself because QString::toInt would also accept forms such as "0x1F"; "1f" and
 * "1F" give 31.
 */
#include "Util.Hex.h"

#include "Util.Excecao.h"

int ToByteHex(const QString& aDigitos) {
  bool ok = !aDigitos.isEmpty();
  for (QChar c : aDigitos) {
    const char16_t u = c.unicode();
    ok = ok && ((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F'));
  }
  if (!ok) throw EZelpo(QStringLiteral("'$%1' is not a valid integer value").arg(aDigitos));
  return aDigitos.toInt(nullptr, 16);
}

/*
 * Encodes in lines of 76 characters and decodes after dropping the line breaks; the text versions
 * only add the UTF-8 conversion around the byte versions.
 */
#include "Util.Base64.h"

namespace {
constexpr int COLUNAS_POR_LINHA = 76;
}

QString TUtilBase64::ToBase64(const QString& aTexto) {
  return ToBase64Bytes(aTexto.toUtf8());
}

QString TUtilBase64::ToBase64Bytes(const QByteArray& aBytes) {
  const QByteArray corrido = aBytes.toBase64();
  QByteArray saida;
  saida.reserve(corrido.size() + (corrido.size() / COLUNAS_POR_LINHA) * 2);
  for (qsizetype i = 0; i < corrido.size(); i += COLUNAS_POR_LINHA) {
    // Written before each later line, so the output never ends in a break: 100 bytes give 136
    // characters, split 76 and 60.
    if (i > 0) saida += "\r\n";
    saida += corrido.mid(i, COLUNAS_POR_LINHA);
  }
  return QString::fromLatin1(saida);
}

QString TUtilBase64::DeBase64(const QString& aBase64) {
  return QString::fromUtf8(DeBase64Bytes(aBase64));
}

QByteArray TUtilBase64::DeBase64Bytes(const QString& aBase64) {
  QByteArray limpo = aBase64.toLatin1();
  limpo.replace('\r', QByteArray()).replace('\n', QByteArray());
  return QByteArray::fromBase64(limpo);
}

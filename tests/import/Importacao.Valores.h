/*
 * Compares a value read from a database with an expected one, where the expected kind decides the
 * comparison, not the type the driver returned. The one-letter functions pair a value with its
 * kind, IsValor picks the comparison by that kind, and EXPECT_VALOR turns the result into a gtest
 * expectation whose failure shows both values.
 */
#pragma once
// Expected column values for the register tables of the importer tests, compared the way each database
// returns them (a Boolean as bool or 0/1, a number as a number or numeric text, a date-time as a date-time
// or ISO text).
#include <gtest/gtest.h>

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cmath>

struct TValorEsperado {
  enum TTipo { Inteiro, Decimal, Logico, Texto, DataHora, Nulo } Tipo;
  QVariant Valor;
};

inline TValorEsperado I(qint64 aValor) {
  return {TValorEsperado::Inteiro, aValor};
}
inline TValorEsperado D(double aValor) {
  return {TValorEsperado::Decimal, aValor};
}
inline TValorEsperado B(bool aValor) {
  return {TValorEsperado::Logico, aValor};
}
inline TValorEsperado T(const char* aUtf8) {
  return {TValorEsperado::Texto, QString::fromUtf8(aUtf8)};
}
inline TValorEsperado H(const char* aIso) {  // "yyyy-mm-ddThh:mm:ss"
  return {TValorEsperado::DataHora, QDateTime::fromString(QString::fromLatin1(aIso), Qt::ISODate)};
}
inline TValorEsperado N() {
  return {TValorEsperado::Nulo, {}};
}

inline QDateTime ToDataHoraLida(const QVariant& aValor) {
  if (aValor.typeId() == QMetaType::QDateTime) return aValor.toDateTime();
  QString texto = aValor.toString().trimmed();
  texto.replace(' ', 'T');
  // "2024-12-13 21:30:05.000" ends as "2024-12-13T21:30:05", so a fraction that one database adds
  // does not break equality.
  if (const int ponto = texto.indexOf('.'); ponto > 0) texto.truncate(ponto);  // fractions of a second
  return QDateTime::fromString(texto, Qt::ISODate);
}

inline testing::AssertionResult IsValor(const QVariant& aLido, const TValorEsperado& aEsperado) {
  const QString lido = aLido.isNull() ? QStringLiteral("NULL") : aLido.toString();
  const auto falha = [&] {
    return testing::AssertionFailure() << "lido " << lido.toStdString() << ", esperado "
                                       << (aEsperado.Valor.isValid() ? aEsperado.Valor.toString().toStdString()
                                                                     : std::string("NULL"));
  };
  // Null is settled before the switch: a null QVariant converts to 0, false or empty text and
  // would otherwise match I(0), B(false) or T("").
  if (aEsperado.Tipo == TValorEsperado::Nulo) return aLido.isNull() ? testing::AssertionSuccess() : falha();
  if (aLido.isNull()) return falha();
  bool ok = true;
  switch (aEsperado.Tipo) {
    case TValorEsperado::Inteiro:
      // The conversion to a whole number loses a fraction, so 2.5 could pass for an integer;
      // comparing the text form as a double rejects it.
      ok = aLido.toLongLong() == aEsperado.Valor.toLongLong() && lido.toDouble() == aEsperado.Valor.toDouble();
      break;
    case TValorEsperado::Decimal:
      ok = std::abs(aLido.toDouble() - aEsperado.Valor.toDouble()) < 1e-9;
      break;
    case TValorEsperado::Logico:
      // Outside a real bool, "1", "true" and "t" count as true in either case, and other text, "0"
      // included, as false.
      ok = (aLido.typeId() == QMetaType::Bool
                ? aLido.toBool()
                : QStringList{"1", "true", "t"}.contains(lido.trimmed().toLower())) == aEsperado.Valor.toBool();
      break;
    case TValorEsperado::Texto:
      ok = lido == aEsperado.Valor.toString();
      break;
    case TValorEsperado::DataHora:
      ok = ToDataHoraLida(aLido) == aEsperado.Valor.toDateTime();
      break;
    case TValorEsperado::Nulo:
      break;
  }
  return ok ? testing::AssertionSuccess() : falha();
}

#define EXPECT_VALOR(lido, esperado) EXPECT_TRUE(IsValor((lido), (esperado)))

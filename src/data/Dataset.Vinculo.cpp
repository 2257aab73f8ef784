/*
 * Turns one TParam into the QVariant to bind. The declared type picks the branch in ToValor; the
 * driver matters only for Booleans, dates and times. Within a branch the null case comes first and
 * yields a typed null, then the value is converted, with ToDataHora as the common reader of dates
 * and times. A value that does not convert leaves through DoErro as an EZelpo. Nothing is kept
 * between calls.
 */
#include "Dataset.Vinculo.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include "Dataset.RecordSet.h"
#include "Util.Excecao.h"

namespace {

// A variant built from a type alone is null but keeps that type, so the driver still sees what
// kind of NULL it binds.
QVariant ToNulo(QMetaType::Type aTipo) {
  return QVariant(QMetaType(aTipo));
}

// All three texts go into one arg call, so a value that itself holds "%1" is not substituted
// again.
[[noreturn]] void DoErro(const TParam& aParam, const char* aTipo) {
  throw EZelpo(QStringLiteral("Parâmetro '%1': '%2' não é um valor %3 válido")
                   .arg(aParam.Name(), aParam.Value().toString(), QLatin1String(aTipo)));
}

// A lone date gets midnight and a lone time gets 30/12/1899, so the result has both parts.
QDateTime ToDataHora(const TParam& aParam) {
  const QVariant& v = aParam.Value();
  switch (v.typeId()) {
    case QMetaType::QDateTime:
      return v.toDateTime();
    case QMetaType::QDate:
      return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QTime:
      return QDateTime(TRecordSet::DataHoraZero().date(), v.toTime());
    default: {
      // Formats are tried in turn: "31/12/2024 08:00:00" fails the first two and matches the
      // third. A bare "2024-12-31" is already valid ISO and means midnight.
      QDateTime d = QDateTime::fromString(v.toString().trimmed(), Qt::ISODateWithMs);
      if (!d.isValid()) d = QDateTime::fromString(v.toString().trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
      if (!d.isValid()) d = QDateTime::fromString(v.toString().trimmed(), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
      if (!d.isValid()) DoErro(aParam, "de data e hora");
      return d;
    }
  }
}

// Milliseconds are written only when not zero: "2024-05-01 10:20:30" or "2024-05-01 10:20:30.250".
QString ToTextoDataHora(const QDateTime& d) {
  return d.toString(d.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                    : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString ToTextoHora(const QTime& t) {
  return t.toString(t.msec() ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
}

}  // namespace

QVariant TVinculo::ToValor(const TParam& aParam, TDriverQt aDriver) {
  const TFieldType tipo = aParam.DataType();
  const bool nulo = aParam.IsNull();
  const QVariant& v = aParam.Value();
  // PostgreSQL gets dates, times and Booleans as text literals, which the server converts to the
  // column's own type; a typed timestamp would be shifted through UTC on the way.
  const bool textoPg = aDriver == TDriverQt::PostgreSQL;
  // SQLite has no date type of its own, so dates and times go as text; its Booleans stay integers.
  const bool textoSqlite = aDriver == TDriverQt::SQLite;

  if (IsTipoTexto(tipo) || tipo == TFieldType::ftGuid)
    return nulo ? ToNulo(QMetaType::QString) : QVariant(v.toString());

  if (IsTipoInteiro(tipo)) {
    if (nulo) return ToNulo(QMetaType::LongLong);
    bool ok = false;
    qlonglong n = v.toLongLong(&ok);
    if (!ok) {
      const double d = QLocale::c().toDouble(v.toString().trimmed(), &ok);
      // The round trip through qlonglong finds a fraction: the text "12.0" binds 12, "12.5"
      // raises.
      if (!ok || d != static_cast<double>(static_cast<qlonglong>(d))) DoErro(aParam, "inteiro");
      n = static_cast<qlonglong>(d);
    }
    return QVariant(n);
  }

  if (tipo == TFieldType::ftBoolean) {
    if (nulo) return textoPg ? ToNulo(QMetaType::QString) : ToNulo(QMetaType::Int);
    // Qt reads the texts "", "0" and "false" as false and other texts as true.
    const int b = v.toBool() ? 1 : 0;
    return textoPg ? QVariant(QString::number(b)) : QVariant(b);
  }

  if (IsTipoFracao(tipo)) {
    if (nulo) return ToNulo(QMetaType::Double);
    bool ok = false;
    double d = v.toDouble(&ok);
    // A decimal comma is accepted, "12,5" giving 12.5; "1.234,5" turns into "1.234.5" and raises.
    if (!ok) d = QLocale::c().toDouble(v.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')), &ok);
    if (!ok) DoErro(aParam, "numérico");
    return QVariant(d);
  }

  if (tipo == TFieldType::ftDate) {
    if (nulo) return textoPg || textoSqlite ? ToNulo(QMetaType::QString) : ToNulo(QMetaType::QDate);
    const QDate d = ToDataHora(aParam).date();
    return textoPg || textoSqlite ? QVariant(d.toString(QStringLiteral("yyyy-MM-dd"))) : QVariant(d);
  }

  if (tipo == TFieldType::ftTime) {
    if (nulo) return textoPg || textoSqlite ? ToNulo(QMetaType::QString) : ToNulo(QMetaType::QTime);
    const QTime t = v.typeId() == QMetaType::QTime ? v.toTime() : ToDataHora(aParam).time();
    return textoPg || textoSqlite ? QVariant(ToTextoHora(t)) : QVariant(t);
  }

  if (tipo == TFieldType::ftDateTime || tipo == TFieldType::ftTimeStamp) {
    if (nulo) return textoPg || textoSqlite ? ToNulo(QMetaType::QString) : ToNulo(QMetaType::QDateTime);
    const QDateTime d = ToDataHora(aParam);
    return textoPg || textoSqlite ? QVariant(ToTextoDataHora(d)) : QVariant(d);
  }

  if (tipo == TFieldType::ftBlob || tipo == TFieldType::ftBytes)
    return nulo ? ToNulo(QMetaType::QByteArray) : QVariant(v.toByteArray());

  // Unknown declared type: the value as it is.
  return nulo ? ToNulo(QMetaType::QString) : v;
}

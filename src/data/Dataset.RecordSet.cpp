/*
 * Holds a query result in memory as column definitions plus rows of variants, with a cursor over
 * the rows. A field object stores only its record set and column index, so it reads whichever row
 * the cursor is on at that moment and must not outlive the record set. Columns are defined first
 * and rows added after, since each row is sized to the columns. The typed readers turn null into a
 * zero, empty or false value and go through ValorAtual, which also covers a set without rows.
 */
#include "Dataset.RecordSet.h"

#include <QLocale>
#include <cmath>
#include <limits>

#include "Util.Excecao.h"

namespace {

bool IsNulo(const QVariant& v) {
  return !v.isValid() || v.isNull();
}

// The noreturn mark matters: switch cases that end with this call would otherwise run on into the
// next case or off the end of the function.
[[noreturn]] void DoErroConversao(const QVariant& aValor, const char* aTipo) {
  throw EZelpo(QStringLiteral("'%1' is not a valid %2 value").arg(aValor.toString(), QLatin1String(aTipo)));
}

// Numbers written by hand or by other systems may use either decimal separator.
bool ToDouble(const QString& aTexto, double& aValor) {
  bool ok = false;
  const QString t = aTexto.trimmed();
  aValor = QLocale::c().toDouble(t, &ok);
  // "1234,56" fails the first attempt and is read here as 1234.56. "1.234,56" becomes "1.234.56"
  // and fails both.
  if (!ok) aValor = QLocale::c().toDouble(QString(t).replace(QLatin1Char(','), QLatin1Char('.')), &ok);
  return ok;
}

// Tries full date and time first, then a date alone (at midnight), then a time alone, which is
// placed on the zero date: "08:30" gives 30/12/1899 08:30. Failed attempts overwrite aValor too,
// so it means something only when the result is true.
bool ToDataHora(const QString& aTexto, QDateTime& aValor) {
  const QString t = aTexto.trimmed();
  static const char* const FORMATOS[] = {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss.zzz",
                                         "yyyy-MM-ddTHH:mm:ss",     "yyyy-MM-dd HH:mm",    "dd/MM/yyyy HH:mm:ss",
                                         "dd/MM/yyyy HH:mm"};
  for (const char* f : FORMATOS) {
    aValor = QDateTime::fromString(t, QLatin1String(f));
    if (aValor.isValid()) return true;
  }
  for (const char* f : {"yyyy-MM-dd", "dd/MM/yyyy"}) {
    const QDate d = QDate::fromString(t, QLatin1String(f));
    if (d.isValid()) {
      aValor = QDateTime(d, QTime(0, 0));
      return true;
    }
  }
  for (const char* f : {"HH:mm:ss.zzz", "HH:mm:ss", "HH:mm"}) {
    const QTime h = QTime::fromString(t, QLatin1String(f));
    if (h.isValid()) {
      aValor = QDateTime(TRecordSet::DataHoraZero().date(), h);
      return true;
    }
  }
  return false;
}

}  // namespace

// ------------------------------------------------------------------------------------------- TCampo

const QString& TCampo::FieldName() const {
  return FRecordSet->Definicao(FIndice).Nome;
}

TFieldType TCampo::DataType() const {
  return FRecordSet->Definicao(FIndice).Tipo;
}

QVariant TCampo::Value() const {
  return FRecordSet->ToValor(FIndice);
}

bool TCampo::IsNull() const {
  return IsNulo(FRecordSet->ValorAtual(FIndice));
}

qint64 TCampo::AsLargeInt() const {
  const QVariant& v = FRecordSet->ValorAtual(FIndice);
  if (IsNulo(v)) return 0;
  switch (v.typeId()) {
    case QMetaType::Bool:
      return v.toBool() ? 1 : 0;
    case QMetaType::Double:
    case QMetaType::Float: {
      const double d = v.toDouble();
      // The limit lies just under the largest qint64 (about 9.22e18), so llround cannot overflow.
      // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
      if (!std::isfinite(d) || std::fabs(d) > 9.2e18) DoErroConversao(v, "integer");
      return static_cast<qint64>(std::llround(d));
    }
    case QMetaType::QString:
    case QMetaType::QByteArray: {
      bool ok = false;
      const QString t = v.toString().trimmed();
      const qint64 n = t.toLongLong(&ok);
      if (ok) return n;
      double d = 0;
      if (ToDouble(t, d) && std::isfinite(d) && std::fabs(d) < 9.2e18) return static_cast<qint64>(std::llround(d));
      DoErroConversao(v, "integer");
    }
    default: {
      bool ok = false;
      const qint64 n = v.toLongLong(&ok);
      if (!ok) DoErroConversao(v, "integer");
      return n;
    }
  }
}

int TCampo::AsInteger() const {
  const qint64 n = AsLargeInt();
  // 3000000000 raises here instead of wrapping to a negative number.
  if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
    throw EZelpo(QStringLiteral("%1 is not a valid integer value (out of range)").arg(n));
  return static_cast<int>(n);
}

double TCampo::AsFloat() const {
  const QVariant& v = FRecordSet->ValorAtual(FIndice);
  if (IsNulo(v)) return 0.0;
  switch (v.typeId()) {
    case QMetaType::Bool:
      return v.toBool() ? 1.0 : 0.0;
    case QMetaType::QString:
    case QMetaType::QByteArray: {
      double d = 0;
      if (!ToDouble(v.toString(), d)) DoErroConversao(v, "floating point");
      return d;
    }
    default: {
      bool ok = false;
      const double d = v.toDouble(&ok);
      if (!ok) DoErroConversao(v, "floating point");
      return d;
    }
  }
}

QString TCampo::AsString() const {
  const QVariant& v = FRecordSet->ValorAtual(FIndice);
  if (IsNulo(v)) return QString();
  switch (v.typeId()) {
    case QMetaType::Bool:
      return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
      // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 shows as "0.3". From 1e15
      // upwards the text takes exponent form.
      return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDate:
      return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
      return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case QMetaType::QTime:
      return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QByteArray:
      return QString::fromUtf8(v.toByteArray());
    default:
      return v.toString();
  }
}

bool TCampo::AsBoolean() const {
  const QVariant& v = FRecordSet->ValorAtual(FIndice);
  if (IsNulo(v)) return false;
  switch (v.typeId()) {
    case QMetaType::Bool:
      return v.toBool();
    case QMetaType::QString:
    case QMetaType::QByteArray: {
      const QString t = v.toString().trimmed();
      if (t.isEmpty()) return false;
      // "True", "T", "Y", "S" (sim) and any non-zero number read as true.
      const QChar c = t.at(0).toUpper();
      if (c == QLatin1Char('T') || c == QLatin1Char('Y') || c == QLatin1Char('S')) return true;
      double d = 0;
      // Text that is no number reads as false rather than raising, unlike the numeric readers;
      // "0,5" reads as true.
      return ToDouble(t, d) && d != 0.0;
    }
    default:
      return v.toDouble() != 0.0;
  }
}

QDateTime TCampo::AsDateTime() const {
  const QVariant& v = FRecordSet->ValorAtual(FIndice);
  // A null and a stored 30/12/1899 00:00 look the same to the caller; only IsNull tells them
  // apart.
  if (IsNulo(v)) return TRecordSet::DataHoraZero();
  switch (v.typeId()) {
    case QMetaType::QDateTime:
      return v.toDateTime();
    case QMetaType::QDate:
      return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QTime:
      return QDateTime(TRecordSet::DataHoraZero().date(), v.toTime());
    case QMetaType::QString:
    case QMetaType::QByteArray: {
      QDateTime d;
      if (!ToDataHora(v.toString(), d)) DoErroConversao(v, "date and time");
      return d;
    }
    default:
      DoErroConversao(v, "date and time");
  }
}

// --------------------------------------------------------------------------------------- TRecordSet

QDateTime TRecordSet::DataHoraZero() {
  return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

void TRecordSet::Clear() {
  FCampos.clear();
  FLinhas.clear();
  FPosicao = 0;
  FEof = FBof = true;
}

void TRecordSet::DoDefinirCampos(std::vector<TDefinicao> aCampos) {
  // Old rows must go with the old columns, as their width would no longer match.
  Clear();
  FCampos = std::move(aCampos);
}

void TRecordSet::DoAdicionarLinha(std::vector<QVariant> aLinha) {
  // Missing values become invalid variants, which read as null, and surplus ones are dropped.
  // ValorAtual relies on this equal width when it indexes a row.
  aLinha.resize(FCampos.size());
  FLinhas.push_back(std::move(aLinha));
  // The first row ends the empty state, in which FEof is true; later rows leave the cursor where
  // it is.
  if (FLinhas.size() == 1) First();
}

void TRecordSet::DoLiberarCampos() {
  for (auto& c : FCampos) {
    c.SomenteLeitura = false;
    c.Obrigatorio = false;
  }
}

const TRecordSet::TDefinicao& TRecordSet::Definicao(int aIndice) const {
  if (aIndice < 0 || aIndice >= FieldCount())
    throw EZelpo(QStringLiteral("Field index out of range (%1)").arg(aIndice));
  return FCampos[static_cast<size_t>(aIndice)];
}

void TRecordSet::First() {
  FPosicao = 0;
  FBof = true;
  FEof = FLinhas.empty();
}

// On the last row the cursor stays put and only FEof changes. With three rows it goes 0, 1, 2, and
// the third call leaves it on 2 with FEof set, so a loop that runs until the end sees every row
// and FPosicao stays a valid index.
void TRecordSet::Next() {
  if (FLinhas.empty()) {
    FEof = true;
    return;
  }
  if (FPosicao < RecordCount() - 1) {
    ++FPosicao;
    FBof = false;
  } else {
    FEof = true;
  }
}

// Mirror of Next: on row 0 only FBof changes, and a real step back clears FEof.
void TRecordSet::Prior() {
  if (FLinhas.empty()) {
    FBof = true;
    return;
  }
  if (FPosicao > 0) {
    --FPosicao;
    FEof = false;
  } else {
    FBof = true;
  }
}

void TRecordSet::Last() {
  FPosicao = FLinhas.empty() ? 0 : RecordCount() - 1;
  // Set at once although the last row is still current, so a loop testing for the end right after
  // Last does not run.
  FEof = true;
  FBof = FLinhas.empty();
}

int TRecordSet::IndexOf(const QString& aNome) const {
  // When two columns share a name, as in a join, the first one wins.
  for (size_t i = 0; i < FCampos.size(); ++i)
    if (FCampos[i].Nome.compare(aNome, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  return -1;
}

TCampo TRecordSet::Fields(int aIndice) const {
  Definicao(aIndice);  // raises when out of range
  return TCampo(this, aIndice);
}

TCampo TRecordSet::FieldByName(const QString& aNome) const {
  const int i = IndexOf(aNome);
  if (i < 0) throw EZelpo(QStringLiteral("Field '%1' not found").arg(aNome));
  return TCampo(this, i);
}

QVariant TRecordSet::ToValor(int aCampo) const {
  return ValorAtual(aCampo);
}

const QVariant& TRecordSet::ValorAtual(int aCampo) const {
  static const QVariant nulo;
  // Checks the index even when there are no rows, so a wrong column raises on an empty result too.
  Definicao(aCampo);
  // The static null gives the returned reference something lasting to point to; other references
  // point into FLinhas and end when the rows change.
  if (FLinhas.empty()) return nulo;
  return FLinhas[static_cast<size_t>(FPosicao)][static_cast<size_t>(aCampo)];
}

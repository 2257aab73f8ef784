/*
 * Turns members of a received JSON element into C++ values. Each reader gets the member through
 * ToMembro, which throws when it is absent, and ends in DoErroConversao when the value does not
 * fit, except ToTextoInteiro, which falls back to a default. The conversions from plain text
 * return no value instead of throwing, which leaves the choice between error and default to the
 * reader that calls them.
 */
#include "Helper.Json.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

#include "Util.Excecao.h"

namespace {

// Being noreturn, it lets the readers below end with this call and no return statement after it.
[[noreturn]] void DoErroConversao(const QString& aMembro, const QString& aValor, const QString& aTipo) {
  throw EZelpo(QStringLiteral("Membro \"%1\": \"%2\" não é %3").arg(aMembro, aValor, aTipo));
}

// The text of a member for error messages and text readings.
QString ToTextoValor(const TJsonValor& aValor) {
  return aValor.IsNull() ? QString() : aValor.ToValorTexto();
}

// Digits, with an optional sign before them and blanks around them: the text of a whole number.
bool IsInteiroTexto(QStringView aTexto) {
  const QStringView t = aTexto.trimmed();
  qsizetype i = !t.isEmpty() && (t.front() == QLatin1Char('+') || t.front() == QLatin1Char('-')) ? 1 : 0;
  // Refuses the empty text and a sign with no digit after it.
  if (i >= t.size()) return false;
  for (; i < t.size(); ++i)
    if (t[i] < QLatin1Char('0') || t[i] > QLatin1Char('9')) return false;
  return true;
}

// A plain decimal number (sign, digits, point, exponent; blanks around it), nothing else toDouble takes.
bool IsDecimalTexto(QStringView aTexto) {
  // Walks the text once, with i as the position and digitos returning how many digits it passed.
  // For "-1.5e3" it takes the sign, one digit, the point, one more digit (mantissa 2) and the
  // exponent, and i ends at the size.
  const QStringView t = aTexto.trimmed();
  qsizetype i = 0;
  const auto digitos = [&] {
    const qsizetype inicio = i;
    while (i < t.size() && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9')) ++i;
    return i - inicio;
  };
  if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) ++i;
  qsizetype mantissa = digitos();
  if (i < t.size() && t[i] == QLatin1Char('.')) {
    ++i;
    mantissa += digitos();
  }
  // Digits on either side of the point are enough, so ".5" and "5." have the right form but "."
  // alone does not.
  if (mantissa == 0) return false;
  if (i < t.size() && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
    ++i;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) ++i;
    if (digitos() == 0) return false;
  }
  // Anything left over refuses the text: "1,5" stops at the comma, with i at 1 of 3.
  return i == t.size();
}

std::optional<double> ToDecimalTexto(const QString& aTexto) {
  if (!IsDecimalTexto(aTexto)) return std::nullopt;
  bool ok = false;
  const double valor = aTexto.trimmed().toDouble(&ok);
  // A text such as "1e999" has the right form but no finite value.
  if (!ok || !std::isfinite(valor)) return std::nullopt;
  return valor;
}

}  // namespace

const TJsonValor& THelperJson::ToMembro(const TJsonValor& aElemento, const QString& aMembro) {
  if (!aElemento.IsObjeto()) throw EZelpo(QStringLiteral("O registro não é um objeto JSON"));
  const TJsonValor* valor = aElemento.Find(aMembro);
  if (!valor) throw EZelpo(QStringLiteral("Membro \"%1\" não encontrado").arg(aMembro));
  return *valor;
}

QString THelperJson::ToTexto(const TJsonValor& aElemento, const QString& aMembro) {
  return ToTextoValor(ToMembro(aElemento, aMembro));
}

int THelperJson::ToTextoInteiro(const TJsonValor& aElemento, const QString& aMembro, int aPadrao) {
  // The default covers only text that does not convert, such as "abc" or the empty text of a null;
  // a missing member still raises in ToMembro.
  return ToInteiroTexto(ToTexto(aElemento, aMembro)).value_or(aPadrao);
}

int THelperJson::ToInteiro(const TJsonValor& aElemento, const QString& aMembro) {
  const TJsonValor& valor = ToMembro(aElemento, aMembro);
  if (valor.ToTipo() == TJsonValor::Tipo::Inteiro) {
    const qint64 inteiro = valor.ToInteiro();
    // A number outside the range, such as 3000000000, leaves this branch without returning and
    // reaches the error at the end.
    if (inteiro >= std::numeric_limits<int>::min() && inteiro <= std::numeric_limits<int>::max())
      return static_cast<int>(inteiro);
  } else if (valor.ToTipo() == TJsonValor::Tipo::Fracao) {
    // 5.0 is a whole number written with a fraction; 5.5 is not.
    const double fracao = valor.ToFracao();
    // The bound comes before the cast because converting a double that does not fit an int is
    // undefined behaviour.
    if (fracao == std::trunc(fracao) && std::abs(fracao) <= std::numeric_limits<int>::max())
      return static_cast<int>(fracao);
  } else if (valor.IsTexto()) {
    if (auto inteiro = ToInteiroTexto(valor.ToTexto())) return *inteiro;
  }
  DoErroConversao(aMembro, ToTextoValor(valor), QStringLiteral("um número inteiro válido"));
}

double THelperJson::ToDecimal(const TJsonValor& aElemento, const QString& aMembro) {
  const TJsonValor& valor = ToMembro(aElemento, aMembro);
  if (valor.IsNumero()) return valor.ToFracao();
  if (valor.IsTexto()) {
    if (auto decimal = ToDecimalTexto(valor.ToTexto())) return *decimal;
  }
  DoErroConversao(aMembro, ToTextoValor(valor), QStringLiteral("um número válido"));
}

bool THelperJson::ToBooleano(const TJsonValor& aElemento, const QString& aMembro) {
  const TJsonValor& valor = ToMembro(aElemento, aMembro);
  // Strict, unlike ToFlag: the number 1 or the text "true" raises here.
  if (!valor.IsBooleano()) DoErroConversao(aMembro, ToTextoValor(valor), QStringLiteral("um booleano válido"));
  return valor.ToBool();
}

bool THelperJson::ToFlag(const TJsonValor& aElemento, const QString& aMembro) {
  // Goes through ToInteiro, so the text "1" is true, while a JSON true or null raises.
  return ToInteiro(aElemento, aMembro) != 0;
}

QDateTime THelperJson::ToDataHora(const TJsonValor& aElemento, const QString& aMembro) {
  const QString texto = ToTexto(aElemento, aMembro);
  // A JSON null arrives as the empty text, matches no accepted form and therefore raises.
  if (auto dataHora = ToDataHoraTexto(texto)) return *dataHora;
  DoErroConversao(aMembro, texto, QStringLiteral("uma data e hora válida"));
}

QTime THelperJson::ToHora(const TJsonValor& aElemento, const QString& aMembro) {
  const QString texto = ToTexto(aElemento, aMembro);
  if (auto hora = ToHoraTexto(texto)) return *hora;
  DoErroConversao(aMembro, texto, QStringLiteral("uma hora válida"));
}

std::optional<int> THelperJson::ToInteiroTexto(const QString& aTexto) {
  if (!IsInteiroTexto(aTexto)) return std::nullopt;
  bool ok = false;
  const int valor = aTexto.trimmed().toInt(&ok, 10);
  if (!ok) return std::nullopt;  // out of the 32-bit range
  return valor;
}

std::optional<QTime> THelperJson::ToHoraTexto(const QString& aTexto) {
  static const QRegularExpression hora(QStringLiteral(R"(^(\d{2}):(\d{2})(?::(\d{2}))?$)"));
  const auto m = hora.match(aTexto);
  if (!m.hasMatch()) return std::nullopt;
  // The seconds are optional: "08:30" leaves group 3 empty and gives 08:30:00.
  const QTime valor(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
  // The pattern checks only the number of digits, so "24:00" matches and is refused here.
  if (!valor.isValid()) return std::nullopt;
  return valor;
}

std::optional<QDateTime> THelperJson::ToDataHoraTexto(const QString& aTexto) {
  // Both patterns hold the time in groups 4 to 6, so one reading below serves either form; only
  // the date groups differ in order.
  static const QRegularExpression brasileira(QStringLiteral(R"(^(\d{2})/(\d{2})/(\d{4}) (\d{2}):(\d{2}):(\d{2})$)"));
  static const QRegularExpression iso(QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})[ T](\d{2}):(\d{2}):(\d{2})$)"));
  QDate data;
  QRegularExpressionMatch m = brasileira.match(aTexto);
  if (m.hasMatch()) {
    // Day and month come first here: "05/03/2024" gives 5 March 2024.
    data = QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
  } else if (m = iso.match(aTexto); m.hasMatch()) {
    data = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  } else {
    return std::nullopt;
  }
  const QTime hora(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
  // Refuses dates that match the pattern but do not exist, such as "31/02/2024".
  if (!data.isValid() || !hora.isValid()) return std::nullopt;
  // Without a time zone argument the result is in local time.
  return QDateTime(data, hora);
}

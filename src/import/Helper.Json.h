#pragma once
// Member readers of the importer: each reads one member of a received element in one reading kind
// (text, text->integer, integer, decimal, boolean, flag, date-time text, time text). A missing member or a
// value that does not convert raises EZelpo, which ends the register being written.
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>

#include "Util.Json.h"

class THelperJson {
 public:
  // The member itself; raises when the element is not an object or has no such member.
  static const TJsonValor& ToMembro(const TJsonValor& aElemento, const QString& aMembro);

  // A string gives its value, a number its literal text, a boolean "true"/"false", null the empty text.
  static QString ToTexto(const TJsonValor& aElemento, const QString& aMembro);
  // Read as text, then converted; text that is not a whole number (32 bits) gives aPadrao.
  static int ToTextoInteiro(const TJsonValor& aElemento, const QString& aMembro, int aPadrao = 0);
  // A whole JSON number, or a string holding one.
  static int ToInteiro(const TJsonValor& aElemento, const QString& aMembro);
  // A JSON number, or a string holding one (full stop as decimal separator).
  static double ToDecimal(const TJsonValor& aElemento, const QString& aMembro);
  // A JSON true or false.
  static bool ToBooleano(const TJsonValor& aElemento, const QString& aMembro);
  // Read as an integer: 0 is false, any other value true.
  static bool ToFlag(const TJsonValor& aElemento, const QString& aMembro);
  // Read as text: "dd/mm/yyyy hh:mm:ss", "yyyy-mm-dd hh:mm:ss" or "yyyy-mm-ddThh:mm:ss".
  static QDateTime ToDataHora(const TJsonValor& aElemento, const QString& aMembro);
  // Read as text: "hh:mm" or "hh:mm:ss".
  static QTime ToHora(const TJsonValor& aElemento, const QString& aMembro);

  // The text conversions on their own (no value when the text is not in an accepted form).
  static std::optional<int> ToInteiroTexto(const QString& aTexto);
  static std::optional<QDateTime> ToDataHoraTexto(const QString& aTexto);
  static std::optional<QTime> ToHoraTexto(const QString& aTexto);
};

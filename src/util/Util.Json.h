#pragma once
// The program's own JSON value. Bodies the program writes are compact, keep members in the order they
// were added (a member added twice is written twice), escape only ", \, /, \b, \t, \n, \f, \r and write
// every other character unchanged; fractions use general format with up to 15 significant digits.
// QJsonObject sorts and de-duplicates keys, so it cannot write these bodies. The parser keeps member
// order too, so what was received can be logged back as it came.
#include <QByteArrayView>
#include <QString>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

class TJsonValor;
using TJsonArray = std::vector<TJsonValor>;
using TJsonMembro = std::pair<QString, TJsonValor>;
using TJsonObjeto = std::vector<TJsonMembro>;

class TJsonValor {
public:
  enum class Tipo { Null, Booleano, Inteiro, Fracao, Texto, Array, Objeto };

  TJsonValor() = default;  // null
  TJsonValor(std::nullptr_t) {}
  TJsonValor(bool b);
  TJsonValor(int i);
  TJsonValor(qint64 i);
  TJsonValor(double d);
  TJsonValor(const QString& s);
  TJsonValor(const char* s);
  TJsonValor(TJsonArray a);
  TJsonValor(TJsonObjeto o);

  static TJsonValor NovoObjeto();
  static TJsonValor NovoArray();

  Tipo ToTipo() const;
  bool IsNull() const { return ToTipo() == Tipo::Null; }
  bool IsObjeto() const { return ToTipo() == Tipo::Objeto; }
  bool IsArray() const { return ToTipo() == Tipo::Array; }
  bool IsTexto() const { return ToTipo() == Tipo::Texto; }
  bool IsNumero() const { return ToTipo() == Tipo::Inteiro || ToTipo() == Tipo::Fracao; }
  bool IsBooleano() const { return ToTipo() == Tipo::Booleano; }

  // Object members: Add appends (duplicates kept); Find returns the first member of that name or nullptr.
  TJsonValor& Add(const QString& aNome, TJsonValor aValor);
  const TJsonValor* Find(const QString& aNome) const;
  TJsonValor* Find(const QString& aNome);
  const TJsonObjeto& Membros() const;  // raises EZelpo when not an object

  // Array elements.
  TJsonValor& Append(TJsonValor aValor);
  const TJsonArray& Itens() const;  // raises EZelpo when not an array
  int Count() const;                // elements of an array or members of an object; 0 otherwise

  // Scalar readers (no conversion between kinds beyond the obvious: raise EZelpo on a mismatch).
  bool ToBool() const;
  qint64 ToInteiro() const;
  double ToFracao() const;  // integers too
  const QString& ToTexto() const;
  // The value written as text the way a JSON library's "Value" would show it: strings without quotes,
  // numbers in JSON form, true/false, "null"; objects and arrays as compact JSON.
  QString ToValorTexto() const;

  // Compact JSON text.
  QString ToJson() const;

  // Parses JSON text; raises EZelpo with a message on malformed text. A number beyond a double's range is
  // no malformed text: one too small reads as 0, one too large as the text of its literal, which only a
  // reader of that value as a number refuses.
  static TJsonValor Parse(const QString& aTexto);
  // The same from UTF-8 bytes (an answer as received), without decoding the whole text first: strings are
  // decoded as they are read. Gives the value Parse gives for the decoded bytes.
  static TJsonValor ParseUtf8(QByteArrayView aBytes);

private:
  std::variant<std::monostate, bool, qint64, double, QString, std::shared_ptr<TJsonArray>, std::shared_ptr<TJsonObjeto>>
      FValor;
};

// The text of a JSON string from what is written between its quotes, escapes decoded exactly as the
// parser decodes them, a member's name included: whoever judges a name in the raw text (the log's
// masking) sees the name the parser will hand on. Raises EZelpo on a malformed escape or a bare quote.
QString ToJsonDesescapado(QStringView aEscrito);

// JSON string escaping as the program writes it (without the enclosing quotes): \" \\ \/, \b \t \n \f \r,
// the other control characters U+0000-U+001F as \u00xx in lower-case hexadecimal, everything else as is.
QString ToJsonEscapado(const QString& aTexto);
// The same, appended to aSaida; DoAcrescentarJsonTexto adds the enclosing quotes too. Bodies of tens of
// thousands of rows are written this way, without a copy per value.
void DoAcrescentarJsonEscapado(QString& aSaida, QStringView aTexto);
void DoAcrescentarJsonTexto(QString& aSaida, QStringView aTexto);
// A fraction in general format, up to 15 significant digits, full stop as separator.
QString ToJsonNumero(double aValor);
void DoAcrescentarJsonNumero(QString& aSaida, double aValor);

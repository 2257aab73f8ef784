#include "Util.Json.h"

#include <QStringDecoder>
#include <charconv>
#include <cmath>

#include "Util.Excecao.h"
#include "Util.JsonFluxo.h"

// Arrays and objects are held through shared pointers (the variant needs complete types) and copied on
// the first change of a shared one, so a TJsonValor behaves as a plain value: changing a copy never
// changes the original.

namespace {

[[noreturn]] void DoFalharTipo(const char* aEsperado) {
  throw EZelpo(QStringLiteral("Valor JSON não é %1").arg(QString::fromLatin1(aEsperado)));
}

}  // namespace

TJsonValor::TJsonValor(bool b) : FValor(b) {}
TJsonValor::TJsonValor(int i) : FValor(static_cast<qint64>(i)) {}
TJsonValor::TJsonValor(qint64 i) : FValor(i) {}
TJsonValor::TJsonValor(double d) : FValor(d) {}
TJsonValor::TJsonValor(const QString& s) : FValor(s) {}
TJsonValor::TJsonValor(const char* s) : FValor(QString::fromUtf8(s)) {}
TJsonValor::TJsonValor(TJsonArray a) : FValor(std::make_shared<TJsonArray>(std::move(a))) {}
TJsonValor::TJsonValor(TJsonObjeto o) : FValor(std::make_shared<TJsonObjeto>(std::move(o))) {}

TJsonValor TJsonValor::NovoObjeto() {
  return TJsonValor(TJsonObjeto{});
}
TJsonValor TJsonValor::NovoArray() {
  return TJsonValor(TJsonArray{});
}

TJsonValor::Tipo TJsonValor::ToTipo() const {
  switch (FValor.index()) {
    case 1:
      return Tipo::Booleano;
    case 2:
      return Tipo::Inteiro;
    case 3:
      return Tipo::Fracao;
    case 4:
      return Tipo::Texto;
    case 5:
      return Tipo::Array;
    case 6:
      return Tipo::Objeto;
    default:
      return Tipo::Null;
  }
}

TJsonValor& TJsonValor::Add(const QString& aNome, TJsonValor aValor) {
  if (IsNull()) FValor = std::make_shared<TJsonObjeto>();
  auto* objeto = std::get_if<std::shared_ptr<TJsonObjeto>>(&FValor);
  if (!objeto) DoFalharTipo("um objeto");
  if (objeto->use_count() > 1) *objeto = std::make_shared<TJsonObjeto>(**objeto);
  (*objeto)->emplace_back(aNome, std::move(aValor));
  return *this;
}

const TJsonValor* TJsonValor::Find(const QString& aNome) const {
  auto* objeto = std::get_if<std::shared_ptr<TJsonObjeto>>(&FValor);
  if (!objeto) return nullptr;
  for (const auto& membro : **objeto)
    if (membro.first == aNome) return &membro.second;
  return nullptr;
}

TJsonValor* TJsonValor::Find(const QString& aNome) {
  auto* objeto = std::get_if<std::shared_ptr<TJsonObjeto>>(&FValor);
  if (!objeto) return nullptr;
  if (objeto->use_count() > 1) *objeto = std::make_shared<TJsonObjeto>(**objeto);
  for (auto& membro : **objeto)
    if (membro.first == aNome) return &membro.second;
  return nullptr;
}

const TJsonObjeto& TJsonValor::Membros() const {
  auto* objeto = std::get_if<std::shared_ptr<TJsonObjeto>>(&FValor);
  if (!objeto) DoFalharTipo("um objeto");
  return **objeto;
}

TJsonValor& TJsonValor::Append(TJsonValor aValor) {
  if (IsNull()) FValor = std::make_shared<TJsonArray>();
  auto* array = std::get_if<std::shared_ptr<TJsonArray>>(&FValor);
  if (!array) DoFalharTipo("um array");
  if (array->use_count() > 1) *array = std::make_shared<TJsonArray>(**array);
  (*array)->push_back(std::move(aValor));
  return *this;
}

const TJsonArray& TJsonValor::Itens() const {
  auto* array = std::get_if<std::shared_ptr<TJsonArray>>(&FValor);
  if (!array) DoFalharTipo("um array");
  return **array;
}

int TJsonValor::Count() const {
  if (auto* array = std::get_if<std::shared_ptr<TJsonArray>>(&FValor)) return static_cast<int>((*array)->size());
  if (auto* objeto = std::get_if<std::shared_ptr<TJsonObjeto>>(&FValor)) return static_cast<int>((*objeto)->size());
  return 0;
}

bool TJsonValor::ToBool() const {
  if (auto* b = std::get_if<bool>(&FValor)) return *b;
  DoFalharTipo("um booleano");
}

qint64 TJsonValor::ToInteiro() const {
  if (auto* i = std::get_if<qint64>(&FValor)) return *i;
  if (auto* d = std::get_if<double>(&FValor)) {
    // 5.0 is the integer 5; 5.5 is not an integer at all.
    if (std::isfinite(*d) && std::trunc(*d) == *d && std::fabs(*d) < 9.2e18) return static_cast<qint64>(*d);
  }
  DoFalharTipo("um número inteiro");
}

double TJsonValor::ToFracao() const {
  if (auto* d = std::get_if<double>(&FValor)) return *d;
  if (auto* i = std::get_if<qint64>(&FValor)) return static_cast<double>(*i);
  DoFalharTipo("um número");
}

const QString& TJsonValor::ToTexto() const {
  if (auto* s = std::get_if<QString>(&FValor)) return *s;
  DoFalharTipo("um texto");
}

QString TJsonValor::ToValorTexto() const {
  if (auto* s = std::get_if<QString>(&FValor)) return *s;
  return ToJson();
}

namespace {

void DoEscrever(const TJsonValor& aValor, QString& aSaida) {
  switch (aValor.ToTipo()) {
    case TJsonValor::Tipo::Null:
      aSaida += QLatin1String("null");
      break;
    case TJsonValor::Tipo::Booleano:
      aSaida += aValor.ToBool() ? QLatin1String("true") : QLatin1String("false");
      break;
    case TJsonValor::Tipo::Inteiro:
      aSaida += QString::number(aValor.ToInteiro());
      break;
    case TJsonValor::Tipo::Fracao:
      aSaida += ToJsonNumero(aValor.ToFracao());
      break;
    case TJsonValor::Tipo::Texto:
      DoAcrescentarJsonTexto(aSaida, aValor.ToTexto());
      break;
    case TJsonValor::Tipo::Array: {
      aSaida += QLatin1Char('[');
      bool primeiro = true;
      for (const auto& item : aValor.Itens()) {
        if (!primeiro) aSaida += QLatin1Char(',');
        primeiro = false;
        DoEscrever(item, aSaida);
      }
      aSaida += QLatin1Char(']');
      break;
    }
    case TJsonValor::Tipo::Objeto: {
      aSaida += QLatin1Char('{');
      bool primeiro = true;
      for (const auto& [nome, valor] : aValor.Membros()) {
        if (!primeiro) aSaida += QLatin1Char(',');
        primeiro = false;
        DoAcrescentarJsonTexto(aSaida, nome);
        aSaida += QLatin1Char(':');
        DoEscrever(valor, aSaida);
      }
      aSaida += QLatin1Char('}');
      break;
    }
  }
}

// The two forms of text the reader takes: UTF-16 (a QString) and UTF-8 bytes known to be valid. Only
// ASCII characters have a meaning in JSON's syntax, so both are read alike, unit by unit; they differ in how
// a run of a string's characters becomes text and how a member name is compared with the one before.
struct TTextoUtf16 {
  using TVisao = QStringView;
  static char16_t Unidade(TVisao aTexto, qsizetype i) { return aTexto[i].unicode(); }
  static void DoAcrescentar(QString& aSaida, TVisao aTrecho) { aSaida += aTrecho; }
  static QString ToTexto(TVisao aTrecho) { return aTrecho.toString(); }
};
struct TTextoUtf8 {
  using TVisao = QByteArrayView;
  static char16_t Unidade(TVisao aTexto, qsizetype i) { return static_cast<unsigned char>(aTexto[i]); }
  // A run stops only at an ASCII quote or backslash, so it never splits a character of valid UTF-8.
  static void DoAcrescentar(QString& aSaida, TVisao aTrecho) {
    if (aSaida.isEmpty())
      aSaida = QString::fromUtf8(aTrecho);
    else
      aSaida += QString::fromUtf8(aTrecho);
  }
  static QString ToTexto(TVisao aTrecho) { return QString::fromUtf8(aTrecho); }
};

template <typename TForma, typename TTexto>
class TLeituraFluxo;

// Recursive-descent reader; positions in its messages count units of its text (UTF-16 units or bytes).
template <typename TForma>
class TLeitorJson {
  // The element-by-element reader of one array walks the text with this reader's own steps.
  template <typename, typename>
  friend class TLeituraFluxo;

 public:
  using TVisao = typename TForma::TVisao;
  explicit TLeitorJson(TVisao aTexto) : FTexto(aTexto) {}

  TJsonValor Ler() {
    DoPularBrancos();
    TJsonValor valor = LerValor(0);
    DoPularBrancos();
    if (FPos < FTexto.size()) DoFalhar(QStringLiteral("conteúdo após o fim do valor"));
    return valor;
  }

  // The whole text is one string, quotes included, read as a value or a name is.
  QString LerSoTexto() {
    if (Atual() != u'"') DoFalhar(QStringLiteral("esperado um texto"));
    QString texto = LerTexto();
    if (!IsFim()) DoFalhar(QStringLiteral("conteúdo após o fim do texto"));
    return texto;
  }

 private:
  static constexpr int PROFUNDIDADE_MAXIMA = 200;

  [[noreturn]] void DoFalhar(const QString& aMotivo) const {
    throw EZelpo(QStringLiteral("JSON inválido na posição %1: %2").arg(FPos).arg(aMotivo));
  }

  bool IsFim() const { return FPos >= FTexto.size(); }
  char16_t Atual() const { return IsFim() ? u'\0' : TForma::Unidade(FTexto, FPos); }

  void DoPularBrancos() {
    while (!IsFim()) {
      const char16_t c = Atual();
      if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r') break;
      ++FPos;
    }
  }

  void DoEsperar(char16_t c, const char* aOnde) {
    if (Atual() != c) DoFalhar(QStringLiteral("esperado '%1' %2").arg(QChar(c)).arg(QString::fromLatin1(aOnde)));
    ++FPos;
  }

  TJsonValor LerValor(int aProfundidade) {
    if (IsFim()) DoFalhar(QStringLiteral("fim inesperado do texto"));
    switch (Atual()) {
      case u'{':
        return LerObjeto(aProfundidade + 1);
      case u'[':
        return LerArray(aProfundidade + 1);
      case u'"':
        return TJsonValor(LerTexto());
      case u't':
        DoLerLiteral(u"true");
        return TJsonValor(true);
      case u'f':
        DoLerLiteral(u"false");
        return TJsonValor(false);
      case u'n':
        DoLerLiteral(u"null");
        return TJsonValor();
      default:
        return LerNumero();
    }
  }

  void DoLerLiteral(std::u16string_view aLiteral) {
    for (char16_t c : aLiteral) {
      if (Atual() != c) DoFalhar(QStringLiteral("valor desconhecido"));
      ++FPos;
    }
  }

  TJsonValor LerObjeto(int aProfundidade) {
    if (aProfundidade > PROFUNDIDADE_MAXIMA) DoFalhar(QStringLiteral("aninhamento profundo demais"));
    ++FPos;  // {
    TJsonObjeto membros;
    DoPularBrancos();
    if (Atual() == u'}') {
      ++FPos;
      return TJsonValor(std::move(membros));
    }
    // Objects of a list mostly have the shape of the one before them at the same depth.
    const size_t profundidade = static_cast<size_t>(aProfundidade);
    if (profundidade < FTamanhoAnterior.size()) membros.reserve(FTamanhoAnterior[profundidade]);
    for (;;) {
      DoPularBrancos();
      if (Atual() != u'"') DoFalhar(QStringLiteral("esperado o nome de um membro"));
      QString nome = LerNome(membros.size());
      DoPularBrancos();
      DoEsperar(u':', "após o nome do membro");
      DoPularBrancos();
      TJsonValor valor = LerValor(aProfundidade);
      membros.emplace_back(std::move(nome), std::move(valor));
      DoPularBrancos();
      if (Atual() == u',') {
        ++FPos;
        continue;
      }
      DoEsperar(u'}', "no fim do objeto");
      if (profundidade >= FTamanhoAnterior.size()) FTamanhoAnterior.resize(profundidade + 1);
      FTamanhoAnterior[profundidade] = membros.size();
      return TJsonValor(std::move(membros));
    }
  }

  // A member name. The objects of a list repeat the same names in the same places, so the name read at
  // the same place before is shared when it matches, instead of a new copy per object.
  QString LerNome(size_t aPosicao) {
    const qsizetype inicio = FPos + 1;
    qsizetype fim = inicio;
    while (fim < FTexto.size() && TForma::Unidade(FTexto, fim) != u'"' && TForma::Unidade(FTexto, fim) != u'\\') ++fim;
    const TVisao escrito = FTexto.sliced(inicio, fim - inicio);
    if (fim < FTexto.size() && TForma::Unidade(FTexto, fim) == u'"' && aPosicao < FNomes.size() &&
        FNomes[aPosicao].Escrito == escrito) {
      FPos = fim + 1;
      return FNomes[aPosicao].Nome;
    }
    const bool simples = fim < FTexto.size() && TForma::Unidade(FTexto, fim) == u'"';
    QString nome = LerTexto();
    // Only a name written without escapes is kept: with one, what was scanned is just the part before
    // its first backslash, and a later plain name equal to that part would be taken for the whole name.
    if (simples && aPosicao < kNomesGuardados) {
      if (aPosicao >= FNomes.size()) FNomes.resize(aPosicao + 1);
      FNomes[aPosicao] = {escrito, nome};
    }
    return nome;
  }

  TJsonValor LerArray(int aProfundidade) {
    if (aProfundidade > PROFUNDIDADE_MAXIMA) DoFalhar(QStringLiteral("aninhamento profundo demais"));
    ++FPos;  // [
    TJsonValor array = TJsonValor::NovoArray();
    DoPularBrancos();
    if (Atual() == u']') {
      ++FPos;
      return array;
    }
    for (;;) {
      DoPularBrancos();
      array.Append(LerValor(aProfundidade));
      DoPularBrancos();
      if (Atual() == u',') {
        ++FPos;
        continue;
      }
      DoEsperar(u']', "no fim do array");
      return array;
    }
  }

  int LerHex4() {
    if (FPos + 4 > FTexto.size()) DoFalhar(QStringLiteral("escape \\u incompleto"));
    int valor = 0;
    for (int i = 0; i < 4; ++i) {
      const char16_t c = TForma::Unidade(FTexto, FPos + i);
      int d;
      if (c >= u'0' && c <= u'9')
        d = c - u'0';
      else if (c >= u'a' && c <= u'f')
        d = c - u'a' + 10;
      else if (c >= u'A' && c <= u'F')
        d = c - u'A' + 10;
      else
        DoFalhar(QStringLiteral("escape \\u com dígito inválido"));
      valor = valor * 16 + d;
    }
    FPos += 4;
    return valor;
  }

  QString LerTexto() {
    ++FPos;  // opening quote
    QString texto;
    for (;;) {
      // Plain characters are copied in runs, not one by one.
      const qsizetype inicioTrecho = FPos;
      while (!IsFim() && Atual() != u'"' && Atual() != u'\\') ++FPos;
      if (FPos > inicioTrecho) TForma::DoAcrescentar(texto, FTexto.sliced(inicioTrecho, FPos - inicioTrecho));
      if (IsFim()) DoFalhar(QStringLiteral("texto sem aspas de fechamento"));
      const char16_t c = Atual();
      ++FPos;
      if (c == u'"') return texto;
      if (IsFim()) DoFalhar(QStringLiteral("escape incompleto"));
      const char16_t e = Atual();
      ++FPos;
      switch (e) {
        case u'"':
          texto += QLatin1Char('"');
          break;
        case u'\\':
          texto += QLatin1Char('\\');
          break;
        case u'/':
          texto += QLatin1Char('/');
          break;
        case u'b':
          texto += QChar(u'\b');
          break;
        case u'f':
          texto += QChar(u'\f');
          break;
        case u'n':
          texto += QChar(u'\n');
          break;
        case u'r':
          texto += QChar(u'\r');
          break;
        case u't':
          texto += QChar(u'\t');
          break;
        case u'u': {
          const int unidade = LerHex4();
          texto += QChar(static_cast<char16_t>(unidade));
          // A high surrogate followed by an escaped low surrogate forms one character; QString holds
          // UTF-16, so both units are kept in order. A lone surrogate is kept as it came.
          break;
        }
        default:
          --FPos;
          DoFalhar(QStringLiteral("escape desconhecido"));
      }
    }
  }

  TJsonValor LerNumero() {
    const qsizetype inicio = FPos;
    auto isDigito = [this] { return Atual() >= u'0' && Atual() <= u'9'; };
    if (Atual() == u'-') ++FPos;
    if (Atual() == u'0') {
      ++FPos;
    } else if (isDigito()) {
      while (isDigito()) ++FPos;
    } else {
      DoFalhar(QStringLiteral("valor inesperado"));
    }
    bool fracao = false;
    if (Atual() == u'.') {
      fracao = true;
      ++FPos;
      if (!isDigito()) DoFalhar(QStringLiteral("número sem dígitos após o ponto"));
      while (isDigito()) ++FPos;
    }
    if (Atual() == u'e' || Atual() == u'E') {
      fracao = true;
      ++FPos;
      if (Atual() == u'+' || Atual() == u'-') ++FPos;
      if (!isDigito()) DoFalhar(QStringLiteral("número sem dígitos no expoente"));
      while (isDigito()) ++FPos;
    }
    const TVisao texto = FTexto.sliced(inicio, FPos - inicio);
    bool ok = false;
    if (!fracao) {
      const qint64 inteiro = texto.toLongLong(&ok);
      if (ok) return TJsonValor(inteiro);
      // Too large for 64 bits: keep it as a fraction rather than fail.
    }
    const double valor = texto.toDouble(&ok);
    if (ok) return TJsonValor(valor);
    // The syntax was checked above, so only the range can fail here, and one number must not cost the
    // whole answer. A magnitude below the smallest double is zero, as it rounds. One above the largest has
    // no double: it is kept as the text of its literal, so reading that member as a number fails as any
    // value that is not a number does, while the rest of the answer reads.
    if (IsAcimaDoIntervalo(texto)) return TJsonValor(TForma::ToTexto(texto));
    return TJsonValor(0.0);
  }

  // Whether a number literal (already checked) that a double cannot hold is too large rather than too
  // small: the power of ten of its first significant digit is positive. The exponent saturates, so a
  // literal of any length is judged.
  static bool IsAcimaDoIntervalo(TVisao aTexto) {
    qsizetype i = 0;
    const auto unidade = [&](qsizetype k) { return k < aTexto.size() ? TForma::Unidade(aTexto, k) : u'\0'; };
    const auto isDigito = [&](qsizetype k) { return unidade(k) >= u'0' && unidade(k) <= u'9'; };
    if (unidade(i) == u'-') ++i;
    qint64 potencia = 0;  // of the first significant digit, before the exponent
    bool achado = false;
    for (; isDigito(i); ++i) {
      if (achado)
        ++potencia;
      else if (unidade(i) != u'0')
        achado = true;
    }
    if (unidade(i) == u'.') {
      for (++i; isDigito(i); ++i) {
        if (achado) continue;
        --potencia;
        if (unidade(i) != u'0') achado = true;
      }
    }
    if (!achado) return false;
    constexpr qint64 kSaturado = qint64(1) << 40;
    potencia = qBound(-kSaturado, potencia, kSaturado);
    if (unidade(i) == u'e' || unidade(i) == u'E') {
      ++i;
      const bool negativo = unidade(i) == u'-';
      if (unidade(i) == u'+' || unidade(i) == u'-') ++i;
      qint64 expoente = 0;
      for (; isDigito(i); ++i) expoente = qMin(expoente * 10 + (unidade(i) - u'0'), kSaturado);
      potencia += negativo ? -expoente : expoente;
    }
    return potencia > 0;
  }

  static constexpr size_t kNomesGuardados = 512;

  struct TNomeLido {
    TVisao Escrito;  // as it stands in the text
    QString Nome;
  };

  const TVisao FTexto;
  qsizetype FPos = 0;
  std::vector<TNomeLido> FNomes;         // the last name read at each place of an object
  std::vector<size_t> FTamanhoAnterior;  // members of the last object ended at each depth
};

}  // namespace

// What TArrayJsonFluxo holds: the text in one of its two forms and where the array's elements are.
class iLeituraJsonFluxo {
 public:
  virtual ~iLeituraJsonFluxo() = default;
  virtual bool Proximo(TJsonValor& aElemento) = 0;

  bool IsObjeto = false;
  bool IsArray = false;
  qsizetype Count = 0;
};

namespace {

// Walks the text with TLeitorJson's steps, so a value is accepted or refused exactly as Parse accepts or
// refuses it; a value that is only passed over is checked without being built (a string without escapes
// is just scanned to its closing quote).
template <typename TForma, typename TTexto>
class TLeituraFluxo final : public iLeituraJsonFluxo {
 public:
  TLeituraFluxo(TTexto aTexto, const QString& aMembro, const QStringList& aMembrosResumo,
                const TArrayJsonFluxo::TEvResumo& aResumo)
      : FTexto(std::move(aTexto)), FLeitor(typename TForma::TVisao(FTexto)) {
    // Depths as Parse counts them: the document's object is 1, the array 2, each element's object 3.
    FLeitor.DoPularBrancos();
    if (FLeitor.Atual() == u'{') {
      IsObjeto = true;
      bool achado = false;
      DoPercorrerObjeto(1, [&](const QString& aNome) {
        if (achado || aNome != aMembro) return DoPularValor(1);
        achado = true;
        if (FLeitor.Atual() != u'[') return DoPularValor(1);
        IsArray = true;
        FInicio = FLeitor.FPos;
        DoPercorrerArray(2, [&] {
          ++Count;
          if (!aResumo) return DoPularValor(2);
          if (FLeitor.Atual() != u'{') return aResumo(FLeitor.LerValor(2));
          TJsonValor resumo = TJsonValor::NovoObjeto();
          DoPercorrerObjeto(3, [&](const QString& aNomeMembro) {
            if (!aMembrosResumo.contains(aNomeMembro) || resumo.Find(aNomeMembro)) return DoPularValor(3);
            resumo.Add(aNomeMembro, FLeitor.LerValor(3));
          });
          aResumo(std::move(resumo));
        });
      });
    } else {
      DoPularValor(0);
    }
    FLeitor.DoPularBrancos();
    if (!FLeitor.IsFim()) FLeitor.DoFalhar(QStringLiteral("conteúdo após o fim do valor"));
    FCursor = FInicio;
  }

  bool Proximo(TJsonValor& aElemento) override {
    if (!IsArray || FTerminado) return false;
    FLeitor.FPos = FCursor;
    if (!FIniciado) {
      FIniciado = true;
      ++FLeitor.FPos;  // [
      FLeitor.DoPularBrancos();
      if (FLeitor.Atual() == u']') {
        FTerminado = true;
        return false;
      }
    }
    FLeitor.DoPularBrancos();
    aElemento = FLeitor.LerValor(2);
    FLeitor.DoPularBrancos();
    if (FLeitor.Atual() == u',') {
      ++FLeitor.FPos;
    } else {
      FLeitor.DoEsperar(u']', "no fim do array");
      FTerminado = true;
    }
    FCursor = FLeitor.FPos;
    return true;
  }

 private:
  // LerObjeto's steps; aMembro is called with each member's name (empty without kNomes: the names are
  // only checked), positioned at its value, and reads it.
  template <bool kNomes = true, typename TEvMembro>
  void DoPercorrerObjeto(int aProfundidade, TEvMembro&& aMembro) {
    if (aProfundidade > FLeitor.PROFUNDIDADE_MAXIMA) FLeitor.DoFalhar(QStringLiteral("aninhamento profundo demais"));
    ++FLeitor.FPos;  // {
    FLeitor.DoPularBrancos();
    if (FLeitor.Atual() == u'}') {
      ++FLeitor.FPos;
      return;
    }
    for (size_t posicao = 0;; ++posicao) {
      FLeitor.DoPularBrancos();
      if (FLeitor.Atual() != u'"') FLeitor.DoFalhar(QStringLiteral("esperado o nome de um membro"));
      QString nome;
      if constexpr (kNomes)
        nome = FLeitor.LerNome(posicao);
      else
        DoPularTexto();
      FLeitor.DoPularBrancos();
      FLeitor.DoEsperar(u':', "após o nome do membro");
      FLeitor.DoPularBrancos();
      if (FLeitor.IsFim()) FLeitor.DoFalhar(QStringLiteral("fim inesperado do texto"));
      aMembro(nome);
      FLeitor.DoPularBrancos();
      if (FLeitor.Atual() == u',') {
        ++FLeitor.FPos;
        continue;
      }
      FLeitor.DoEsperar(u'}', "no fim do objeto");
      return;
    }
  }

  // LerArray's steps; aElemento is called positioned at each element, and reads it.
  template <typename TEvElemento>
  void DoPercorrerArray(int aProfundidade, TEvElemento&& aElemento) {
    if (aProfundidade > FLeitor.PROFUNDIDADE_MAXIMA) FLeitor.DoFalhar(QStringLiteral("aninhamento profundo demais"));
    ++FLeitor.FPos;  // [
    FLeitor.DoPularBrancos();
    if (FLeitor.Atual() == u']') {
      ++FLeitor.FPos;
      return;
    }
    for (;;) {
      FLeitor.DoPularBrancos();
      if (FLeitor.IsFim()) FLeitor.DoFalhar(QStringLiteral("fim inesperado do texto"));
      aElemento();
      FLeitor.DoPularBrancos();
      if (FLeitor.Atual() == u',') {
        ++FLeitor.FPos;
        continue;
      }
      FLeitor.DoEsperar(u']', "no fim do array");
      return;
    }
  }

  // LerValor's steps without the value.
  void DoPularValor(int aProfundidade) {
    if (FLeitor.IsFim()) FLeitor.DoFalhar(QStringLiteral("fim inesperado do texto"));
    switch (FLeitor.Atual()) {
      case u'{':
        return DoPercorrerObjeto<false>(aProfundidade + 1, [&](const QString&) { DoPularValor(aProfundidade + 1); });
      case u'[':
        return DoPercorrerArray(aProfundidade + 1, [&] { DoPularValor(aProfundidade + 1); });
      case u'"':
        return DoPularTexto();
      case u't':
        return FLeitor.DoLerLiteral(u"true");
      case u'f':
        return FLeitor.DoLerLiteral(u"false");
      case u'n':
        return FLeitor.DoLerLiteral(u"null");
      default:
        FLeitor.LerNumero();
    }
  }

  // A string without escapes ends at its next quote; one with escapes is read by LerTexto, which checks them.
  void DoPularTexto() {
    const auto& texto = FLeitor.FTexto;
    qsizetype fim = FLeitor.FPos + 1;
    while (fim < texto.size() && TForma::Unidade(texto, fim) != u'"' && TForma::Unidade(texto, fim) != u'\\') ++fim;
    if (fim < texto.size() && TForma::Unidade(texto, fim) == u'"')
      FLeitor.FPos = fim + 1;
    else
      FLeitor.LerTexto();
  }

  const TTexto FTexto;
  TLeitorJson<TForma> FLeitor;
  qsizetype FInicio = 0;  // the array's opening bracket
  qsizetype FCursor = 0;  // where the next element (or the bracket) is
  bool FIniciado = false;
  bool FTerminado = false;
};

// Bytes that are not plain UTF-8 (a byte order mark, invalid sequences) are read as their decoded text,
// replacement characters included.
bool IsUtf8Direto(QByteArrayView aBytes) {
  return !aBytes.startsWith("\xEF\xBB\xBF") && aBytes.isValidUtf8();
}

QString ToTextoDecodificado(QByteArrayView aBytes) {
  return QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless).decode(aBytes);
}

}  // namespace

TArrayJsonFluxo::TArrayJsonFluxo(QByteArray aBytes, const QString& aMembro, const QStringList& aMembrosResumo,
                                 const TEvResumo& aResumo) {
  if (!IsUtf8Direto(aBytes)) {
    QString texto = ToTextoDecodificado(aBytes);
    aBytes = QByteArray();
    FLeitura =
        std::make_unique<TLeituraFluxo<TTextoUtf16, QString>>(std::move(texto), aMembro, aMembrosResumo, aResumo);
    return;
  }
  FLeitura =
      std::make_unique<TLeituraFluxo<TTextoUtf8, QByteArray>>(std::move(aBytes), aMembro, aMembrosResumo, aResumo);
}

TArrayJsonFluxo::TArrayJsonFluxo(QString aTexto, const QString& aMembro, const QStringList& aMembrosResumo,
                                 const TEvResumo& aResumo)
    : FLeitura(
          std::make_unique<TLeituraFluxo<TTextoUtf16, QString>>(std::move(aTexto), aMembro, aMembrosResumo, aResumo)) {}

TArrayJsonFluxo::~TArrayJsonFluxo() = default;

bool TArrayJsonFluxo::IsObjeto() const {
  return FLeitura->IsObjeto;
}

bool TArrayJsonFluxo::IsArray() const {
  return FLeitura->IsArray;
}

qsizetype TArrayJsonFluxo::Count() const {
  return FLeitura->Count;
}

bool TArrayJsonFluxo::Proximo(TJsonValor& aElemento) {
  return FLeitura->Proximo(aElemento);
}

QString TJsonValor::ToJson() const {
  QString saida;
  DoEscrever(*this, saida);
  return saida;
}

TJsonValor TJsonValor::Parse(const QString& aTexto) {
  return TLeitorJson<TTextoUtf16>(aTexto).Ler();
}

TJsonValor TJsonValor::ParseUtf8(QByteArrayView aBytes) {
  if (!IsUtf8Direto(aBytes)) return Parse(ToTextoDecodificado(aBytes));
  return TLeitorJson<TTextoUtf8>(aBytes).Ler();
}

QString ToJsonDesescapado(QStringView aEscrito) {
  QString texto;
  texto.reserve(aEscrito.size() + 2);
  texto += QLatin1Char('"');
  texto += aEscrito;
  texto += QLatin1Char('"');
  return TLeitorJson<TTextoUtf16>(texto).LerSoTexto();
}

void DoAcrescentarJsonEscapado(QString& aSaida, QStringView aTexto) {
  // Runs without anything to escape are appended whole: most texts have none.
  qsizetype inicio = 0;
  const qsizetype n = aTexto.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = aTexto[i].unicode();
    const char* troca = nullptr;
    switch (c) {
      case u'"':
        troca = "\\\"";
        break;
      case u'\\':
        troca = "\\\\";
        break;
      case u'/':
        troca = "\\/";
        break;
      case u'\b':
        troca = "\\b";
        break;
      case u'\t':
        troca = "\\t";
        break;
      case u'\n':
        troca = "\\n";
        break;
      case u'\f':
        troca = "\\f";
        break;
      case u'\r':
        troca = "\\r";
        break;
      default:
        if (c >= 0x20) continue;
        break;
    }
    aSaida += aTexto.mid(inicio, i - inicio);
    if (troca) {
      aSaida += QLatin1String(troca, 2);
    } else {
      // A raw control character makes the text invalid JSON, and a strict reader refuses the whole
      // body for it: written as \u00XX in lower-case hexadecimal, as Qt's own writer does.
      static constexpr char kHex[] = "0123456789abcdef";
      aSaida += QLatin1String("\\u00");
      aSaida += QLatin1Char(kHex[c >> 4]);
      aSaida += QLatin1Char(kHex[c & 0xF]);
    }
    inicio = i + 1;
  }
  aSaida += aTexto.mid(inicio);
}

void DoAcrescentarJsonTexto(QString& aSaida, QStringView aTexto) {
  aSaida += QLatin1Char('"');
  DoAcrescentarJsonEscapado(aSaida, aTexto);
  aSaida += QLatin1Char('"');
}

QString ToJsonEscapado(const QString& aTexto) {
  QString saida;
  saida.reserve(aTexto.size() + aTexto.size() / 8 + 2);
  DoAcrescentarJsonEscapado(saida, aTexto);
  return saida;
}

void DoAcrescentarJsonNumero(QString& aSaida, double aValor) {
  // JSON has no spelling for NaN or infinity; null is the one value every reader accepts.
  if (!std::isfinite(aValor)) {
    aSaida += QLatin1String("null");
    return;
  }
  // A negative zero is zero: "-0" would read back as the integer 0, so the same value would be written
  // two ways.
  if (aValor == 0) {
    aSaida += QLatin1Char('0');
    return;
  }
  // std::to_chars writes what printf's "%.15g" writes in the C locale, whatever the process's locale,
  // without printf's cost (a products' body holds some thirty numbers per row).
  char texto[32];
  const auto fim = std::to_chars(texto, texto + sizeof texto, aValor, std::chars_format::general, 15).ptr;
  aSaida += QLatin1String(texto, fim - texto);
}

QString ToJsonNumero(double aValor) {
  QString saida;
  DoAcrescentarJsonNumero(saida, aValor);
  return saida;
}

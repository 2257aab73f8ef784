/*
 * Builds JSON text by appending straight to the caller's string, and turns the current row of a
 * record set into one object. TPlanoCorpo resolves column names to indexes and prepares the key
 * prefixes once; DoEscreverLinha then walks those keys for each row and hands every value to
 * TEscritorJson. Nesting is not checked: the caller must pair each Inicio with its Fim and follow
 * each name with one value.
 */
#include "Migracao.Corpo.h"

#include <charconv>

#include "Util.Excecao.h"
#include "Util.System.h"

namespace {
const QString kAtivo = QStringLiteral("ATIVO");
const QString kInativo = QStringLiteral("INATIVO");
constexpr int kSituacaoAtiva = 4;
}  // namespace

// ---------------------------------------------------------------------------------------- TEscritorJson

void TEscritorJson::DoSeparar() {
  // A value that follows its name takes no comma. For {"a":1,"b":2}, the name "a" clears
  // FPrimeiro, 1 consumes FAposChave, and the name "b" then adds the comma.
  if (FAposChave) {
    FAposChave = false;
    return;
  }
  if (!FPrimeiro) FSaida += QLatin1Char(',');
  FPrimeiro = false;
}

void TEscritorJson::InicioObjeto() {
  DoSeparar();
  FSaida += QLatin1Char('{');
  FPrimeiro = true;
}

void TEscritorJson::FimObjeto() {
  FSaida += QLatin1Char('}');
  // The closed object is itself an element of whatever encloses it, so the next sibling needs a
  // comma. This is why one flag serves any depth without a stack: [{},{}] comes out right even
  // though the inner objects were empty.
  FPrimeiro = false;
}

void TEscritorJson::InicioArray() {
  DoSeparar();
  FSaida += QLatin1Char('[');
  FPrimeiro = true;
}

void TEscritorJson::FimArray() {
  FSaida += QLatin1Char(']');
  FPrimeiro = false;
}

QString TEscritorJson::ToPrefixoChave(QStringView aNome) {
  QString prefixo;
  DoAcrescentarJsonTexto(prefixo, aNome);
  prefixo += QLatin1Char(':');
  return prefixo;
}

void TEscritorJson::Chave(QStringView aNome) {
  DoSeparar();
  DoAcrescentarJsonTexto(FSaida, aNome);
  FSaida += QLatin1Char(':');
  FAposChave = true;
}

void TEscritorJson::ChavePronta(const QString& aPrefixo) {
  DoSeparar();
  FSaida += aPrefixo;
  FAposChave = true;
}

void TEscritorJson::Texto(QStringView aTexto) {
  DoSeparar();
  DoAcrescentarJsonTexto(FSaida, aTexto);
}

void TEscritorJson::Inteiro(qint64 aValor) {
  DoSeparar();
  // The longest qint64, -9223372036854775808, has 20 characters, so the conversion always fits.
  // to_chars writes no terminator, hence the explicit length below.
  char texto[24];
  const auto fim = std::to_chars(texto, texto + sizeof texto, aValor).ptr;
  FSaida += QLatin1String(texto, fim - texto);
}

void TEscritorJson::Numero(double aValor) {
  DoSeparar();
  DoAcrescentarJsonNumero(FSaida, aValor);
}

void TEscritorJson::Nulo() {
  DoSeparar();
  FSaida += QLatin1String("null");
}

void TEscritorJson::Valor(const TJsonValor& aValor) {
  DoSeparar();
  FSaida += aValor.ToJson();
}

// ------------------------------------------------------------------------------------------ TPlanoCorpo

TPlanoCorpo::TPlanoCorpo(const TRegistroExportacao& aRegistro, const TRecordSet& aDados) : FDados(aDados) {
  FChaves.reserve(aRegistro.Chaves.size());
  for (const TChaveExportacao& chave : aRegistro.Chaves) {
    // Keeps a pointer to the register's key, so the register must outlive the plan, as must the
    // record set held by reference.
    TChavePlano plano{&chave, TEscritorJson::ToPrefixoChave(chave.Chave)};
    if (!chave.Coluna.isEmpty()) plano.Coluna = aDados.FieldByName(chave.Coluna).Index();
    if (!chave.Coluna2.isEmpty()) plano.Coluna2 = aDados.FieldByName(chave.Coluna2).Index();
    FChaves.push_back(std::move(plano));
  }
}

void TPlanoCorpo::DoEscreverLinha(TEscritorJson& aEscritor) const {
  aEscritor.InicioObjeto();
  for (const TChavePlano& plano : FChaves) {
    const TChaveExportacao& chave = *plano.Chave;
    if (chave.Valor == TValorExportacao::Regra) {
      // A rule may leave its key out, so the name is written only with a value.
      if (!chave.Regra) throw EZelpo(QStringLiteral("Chave \"%1\" sem regra").arg(chave.Chave));
      const std::optional<TJsonValor> valor = chave.Regra(TLinhaExportacao{FDados, plano.Coluna, plano.Coluna2});
      // Nothing has been written for this key yet, so skipping it leaves no stray comma or name.
      if (!valor) continue;
      aEscritor.ChavePronta(plano.Prefixo);
      aEscritor.Valor(*valor);
      continue;
    }
    // From here each case must write exactly one value; otherwise FAposChave stays set and the
    // next key loses its comma.
    aEscritor.ChavePronta(plano.Prefixo);
    switch (chave.Valor) {
      case TValorExportacao::Texto:
        aEscritor.Texto(FDados.Fields(plano.Coluna).AsString());
        break;
      case TValorExportacao::TextoLimpo:
        aEscritor.Texto(TUtilSystem::ToClearStringJson(FDados.Fields(plano.Coluna).AsString()));
        break;
      case TValorExportacao::Inteiro:
        aEscritor.Inteiro(FDados.Fields(plano.Coluna).AsInteger());
        break;
      case TValorExportacao::Flag:
        aEscritor.Inteiro(FDados.Fields(plano.Coluna).AsBoolean() ? 1 : 0);
        break;
      case TValorExportacao::Decimal:
        aEscritor.Numero(FDados.Fields(plano.Coluna).AsFloat());
        break;
      case TValorExportacao::Constante:
        if (chave.Constante.typeId() == QMetaType::QString)
          aEscritor.Texto(chave.Constante.toString());
        else
          aEscritor.Inteiro(chave.Constante.toLongLong());
        break;
      case TValorExportacao::Vazio:
        aEscritor.Texto(QStringView());
        break;
      case TValorExportacao::Nulo:
        aEscritor.Nulo();
        break;
      case TValorExportacao::Situacao: {
        // The key's constant, when given, replaces 4 as the active code: with no constant, 4 gives
        // "ATIVO" and 3 gives "INATIVO"; with constant 1, only 1 gives "ATIVO".
        const int ativo = chave.Constante.isValid() ? chave.Constante.toInt() : kSituacaoAtiva;
        aEscritor.Texto(FDados.Fields(plano.Coluna).AsInteger() == ativo ? kAtivo : kInativo);
        break;
      }
      case TValorExportacao::Regra:
        break;
    }
  }
  aEscritor.FimObjeto();
}

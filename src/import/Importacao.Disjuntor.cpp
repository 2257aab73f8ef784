#include "Importacao.Disjuntor.h"

#include <QHash>
#include <QSet>

#include "Dataset.Factory.h"
#include "Dataset.RecordSet.h"
#include "Helper.Json.h"
#include "Helper.Params.h"
#include "Importacao.MapaUuid.h"
#include "Importacao.Registro.h"
#include "Util.Constantes.h"
#include "Util.Ini.h"

namespace {

const QString kStatus = QStringLiteral("status");
const QString kUuid = QStringLiteral("uuid");
const QString kSistemaCodigo = QStringLiteral("sistema_codigo");

bool IsApaga(const TRegistroImportacao& aRegistro) {
  return aRegistro.Inativo != TInativo::Salva;
}

// The column that says whether a row is active, and the value it holds for an active row.
struct TColunaAtivo {
  QString Coluna;
  int ValorAtivo = 0;
};

std::optional<TColunaAtivo> ToColunaAtivo(const TRegistroImportacao& aRegistro) {
  for (const TColunaImportacao& coluna : aRegistro.Colunas) {
    if (coluna.Leitura == TLeitura::Situacao) return TColunaAtivo{coluna.Coluna, 4};
    if (coluna.Leitura == TLeitura::Ativo) return TColunaAtivo{coluna.Coluna, 1};
  }
  return std::nullopt;
}

// The table as the breaker needs it: which keys are active now, and the keys under each uuid.
struct TLinhasTabela {
  QSet<QString> Ativas;                    // keys of the rows active now (every row when the register deletes)
  QHash<QString, QStringList> ChavesUuid;  // loose uuid form -> keys, as TMapaUuid groups them
};

TLinhasTabela ToLinhas(const std::shared_ptr<iConexao>& aConexao, const TRegistroImportacao& aRegistro,
                       const std::optional<TColunaAtivo>& aAtivo) {
  const bool apaga = IsApaga(aRegistro);
  const QString situacao = !apaga && aAtivo ? QStringLiteral(", ") + aAtivo->Coluna : QString();
  TRecordSet linhas;
  TFactoryDataset::New(aConexao)->OpenSQL(
      QStringLiteral("SELECT %1, uuid%2 FROM %3").arg(aRegistro.ChavePrimaria, situacao, aRegistro.Tabela), nullptr,
      &linhas);
  TLinhasTabela tabela;
  for (linhas.First(); !linhas.Eof(); linhas.Next()) {
    const QString chave = linhas.ToValor(0).toString();
    const QVariant uuid = linhas.ToValor(1);
    if (!uuid.isNull()) tabela.ChavesUuid[TMapaUuid::ToForma(uuid.toString())] << chave;
    if (apaga || linhas.ToValor(2).toInt() == aAtivo->ValorAtivo) tabela.Ativas.insert(chave);
  }
  return tabela;
}

// The smallest key, compared as whole numbers when they are (the save's "MIN(key)").
QString ToMenorChave(const QStringList& aChaves) {
  QString menor = aChaves.first();
  for (const QString& chave : aChaves) {
    bool numero = false, menorNumero = false;
    const qint64 valor = chave.toLongLong(&numero);
    const qint64 valorMenor = menor.toLongLong(&menorNumero);
    if (numero && menorNumero ? valor < valorMenor : chave < menor) menor = chave;
  }
  return menor;
}

}  // namespace

bool TDisjuntorImportacao::IsGuardado(const TRegistroImportacao& aRegistro, int aLimite) {
  // A register that saves inactive elements without a situation column deactivates nothing.
  return aLimite > 0 && (IsApaga(aRegistro) || ToColunaAtivo(aRegistro));
}

std::optional<TAlteracaoEmMassa> TDisjuntorImportacao::ToRetencao(const std::shared_ptr<iConexao>& aConexao,
                                                                  const TRegistroImportacao& aRegistro,
                                                                  const TJsonArray& aElementos, int aLimite) {
  if (!IsGuardado(aRegistro, aLimite)) return std::nullopt;
  const std::optional<TColunaAtivo> ativo = ToColunaAtivo(aRegistro);

  std::vector<const TJsonValor*> inativos;
  for (const TJsonValor& elemento : aElementos)
    if (!THelperParams::IsAtivo(THelperJson::ToTexto(elemento, kStatus))) inativos.push_back(&elemento);
  // Even against the smallest table that is judged at all the share would not pass: nothing to count.
  if (qint64(inativos.size()) * 100 <= qint64(aLimite) * MinimoLinhas) return std::nullopt;

  TAlteracaoEmMassa alteracao;
  alteracao.Apaga = IsApaga(aRegistro);
  // The share is of what is at risk: the rows active now (every row, for a register that deletes). Rows
  // already inactive would dilute it: 100 active units of 1000 all deactivated are the whole catalogue.
  QString contagem = QStringLiteral("SELECT COUNT(*) FROM %1").arg(aRegistro.Tabela);
  if (!alteracao.Apaga) contagem += QStringLiteral(" WHERE %1 = %2").arg(ativo->Coluna).arg(ativo->ValorAtivo);
  alteracao.Linhas = TFactoryDataset::New(aConexao)->ToSelectInteger(nullptr, contagem);
  const auto passa = [&](qint64 aAfetados) { return aAfetados * 100 > qint64(aLimite) * alteracao.Linhas; };
  // Even if every inactive element hit an active row, the share would not pass: nothing more to read.
  if (alteracao.Linhas < MinimoLinhas || !passa(qint64(inativos.size()))) return std::nullopt;

  const TLinhasTabela tabela = ToLinhas(aConexao, aRegistro, ativo);
  QSet<QString> afetadas;
  for (const TJsonValor* elemento : inativos) {
    const QString uuid = THelperJson::ToTexto(*elemento, kUuid);
    // A save updates the row of the element's key, or (without one) the row with the smallest key among
    // those with its uuid, as the engine's save picks it; a delete removes every row with its uuid.
    QStringList alvos = tabela.ChavesUuid.value(TMapaUuid::ToForma(uuid));
    if (!alteracao.Apaga) {
      const int chave = THelperJson::ToTextoInteiro(*elemento, kSistemaCodigo, 0);
      if (chave > 0)
        alvos = QStringList{QString::number(chave)};
      else if (!alvos.isEmpty())
        alvos = QStringList{ToMenorChave(alvos)};
    }
    bool conta = false;
    for (const QString& alvo : alvos)
      if (tabela.Ativas.contains(alvo) && !afetadas.contains(alvo)) {
        afetadas.insert(alvo);
        conta = true;
      }
    if (conta) alteracao.Uuids << uuid;
  }
  alteracao.Afetados = static_cast<int>(afetadas.size());
  if (!passa(alteracao.Afetados)) return std::nullopt;
  return alteracao;
}

QString TDisjuntorImportacao::ToLinhaMemo(const QString& aTag, const TAlteracaoEmMassa& aAlteracao, int aLimite) {
  return QStringLiteral("[%1] Retido: %2 de %3 registros %4 (limite %5%)")
      .arg(aTag)
      .arg(aAlteracao.Afetados)
      .arg(aAlteracao.Linhas)
      .arg(aAlteracao.Apaga ? QStringLiteral("seriam apagados") : QStringLiteral("ativos seriam desativados"))
      .arg(aLimite);
}

int TDisjuntorImportacao::ToLimiteConfigurado() {
  return TUtilIni::doLeInteger(Constantes::SECAO_ZELPO_ONLINE, Constantes::CHAVE_LIMITE_ALTERACAO_EM_MASSA,
                               LimitePadrao);
}

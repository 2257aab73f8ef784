/*
 * Reads a register's rows in pages, by key. DoLer builds one query per call and keeps the last key
 * and the end flag for the next call, so pages come in sequence from one object. ToContar uses the
 * same filter and leaves that state alone. Failures leave with the register's load tag.
 */
#include "Migracao.Paginas.h"

#include "Conexao.Interfaces.h"
#include "Dataset.Factory.h"
#include "Migracao.Registro.h"
#include "Sql.DML.h"
#include "Util.Excecao.h"
#include "Util.Params.h"

const QString& ToOrigem(const TRegistroExportacao& aRegistro) {
  return aRegistro.Origem.isEmpty() ? aRegistro.Tabela : aRegistro.Origem;
}

TPaginasRegistro::TPaginasRegistro(std::shared_ptr<iConexao> aConexao, const TRegistroExportacao& aRegistro)
    : FConexao(std::move(aConexao)), FRegistro(aRegistro) {}

int TPaginasRegistro::ToContar() {
  try {
    auto sql = TSql::New(FConexao->ToTipoBanco())->Select(QStringLiteral("COUNT(*)"))->From(ToOrigem(FRegistro));
    sql->Where(FRegistro.Filtro);
    return TFactoryDataset::New(FConexao)->ToSelectInteger(nullptr, sql->SQL());
  } catch (const std::exception& e) {
    DoRelancar(FRegistro.TagLoad, e);
  }
}

bool TPaginasRegistro::DoLer(TRecordSet& aPagina, int aLinhas) {
  try {
    // Without the brackets a filter such as "a = 1 OR b = 2" would let rows of earlier pages back
    // in, since AND binds tighter than OR.
    QString condicao = FRegistro.Filtro.isEmpty() ? QString() : QLatin1Char('(') + FRegistro.Filtro + QLatin1Char(')');
    TParams parametros;
    if (FLida) {
      if (!condicao.isEmpty()) condicao += QStringLiteral(" AND ");
      condicao += FRegistro.Ordem + QStringLiteral(" > :ultimo");
      parametros.AddInteger(QStringLiteral("ultimo"), FUltima);
    }
    auto sql = TSql::New(FConexao->ToTipoBanco())->Select(FRegistro.Colunas)->From(ToOrigem(FRegistro));
    sql->Where(condicao)->OrderAsc(FRegistro.Ordem)->Limit(aLinhas);
    TFactoryDataset::New(FConexao)->BuildSql(sql->SQL())->Open(FLida ? &parametros : nullptr, &aPagina);
    // Asked for 50 rows, a page of exactly 50 leaves this false even if it was the last; the next
    // call finds no row and sets it.
    FFim = aPagina.RecordCount() < aLinhas;
    if (aPagina.IsEmpty()) return false;
    aPagina.Last();
    FUltima = aPagina.FieldByName(FRegistro.Ordem).AsLargeInt();
    FLida = true;
    aPagina.First();
    return true;
  } catch (const std::exception& e) {
    DoRelancar(FRegistro.TagLoad, e);
  }
}

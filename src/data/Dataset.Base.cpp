#include "Dataset.Base.h"

#include <QHash>
#include <limits>
#include <optional>

#include "Dataset.Comando.h"
#include "Dataset.Vinculo.h"
#include "Log.Texto.h"
#include "Sql.DML.h"
#include "Util.Excecao.h"

namespace {

const QString PREFIXO_EXECUTAR_SQL = QStringLiteral("Erro [EXECUTAR SQL]: ");
const QString PREFIXO_EXECUTAR_CONSULTA = QStringLiteral("Erro [EXECUTAR CONSULTA]: ");
const QString PREFIXO_RETORNAR_CDS = QStringLiteral("Erro [RETORNAR CLIENTDATASET]: ");
const QString PREFIXO_SAVE = QStringLiteral("Erro [SAVE]: ");

int ToInteiro32(qint64 aValor) {
  if (aValor < std::numeric_limits<int>::min() || aValor > std::numeric_limits<int>::max())
    throw EZelpo(QStringLiteral("%1 is not a valid integer value (out of range)").arg(aValor));
  return static_cast<int>(aValor);
}

bool IsNomeDoMarcador(const TParam& aParametro, const QString& aMarcador) {
  const QString& nome = aParametro.Name();
  return nome == aMarcador || nome.compare(aMarcador, Qt::CaseInsensitive) == 0;
}

// The parameters in marker order when they pair with the markers by position, each name once: as they
// come, or with one of them moved to the end (an UPDATE built by Save sets the columns in the list's order
// and binds the key last, in its WHERE). No value when they do not.
std::optional<std::vector<const TParam*>> ToPareadosPorPosicao(const TComandoSql& aComando,
                                                               const TParams& aParametros) {
  const QStringList& ocorrencias = aComando.Ocorrencias();
  const int n = static_cast<int>(ocorrencias.size());
  if (aComando.Nomes().size() != n || aParametros.Count() != n) return std::nullopt;
  std::vector<const TParam*> pares;
  pares.reserve(static_cast<size_t>(n));
  int movido = 0;  // the first parameter out of place, which must be the last marker's
  while (movido < n && IsNomeDoMarcador(aParametros.Items(movido), ocorrencias.at(movido)))
    pares.push_back(&aParametros.Items(movido++));
  if (movido == n) return pares;
  for (int i = movido; i < n - 1; ++i) {
    if (!IsNomeDoMarcador(aParametros.Items(i + 1), ocorrencias.at(i))) return std::nullopt;
    pares.push_back(&aParametros.Items(i + 1));
  }
  if (!IsNomeDoMarcador(aParametros.Items(movido), ocorrencias.at(n - 1))) return std::nullopt;
  pares.push_back(&aParametros.Items(movido));
  return pares;
}

// The parameter each marker binds, in marker order. Markers and parameters usually come in the same
// order (the statements of Save are built from the list) and are then paired by position; otherwise
// by case-folded name, the first parameter of a name winning as in FindParam. A row of an import binds
// some 80 of them, so neither way searches the list per marker.
std::vector<const TParam*> ToParametrosLigados(const TComandoSql& aComando, const TParams* aParametros) {
  if (aParametros)
    if (auto pares = ToPareadosPorPosicao(aComando, *aParametros)) return std::move(*pares);
  std::vector<const TParam*> ligados;
  ligados.reserve(static_cast<size_t>(aComando.Ocorrencias().size()));
  QHash<QString, const TParam*> porNome;
  if (aParametros) {
    porNome.reserve(aParametros->Count());
    for (const TParam& p : *aParametros) {
      const QString dobrado = p.Name().toCaseFolded();
      if (!aComando.IsPossuiNomeDobrado(dobrado))
        throw EZelpo(QStringLiteral("Parâmetro '%1' não existe no comando SQL").arg(p.Name()));
      if (!porNome.contains(dobrado)) porNome.insert(dobrado, &p);
    }
  }
  for (qsizetype i = 0; i < aComando.Ocorrencias().size(); ++i) {
    const TParam* p = porNome.value(aComando.OcorrenciasDobradas().at(i), nullptr);
    if (!p) throw EZelpo(QStringLiteral("Parâmetro '%1' sem valor").arg(aComando.Ocorrencias().at(i)));
    ligados.push_back(p);
  }
  return ligados;
}

}  // namespace

TDatasetBase::TDatasetBase(std::shared_ptr<iConexao> aConexao, int aEngine) : FConexao(std::move(aConexao)) {
  if (!FConexao) throw EZelpo(QStringLiteral("Conexão com o banco de dados não criada."));
  if (FConexao->RetornaConexao().Engine() != aEngine)
    throw EZelpo(QStringLiteral("A conexão pertence a outro componente de acesso (engine %1, dataset da engine %2).")
                     .arg(FConexao->RetornaConexao().Engine())
                     .arg(aEngine));
}

bool TDatasetBase::IsParamVazio(const TParam& aParam) {
  if (aParam.IsNull()) return true;
  if (IsTipoInteiro(aParam.DataType())) return aParam.AsInteger() <= 0;
  if (IsTipoTexto(aParam.DataType())) return aParam.AsString().isEmpty();
  return false;
}

void TDatasetBase::DoTrace(const QString& aSql, const TParams* aParametros) const {
  if (!FConexao->RetornaConexao().IsRegistrarSql()) return;
  auto log = TLogTexto::New()
                 ->Diretorio(QStringLiteral("SQL"))
                 ->NomeArquivo(QStringLiteral("LogSQL_%1.txt").arg(TLogTexto::ToCarimboHora()));
  log->GravarLog(aSql);
  log->GravarLogParams(aParametros);  // the log writer shows the users' password column as asterisks
}

void TDatasetBase::DoExecutar(const QString& aSql, const TParams* aParametros, TRecordSet* aDestino,
                              QVariant* aUltimoId, bool aLeitura) {
  TConexaoMotor& motor = FConexao->RetornaConexao();
  const auto scan = TComandoSql::DoObter(aSql);
  const TComandoSql& comando = *scan;
  if (comando.Nomes().isEmpty() && (!aParametros || aParametros->IsEmpty())) {
    motor.Executar(aSql, nullptr, aDestino, aUltimoId, aLeitura);
    return;
  }
  const std::vector<const TParam*> ligados = ToParametrosLigados(comando, aParametros);
  const TDriverQt driver = motor.Driver();
  std::vector<QVariant> valores;
  valores.reserve(static_cast<size_t>(comando.Ocorrencias().size()));
  for (const TParam* p : ligados) valores.push_back(TVinculo::ToValor(*p, driver));
  // Qt's Firebird driver writes '' for a null bound to a NOT NULL column instead of letting the
  // server refuse it: nulls go into the text as the keyword NULL and bind nothing.
  if (driver == TDriverQt::Firebird) {
    std::vector<bool> nulos;
    std::vector<QVariant> restantes;
    for (size_t i = 0; i < ligados.size(); ++i) {
      nulos.push_back(ligados[i]->IsNull());
      if (!nulos.back()) restantes.push_back(valores[i]);
    }
    if (restantes.size() < valores.size()) {
      motor.Executar(comando.ToTextoComNulos(nulos), &restantes, aDestino, aUltimoId, aLeitura);
      return;
    }
  }
  motor.Executar(comando.TextoPosicional(), &valores, aDestino, aUltimoId, aLeitura);
}

void TDatasetBase::DoExecSQL(const QString& ASQL, const TParams* AParametros, TRecordSet* aDestino,
                             QVariant* aUltimoId) {
  try {
    if (!FConexao->isConectado()) FConexao->Conectar();
    if (ASQL.trimmed().isEmpty()) return;
    DoTrace(ASQL, AParametros);
    DoExecutar(ASQL, AParametros, aDestino, aUltimoId, false);
    if (!FConexao->isTransacaoAberta()) FConexao->Desconectar();
  } catch (const std::exception& e) {
    DoRelancar(PREFIXO_EXECUTAR_SQL, e);
  }
}

std::shared_ptr<iDataset> TDatasetBase::ExecSQL(const QString& ASQL, const TParams* AParametros) {
  DoExecSQL(ASQL, AParametros, nullptr, nullptr);
  return shared_from_this();
}

std::shared_ptr<iDataset> TDatasetBase::Open(const TParams* AParametros, TRecordSet* ACDS) {
  return OpenSQL(FSQL, AParametros, ACDS);
}

std::shared_ptr<iDataset> TDatasetBase::OpenSQL(const QString& ASQL, const TParams* AParametros, TRecordSet* ACDS) {
  const QString sql = ASQL.isEmpty() ? FSQL : ASQL;
  try {
    DoTrace(sql, AParametros);
    if (!FConexao->isConectado()) FConexao->Conectar();
    DoExecutar(sql, AParametros, ACDS ? ACDS : &FQuery, nullptr, true);
    if (ACDS) ACDS->DoLiberarCampos();
    FSQL.clear();
  } catch (const std::exception& e) {
    FSQL.clear();
    throw EZelpo(ToMensagemErroConsulta(PREFIXO_EXECUTAR_CONSULTA + ToMensagem(e)));
  }
  return shared_from_this();
}

std::shared_ptr<iDataset> TDatasetBase::OpenCDS_Array(const QStringList& ASQL, const std::vector<TRecordSet*>& ACDS) {
  for (size_t k = 0; k < ACDS.size(); ++k) {
    if (static_cast<qsizetype>(k) >= ASQL.size())
      throw EZelpo(QStringLiteral("List index out of bounds (%1)").arg(static_cast<qulonglong>(k)));
    OpenSQL(ASQL.at(static_cast<qsizetype>(k)), nullptr, ACDS[k]);
  }
  return shared_from_this();
}

std::unique_ptr<TRecordSet> TDatasetBase::OpenSQLToCDS(const QString& ASQL, const TParams* AParametros) {
  auto resultado = std::make_unique<TRecordSet>();
  try {
    OpenSQL(ASQL, AParametros, resultado.get());
  } catch (const std::exception& e) {
    DoRelancar(PREFIXO_RETORNAR_CDS, e);
  }
  return resultado;
}

std::shared_ptr<iDataset> TDatasetBase::Table(const QString& aTabela) {
  FTabela = aTabela;
  return shared_from_this();
}

std::shared_ptr<iDataset> TDatasetBase::PKField(const QString& aCampo, bool aAutoIncrement) {
  FCampoPrimaryKey = aCampo;
  FPKAutoIncrement = aAutoIncrement;
  return shared_from_this();
}

std::shared_ptr<iDataset> TDatasetBase::BuildSql(const QString& aSQL) {
  FSQL = aSQL;
  return shared_from_this();
}

int TDatasetBase::ToMaxChave() {
  const QString sql = QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM %2").arg(FCampoPrimaryKey, FTabela);
  TConexaoMotor& motor = FConexao->RetornaConexao();
  // Firebird reads a maximum only from a descending index, and a primary key's is ascending: MAX walks the
  // whole table, once per new row. The largest of the keys at or above one seen before is the same number
  // whenever such a key still exists, and that range is read through the key's own index. The hint is never
  // the answer: rows the back office inserted or deleted meanwhile are read like any other, and an empty
  // range (the rows above it deleted) falls back to the whole table.
  if (motor.Driver() != TDriverQt::Firebird) return ToSelectInteger(nullptr, sql);
  int maior = 0;
  if (const int dica = motor.ToMaiorChaveVista(FTabela, FCampoPrimaryKey); dica > 0) {
    TParams piso;
    piso.AddInteger(QStringLiteral("piso"), dica);
    maior = ToSelectInteger(&piso, sql + QStringLiteral(" WHERE %1 >= :piso").arg(FCampoPrimaryKey));
  }
  if (maior <= 0) maior = ToSelectInteger(nullptr, sql);
  motor.DoGuardarMaiorChave(FTabela, FCampoPrimaryKey, maior);
  return maior;
}

int TDatasetBase::ToNovaChaveInserida(TParams& aParams) {
  if (!FPKAutoIncrement) {
    const int nova = ToMaxChave() + 1;
    aParams.ParamByName(FCampoPrimaryKey).SetValue(nova);
    DoExecSQL(TSql::New(FConexao->ToTipoBanco())->BuildSqlInsert(FTabela, FCampoPrimaryKey, aParams), &aParams, nullptr,
              nullptr);
    return nova;
  }

  aParams.Remove(FCampoPrimaryKey);
  QString sql = TSql::New(FConexao->ToTipoBanco())->BuildSqlInsert(FTabela, FCampoPrimaryKey, aParams);
  // The key the database gave this very row: the largest key of the table is someone else's when the
  // store's own system inserted a row in the meantime.
  const TDriverQt driver = FConexao->RetornaConexao().Driver();
  const bool returning =
      driver == TDriverQt::PostgreSQL || driver == TDriverQt::Firebird || driver == TDriverQt::SQLite;
  if (returning) sql += QStringLiteral(" RETURNING ") + FCampoPrimaryKey;
  TRecordSet retorno;
  QVariant ultimoId;
  DoExecSQL(sql, &aParams, returning ? &retorno : nullptr, &ultimoId);
  if (returning && !retorno.IsEmpty() && retorno.FieldCount() > 0 && !retorno.Fields(0).IsNull())
    return retorno.Fields(0).AsInteger();
  if (driver == TDriverQt::MySQL && ultimoId.isValid() && ultimoId.toLongLong() > 0)
    return ToInteiro32(ultimoId.toLongLong());
  return ToMaxChave();
}

int TDatasetBase::Save(TParams& aParams) {
  try {
    TParam& chave = aParams.ParamByName(FCampoPrimaryKey);
    if (IsParamVazio(chave)) return ToNovaChaveInserida(aParams);
    int resultado = -1;
    // Checked before writing: a key this call cannot return must not leave a half-reported save.
    if (IsTipoInteiro(chave.DataType())) resultado = ToInteiro32(chave.AsInteger());
    DoExecSQL(TSql::New(FConexao->ToTipoBanco())->BuildSqlUpdate(FTabela, FCampoPrimaryKey, aParams), &aParams, nullptr,
              nullptr);
    return resultado;
  } catch (const std::exception& e) {
    DoRelancar(PREFIXO_SAVE, e);
  }
}

int TDatasetBase::RecordCount(const TParams* AParametros, const QString& ASQL) {
  TRecordSet r;
  OpenSQL(ASQL, AParametros, &r);
  return r.RecordCount();
}

int TDatasetBase::ToSelectInteger(const TParams* AParametros, const QString& ASQL) {
  TRecordSet r;
  OpenSQL(ASQL, AParametros, &r);
  return r.IsEmpty() || r.FieldCount() == 0 ? 0 : r.Fields(0).AsInteger();
}

double TDatasetBase::ToSelectDouble(const TParams* AParametros, const QString& ASQL) {
  TRecordSet r;
  OpenSQL(ASQL, AParametros, &r);
  return r.IsEmpty() || r.FieldCount() == 0 ? 0.0 : r.Fields(0).AsFloat();
}

QString TDatasetBase::ToSelectString(const TParams* AParametros, const QString& ASQL) {
  TRecordSet r;
  OpenSQL(ASQL, AParametros, &r);
  return r.IsEmpty() || r.FieldCount() == 0 ? QString() : r.Fields(0).AsString();
}

QDateTime TDatasetBase::ToSelectDate(const TParams* AParametros, const QString& ASQL) {
  TRecordSet r;
  OpenSQL(ASQL, AParametros, &r);
  return r.IsEmpty() || r.FieldCount() == 0 ? TRecordSet::DataHoraZero() : r.Fields(0).AsDateTime();
}

#include "Conexao.Sessao.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <atomic>

#include "Conexao.GravacaoSqlite.h"
#include "Conexao.Vigia.h"
#include "Conexao.VigiaFirebird.h"
#include "Conexao.VigiaPostgres.h"
#include "Dataset.RecordSet.h"
#include "Util.Excecao.h"

namespace {

// A session used within this many milliseconds is reused without asking the server.
std::atomic<qint64> gOciosidadeSemTesteMs{2000};
// Prepared statements kept per session.
constexpr size_t MAXIMO_PREPARADAS = 32;

QAtomicInteger<quint64> gProximaSessao{0};

// Why a driver could not be had. On Windows the drivers of PostgreSQL, MySQL/MariaDB and Firebird load
// the client library that comes with the store's database server: its absence is what to name.
QString ToMotivoSemDriver(const TParametrosFisicos& aParametros) {
#ifdef Q_OS_WIN
  QString biblioteca;
  QString cliente;
  switch (aParametros.Driver) {
    case TDriverQt::PostgreSQL:
      biblioteca = QStringLiteral("libpq.dll");
      cliente = QStringLiteral("PostgreSQL");
      break;
    case TDriverQt::MySQL:
      biblioteca = QStringLiteral("libmariadb.dll (ou libmysql.dll)");
      cliente = QStringLiteral("MariaDB ou MySQL");
      break;
    case TDriverQt::Firebird:
      biblioteca = QStringLiteral("fbclient.dll");
      cliente = QStringLiteral("Firebird");
      break;
    default:
      break;
  }
  if (!biblioteca.isEmpty())
    return QStringLiteral(
               "O driver %1 do Qt SQL não pôde ser carregado: falta a biblioteca cliente %2. Instale o "
               "cliente do %3 (o mesmo do servidor da loja) ou copie %2 para a pasta do MonitorZELPO.")
        .arg(aParametros.NomeDriverQt, biblioteca, cliente);
#endif
  return QStringLiteral("Driver %1 do Qt SQL não está instalado").arg(aParametros.NomeDriverQt);
}

// The database's own words first; the driver's text when the database said nothing.
QString ToMensagem(const QSqlError& aErro) {
  const QString banco = aErro.databaseText().trimmed();
  const QString driver = aErro.driverText().trimmed();
  if (banco.isEmpty()) return driver.isEmpty() ? QStringLiteral("Erro desconhecido do banco de dados") : driver;
  return banco;
}

TFieldType ToTipoCampo(const QSqlField& aCampo) {
  switch (aCampo.metaType().id()) {
    case QMetaType::Bool:
      return TFieldType::ftBoolean;
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
      return TFieldType::ftSmallint;
    case QMetaType::Int:
    case QMetaType::UInt:
      return TFieldType::ftInteger;
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      return TFieldType::ftLargeint;
    case QMetaType::Float:
    case QMetaType::Double:
      return TFieldType::ftFloat;
    case QMetaType::QDate:
      return TFieldType::ftDate;
    case QMetaType::QTime:
      return TFieldType::ftTime;
    case QMetaType::QDateTime:
      return TFieldType::ftDateTime;
    case QMetaType::QByteArray:
      return TFieldType::ftBlob;
    case QMetaType::QUuid:
      return TFieldType::ftGuid;
    case QMetaType::QString:
      return TFieldType::ftString;
    default:
      return TFieldType::ftUnknown;
  }
}

// Replaces the record set's content with the query's fields and rows (nothing for a statement
// without a result). False when fetching a row failed (the query's error says why): the rows copied
// are then not the whole result.
bool DoCopiar(QSqlQuery& aQuery, TRecordSet& aDestino, bool aUmaLinha) {
  if (!aQuery.isSelect()) {
    aDestino.Clear();
    return true;
  }
  const QSqlRecord registro = aQuery.record();
  std::vector<TRecordSet::TDefinicao> campos;
  campos.reserve(static_cast<size_t>(registro.count()));
  for (int i = 0; i < registro.count(); ++i) {
    const QSqlField f = registro.field(i);
    TRecordSet::TDefinicao d;
    d.Nome = f.name();
    d.Tipo = ToTipoCampo(f);
    d.SomenteLeitura = f.isReadOnly();
    d.Obrigatorio = f.requiredStatus() == QSqlField::Required;
    campos.push_back(std::move(d));
  }
  aDestino.DoDefinirCampos(std::move(campos));
  const int n = registro.count();
  while (aQuery.next()) {
    std::vector<QVariant> linha;
    linha.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) linha.push_back(aQuery.value(i));
    aDestino.DoAdicionarLinha(std::move(linha));
    if (aUmaLinha) break;
  }
  aDestino.First();
  return !aQuery.lastError().isValid();
}

}  // namespace

TSessaoConexao::TSessaoConexao(const TParametrosFisicos& aParametros, quint64 aThread)
    : FParametros(aParametros), FChavePool(aParametros.ToChavePool()), FThread(aThread) {
  FNome = QStringLiteral("zelpo.%1.%2").arg(aThread).arg(++gProximaSessao);
}

TSessaoConexao::~TSessaoConexao() {
  // The pool closes sessions on their own thread; this only covers a session that never opened.
  if (FBanco.isValid()) Fechar();
}

void TSessaoConexao::Abrir() {
  if (IsAberta()) return;
  if (FParametros.Driver == TDriverQt::SQLite && !QFileInfo(FParametros.ArquivoSqlite).isFile())
    throw EZelpo(QStringLiteral("Arquivo do banco de dados não encontrado: %1").arg(FParametros.ArquivoSqlite));
  if (!QSqlDatabase::isDriverAvailable(FParametros.NomeDriverQt)) throw EZelpo(ToMotivoSemDriver(FParametros));
  if (!FBanco.isValid()) FBanco = QSqlDatabase::addDatabase(FParametros.NomeDriverQt, FNome);
  // A plugin that is there but cannot load (its client library is missing) leaves no valid connection.
  if (!FBanco.isValid()) {
    FBanco = QSqlDatabase();
    QSqlDatabase::removeDatabase(FNome);
    throw EZelpo(ToMotivoSemDriver(FParametros));
  }
  FBanco.setDatabaseName(FParametros.Banco);
  FBanco.setHostName(FParametros.Servidor);
  FBanco.setPort(FParametros.Porta);
  FBanco.setUserName(FParametros.Usuario);
  FBanco.setPassword(FParametros.Senha);
  FBanco.setConnectOptions(FParametros.Opcoes);
  if (!FBanco.open()) {
    const QString mensagem = ToMensagem(FBanco.lastError());
    Fechar();
    throw EZelpo(mensagem);
  }
  for (const QString& comando : TDriversConexao::ToComandosSessao(FParametros)) {
    QSqlQuery q(FBanco);
    if (!DoExecutarVigiado(FParametros.TempoComando, [&] { return q.exec(comando); })) {
      const QString mensagem = ToMensagemFalha(q.lastError());
      q.finish();
      Fechar();
      throw EZelpo(mensagem);
    }
  }
  FEmTransacao = false;
  FUltimoUso.start();
}

void TSessaoConexao::Fechar() {
  DoLimparPreparadas();
  FEmTransacao = false;
  if (FBanco.isValid()) {
    FBanco.close();
    FBanco = QSqlDatabase();
    QSqlDatabase::removeDatabase(FNome);
  }
}

bool TSessaoConexao::IsConsulta(const QString& aSql) {
  const QString inicio = aSql.trimmed().left(7).toUpper();
  return inicio.startsWith(QLatin1String("SELECT")) && (inicio.size() == 6 || !inicio.at(6).isLetterOrNumber());
}

bool TSessaoConexao::IsEscritaSemRetorno(const QString& aSql) {
  const QString inicio = aSql.trimmed().left(7).toUpper();
  const bool escrita = inicio.startsWith(QLatin1String("INSERT ")) || inicio.startsWith(QLatin1String("UPDATE ")) ||
                       inicio.startsWith(QLatin1String("DELETE "));
  return escrita && !aSql.contains(QLatin1String("RETURNING"), Qt::CaseInsensitive);
}

bool TSessaoConexao::IsResultadoUnico(const QString& aSql) const {
  // Firebird answers "INSERT ... RETURNING" and EXECUTE PROCEDURE with one row, but Qt's driver would
  // hand that row out again on every fetch.
  if (FParametros.Driver != TDriverQt::Firebird) return false;
  const QString inicio = aSql.trimmed().left(6).toUpper();
  return inicio != QLatin1String("SELECT") && !inicio.startsWith(QLatin1String("WITH"));
}

bool TSessaoConexao::IsAberta() const {
  return FBanco.isValid() && FBanco.isOpen();
}

QString TSessaoConexao::ToComandoPing() const {
  return FParametros.Driver == TDriverQt::Firebird ? QStringLiteral("SELECT 1 FROM RDB$DATABASE")
                                                   : QStringLiteral("SELECT 1");
}

bool TSessaoConexao::IsViva() {
  if (!IsAberta()) return false;
  if (FParametros.Driver == TDriverQt::SQLite) return true;  // a local file: nothing to lose
  QSqlQuery q(FBanco);
  const bool ok = DoExecutarVigiado(FParametros.TempoComando, [&] { return q.exec(ToComandoPing()) && q.next(); });
  q.finish();
  if (ok) FUltimoUso.start();
  return ok;
}

void TSessaoConexao::DefinirOciosidadeSemTeste(qint64 aMilissegundos) {
  gOciosidadeSemTesteMs = aMilissegundos;
}

bool TSessaoConexao::IsProntaParaReuso() {
  if (!IsAberta()) return false;
  if (FUltimoUso.isValid() && FUltimoUso.elapsed() < gOciosidadeSemTesteMs.load()) return true;
  return IsViva();
}

void TSessaoConexao::DoLimparPreparadas() {
  // Queries go before their connection is removed.
  FPreparadas.clear();
  FGravacaoSqlite.reset();
}

TGravacaoSqlite* TSessaoConexao::ToGravacaoSqlite() {
  if (!FGravacaoSqlite) {
    if (!TGravacaoSqlite::IsDisponivel()) return nullptr;
    const QVariant handle = FBanco.driver() ? FBanco.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return nullptr;
    sqlite3* banco = *static_cast<sqlite3* const*>(handle.constData());
    if (!banco) return nullptr;
    FGravacaoSqlite = std::make_unique<TGravacaoSqlite>(banco);
  }
  return FGravacaoSqlite.get();
}

QSqlQuery& TSessaoConexao::ToPreparada(const QString& aSql) {
  for (auto it = FPreparadas.begin(); it != FPreparadas.end(); ++it) {
    if (it->Sql == aSql) {
      if (it != FPreparadas.begin()) FPreparadas.splice(FPreparadas.begin(), FPreparadas, it);
      return *FPreparadas.front().Query;
    }
  }
  auto q = std::make_unique<QSqlQuery>(FBanco);
  q->setForwardOnly(true);
  // Preparing is a round trip to the server too (PostgreSQL, MariaDB, Firebird).
  if (!DoExecutarVigiado(FParametros.TempoComando, [&] { return q->prepare(aSql); }))
    throw EZelpo(ToMensagemFalha(q->lastError()));
  FPreparadas.push_front({aSql, std::move(q)});
  while (FPreparadas.size() > MAXIMO_PREPARADAS) FPreparadas.pop_back();
  return *FPreparadas.front().Query;
}

void TSessaoConexao::Executar(const QString& aSql, const std::vector<QVariant>* aValores, TRecordSet* aDestino,
                              QVariant* aUltimoId) {
  if (!IsAberta()) Abrir();
  FUltimoUso.start();
  if (aSql.trimmed().isEmpty()) throw EZelpo(QStringLiteral("Command text must not be empty"));

  // A query without values that repeats (the MAX of each insert) is worth keeping prepared too; other
  // statements without values (DDL among them, which PostgreSQL cannot prepare) run as they are.
  static const std::vector<QVariant> nenhum;
  // (A "?" of its own, such as a JSON operator, would be taken for a marker by the driver.)
  if (!aValores && FParametros.Driver != TDriverQt::Firebird && IsConsulta(aSql) && !aSql.contains(QLatin1Char('?')))
    aValores = &nenhum;
  // The statement and the fetching of its rows run under one deadline.
  const int prazo = FParametros.Driver == TDriverQt::Firebird ? ToPrazoFirebird(aSql) : 0;
  const bool unico = IsResultadoUnico(aSql);
  if (!aValores) {
    QSqlQuery q(FBanco);
    q.setForwardOnly(true);
    const bool ok =
        DoExecutarVigiado(prazo, [&] { return q.exec(aSql) && (!aDestino || DoCopiar(q, *aDestino, unico)); });
    if (!ok) throw EZelpo(ToMensagemFalha(q.lastError()));
    if (aUltimoId) *aUltimoId = q.lastInsertId();
    q.finish();
    FUltimoUso.start();
    return;
  }

  // SQLite writes that return nothing skip Qt's binding, the larger part of their cost.
  if (FParametros.Driver == TDriverQt::SQLite && !aDestino && !aUltimoId && !IsConsulta(aSql)) {
    if (TGravacaoSqlite* gravacao = ToGravacaoSqlite()) {
      gravacao->Executar(aSql, *aValores);
      FUltimoUso.start();
      return;
    }
  }

  // Firebird's Qt driver does not re-run a prepared query reliably (a read run again returns the rows of
  // its first run), so a read prepares each time. A write that returns nothing is kept prepared within its
  // transaction, whose end drops it: a prepared statement held by an idle session outside one would keep
  // its table in use for the back office's own changes to it.
  std::unique_ptr<QSqlQuery> avulsa;
  if (FParametros.Driver == TDriverQt::Firebird &&
      !(FEmTransacao && !aDestino && !aUltimoId && IsEscritaSemRetorno(aSql))) {
    avulsa = std::make_unique<QSqlQuery>(FBanco);
    avulsa->setForwardOnly(true);
    if (!DoExecutarVigiado(FParametros.TempoComando, [&] { return avulsa->prepare(aSql); }))
      throw EZelpo(ToMensagemFalha(avulsa->lastError()));
  }
  QSqlQuery& q = avulsa ? *avulsa : ToPreparada(aSql);
  for (size_t i = 0; i < aValores->size(); ++i) q.bindValue(static_cast<int>(i), (*aValores)[i]);
  bool ok;
  try {
    ok = DoExecutarVigiado(prazo, [&] { return q.exec() && (!aDestino || DoCopiar(q, *aDestino, unico)); });
  } catch (...) {
    q.finish();
    throw;
  }
  if (!ok) {
    const QString mensagem = ToMensagemFalha(q.lastError());
    q.finish();
    // A statement that failed may have lost its server-side preparation; prepare it afresh next time.
    // Inside a transaction that may now be aborted, dropping it would fail too: the end of the
    // transaction clears the cache anyway.
    if (!FEmTransacao) FPreparadas.remove_if([&](const TPreparada& p) { return p.Sql == aSql; });
    throw EZelpo(mensagem);
  }
  if (aUltimoId) *aUltimoId = q.lastInsertId();
  // Finished at once: an open cursor would keep SQLite's read lock and the server's resources.
  q.finish();
  FUltimoUso.start();
}

int TSessaoConexao::ToPrazoFirebird(const QString& aSql) const {
  // Firebird's reads never wait on a lock (each sees its snapshot); only writes do.
  return IsConsulta(aSql) ? FParametros.TempoComando : FParametros.TempoBloqueio;
}

bool TSessaoConexao::DoExecutarVigiado(int aPrazoFirebird, const std::function<bool()>& aExecutar) {
  // Firebird: the call's own deadline. PostgreSQL: the server ends its own statements (statement_timeout),
  // this only ends waiting on one that is gone. MariaDB/MySQL have the driver's read time-out, SQL Server
  // FreeTDS's, SQLite is a local file.
  int prazo = 0;
  std::function<void()> aoExpirar;
  if (FParametros.Driver == TDriverQt::Firebird) {
    prazo = aPrazoFirebird;
    if (prazo > 0) aoExpirar = ToCancelamentoFirebird(FBanco);
  } else if (FParametros.Driver == TDriverQt::PostgreSQL) {
    prazo = FParametros.TempoResposta;
    if (prazo > 0) aoExpirar = ToCorteRespostaPostgres(FBanco);
  }
  if (!aoExpirar) {
    FExpirou = false;
    return aExecutar();
  }
  TVigiaPrazo vigia(prazo, std::move(aoExpirar));
  const bool ok = aExecutar();
  FExpirou = !ok && vigia.IsExpirou();
  return ok;
}

QString TSessaoConexao::ToMensagemFalha(const QSqlError& aErro) const {
  if (!FExpirou) return ToMensagem(aErro);
  return QStringLiteral(
             "Tempo limite esgotado esperando o banco de dados (TEMPO_BLOQUEIO/TEMPO_COMANDO da seção "
             "[CONEXAO] do Config.ini): ") +
         ToMensagem(aErro);
}

void TSessaoConexao::IniciarTransacao() {
  if (!IsAberta()) Abrir();
  // Statements prepared outside the transaction may be tied to another one (Firebird): start clean.
  DoLimparPreparadas();
  if (!DoExecutarVigiado(FParametros.TempoComando, [&] { return FBanco.transaction(); }))
    throw EZelpo(ToMensagemFalha(FBanco.lastError()));
  FEmTransacao = true;
  FUltimoUso.start();
}

// The cache is cleared after the transaction ends: freeing a server-side statement inside a failed
// PostgreSQL transaction is refused.
void TSessaoConexao::ConfirmarTransacao() {
  FEmTransacao = false;
  const bool ok = DoExecutarVigiado(FParametros.TempoComando, [&] { return FBanco.commit(); });
  const QString mensagem = ok ? QString() : ToMensagemFalha(FBanco.lastError());
  DoLimparPreparadas();
  if (!ok) throw EZelpo(mensagem);
  FUltimoUso.start();
}

void TSessaoConexao::DesfazerTransacao() {
  FEmTransacao = false;
  const bool ok = DoExecutarVigiado(FParametros.TempoComando, [&] { return FBanco.rollback(); });
  const QString mensagem = ok ? QString() : ToMensagemFalha(FBanco.lastError());
  DoLimparPreparadas();
  if (!ok) throw EZelpo(mensagem);
  FUltimoUso.start();
}

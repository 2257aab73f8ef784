/*
 * Gives each thread its own physical session, leased from the pool on first need, behind one
 * logical connection. Statements pass through Executar, which gets the session from ToSessao and
 * decides whether a failure may be retried. A transaction belongs to the thread that opened it,
 * and ending it also disconnects, handing the sessions back. FMutex guards the parameters, the
 * session map and the key hints, and it is released before sessions are opened, returned or
 * closed, so a slow database does not block other threads.
 */
#include "Conexao.Motor.h"

#include <QCoreApplication>
#include <QThread>

#include "Conexao.Pool.h"
#include "Conexao.Sessao.h"
#include "Util.Constantes.h"
#include "Util.Excecao.h"
#include "Util.FrontEnd.h"
#include "Util.Ini.h"

namespace {

// Shows the busy pointer for the life of a statement run on the user-interface thread, which the
// statement blocks; a run's worker thread leaves the screen responsive and the pointer alone.
bool IsThreadDaInterface() {
  const QCoreApplication* app = QCoreApplication::instance();
  // Without an application object there is no interface thread, so the answer is false.
  return app && QThread::currentThread() == app->thread();
}

class TCursorOcupado {
 public:
  // The decision is stored once, so the destructor undoes exactly what was shown, also when the
  // statement throws.
  explicit TCursorOcupado(bool aAtivo) : FAtivo(aAtivo && IsThreadDaInterface()) {
    if (FAtivo) TFrontEnd::Atual()->CursorOcupado(true);
  }
  ~TCursorOcupado() {
    if (FAtivo) TFrontEnd::Atual()->CursorOcupado(false);
  }

 private:
  bool FAtivo;
};

}  // namespace

TConexaoMotor::TConexaoMotor(int aEngine) : FEngine(aEngine) {}

TConexaoMotor::~TConexaoMotor() {
  // A transaction nobody finished is rolled back, never committed by accident.
  try {
    if (FTransacao) CancelarTransacao();
  } catch (...) {
  }
  // After a rollback the map is normally empty already; this covers a connection that ends without
  // an open transaction.
  DoLiberarSessoes();
}

void TConexaoMotor::DefinirParametros(const QString& aDriver, const QString& aServidor, const QString& aPorta,
                                      const QString& aBanco, const QString& aUsuario, const QString& aSenha) {
  std::lock_guard<std::mutex> trava(FMutex);
  FDriver = aDriver;
  FServidor = aServidor;
  FPorta = aPorta;
  FBanco = aBanco;
  FUsuario = aUsuario;
  FSenha = aSenha;
}

TDriverQt TConexaoMotor::Driver() const {
  std::lock_guard<std::mutex> trava(FMutex);
  return TDriversConexao::ToDriver(FDriver);
}

std::shared_ptr<TSessaoConexao> TConexaoMotor::ToSessao() {
  const quint64 thread = TPoolConexoes::ThreadAtual();
  std::shared_ptr<TSessaoConexao> atual;
  {
    std::lock_guard<std::mutex> trava(FMutex);
    auto achou = FSessoes.find(thread);
    if (achou != FSessoes.end()) atual = achou->second;
  }
  if (atual) {
    // A session held across a long pause is checked like a pooled one; inside a transaction it is
    // never swapped, or the transaction would silently continue on another connection.
    if (FTransacao && FThreadTransacao == thread) {
      if (atual->IsAberta()) return atual;
      throw EZelpo(QStringLiteral("A conexão com o banco de dados foi perdida durante a transação."));
    }
    if (atual->IsAberta() && atual->IsProntaParaReuso()) return atual;
    // The stale session leaves both the map and the pool before a replacement is leased below.
    DoDescartar(atual);
  }
  TParametrosFisicos parametros;
  {
    std::lock_guard<std::mutex> trava(FMutex);
    // Parameters are copied under the lock, so a concurrent DefinirParametros cannot mix old and
    // new values in one connection.
    parametros = TDriversConexao::ToParametros(FDriver, FServidor, FPorta, FBanco, FUsuario, FSenha);
  }
  auto sessao = TPoolConexoes::Instancia().Obter(parametros);
  std::lock_guard<std::mutex> trava(FMutex);
  FSessoes[thread] = sessao;
  return sessao;
}

void TConexaoMotor::DoLiberarSessoes() {
  std::map<quint64, std::shared_ptr<TSessaoConexao>> sessoes;
  {
    std::lock_guard<std::mutex> trava(FMutex);
    // The map is emptied in one step; a thread that runs a statement meanwhile leases a new
    // session instead of using one being returned.
    sessoes.swap(FSessoes);
  }
  for (auto& [thread, sessao] : sessoes) TPoolConexoes::Instancia().Devolver(sessao);
}

void TConexaoMotor::DoDescartar(const std::shared_ptr<TSessaoConexao>& aSessao) {
  {
    std::lock_guard<std::mutex> trava(FMutex);
    auto achou = FSessoes.find(aSessao->Thread());
    // The entry is erased only if it still holds this very session, so a newer one of the same
    // thread survives.
    if (achou != FSessoes.end() && achou->second == aSessao) FSessoes.erase(achou);
  }
  TPoolConexoes::Instancia().Descartar(aSessao);
}

void TConexaoMotor::Conectar() {
  if (FConectado) return;
  // Leasing a session now makes a wrong server or password fail here, before the state says
  // connected.
  ToSessao();
  FConectado = true;
}

void TConexaoMotor::Desconectar() {
  if (FTransacao) {
    // Closing inside a transaction discards it.
    try {
      CancelarTransacao();
    } catch (...) {
    }
  }
  FConectado = false;
  FTransacao = false;
  DoLiberarSessoes();
}

void TConexaoMotor::AbrirTransacao() {
  Conectar();
  // Transactions do not nest: a second call joins the open one, and the first commit or rollback
  // ends it for both.
  if (FTransacao) return;
  auto sessao = ToSessao();
  sessao->IniciarTransacao();
  FThreadTransacao = sessao->Thread();
  FRegistrarSqlTransacao = -1;
  // Set last, so a failed start leaves no transaction marked as open.
  FTransacao = true;
}

bool TConexaoMotor::IsRegistrarSql() {
  // One copy of the flag serves both tests, so a reading is stored only if a transaction was open
  // at the start of the call.
  const bool transacao = FTransacao;
  if (transacao) {
    const int lido = FRegistrarSqlTransacao;
    if (lido >= 0) return lido == 1;
  }
  const bool registrar = TUtilIni::doLeBoolean(Constantes::SECAO_PARAMETROS, Constantes::CHAVE_GRAVAR_LOG_SQL, false);
  if (transacao) FRegistrarSqlTransacao = registrar ? 1 : 0;
  return registrar;
}

void TConexaoMotor::FecharTransacao() {
  if (!IsTransacaoAberta()) return;
  if (FThreadTransacao != TPoolConexoes::ThreadAtual())
    throw EZelpo(QStringLiteral("A transação foi aberta por outra thread e só ela pode confirmá-la."));
  // Fetched while FTransacao is still set, so a lost session raises an error rather than being
  // replaced by a new one with nothing to commit.
  auto sessao = ToSessao();
  // Cleared before Desconectar, which would otherwise try to roll back what was just committed.
  FTransacao = false;
  try {
    sessao->ConfirmarTransacao();
  } catch (...) {
    try {
      sessao->DesfazerTransacao();
    } catch (...) {
    }
    Desconectar();
    throw;
  }
  Desconectar();
}

void TConexaoMotor::CancelarTransacao() {
  if (!FTransacao) return;
  if (FThreadTransacao != TPoolConexoes::ThreadAtual()) {
    // Another thread cannot touch that session: it is closed (and the server rolls back) on its own
    // thread instead, via the pool.
    FTransacao = false;
    Desconectar();
    return;
  }
  // Cleared first because Desconectar calls this method while the flag is set, and the two would
  // call each other endlessly.
  FTransacao = false;
  std::shared_ptr<TSessaoConexao> sessao;
  {
    // Looked up directly because ToSessao may raise or lease a new session, neither of which helps
    // a rollback.
    std::lock_guard<std::mutex> trava(FMutex);
    auto achou = FSessoes.find(FThreadTransacao);
    if (achou != FSessoes.end()) sessao = achou->second;
  }
  try {
    if (sessao && sessao->IsEmTransacao()) sessao->DesfazerTransacao();
  } catch (...) {
    if (sessao) DoDescartar(sessao);
    Desconectar();
    throw;
  }
  Desconectar();
}

void TConexaoMotor::Executar(const QString& aSql, const std::vector<QVariant>* aValores, TRecordSet* aDestino,
                             QVariant* aUltimoId, bool aLeitura) {
  TCursorOcupado cursor(FCursorOcupado);
  auto sessao = ToSessao();
  try {
    sessao->Executar(aSql, aValores, aDestino, aUltimoId);
  } catch (const EZelpo&) {
    // Inside a transaction nothing is retried: the transaction is gone with the connection anyway.
    if (IsTransacaoAberta() || sessao->IsViva()) throw;
    DoDescartar(sessao);
    // A write is not repeated: the server may have applied it before the link broke, and a second
    // INSERT could duplicate the row.
    if (!aLeitura) throw;
    ToSessao()->Executar(aSql, aValores, aDestino, aUltimoId);
  }
}

int TConexaoMotor::ToMaiorChaveVista(const QString& aTabela, const QString& aCampo) const {
  std::lock_guard trava(FMutex);
  // Table and column form one key, such as "CLIENTE.ID"; the spelling must match the one used when
  // storing, including upper and lower case.
  const auto it = FMaioresChaves.find(aTabela + QLatin1Char('.') + aCampo);
  return it == FMaioresChaves.end() ? 0 : it->second;
}

void TConexaoMotor::DoGuardarMaiorChave(const QString& aTabela, const QString& aCampo, int aChave) {
  std::lock_guard trava(FMutex);
  // The latest value replaces the stored one even when it is smaller.
  FMaioresChaves[aTabela + QLatin1Char('.') + aCampo] = aChave;
}

#include "Conexao.Pool.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include "Conexao.Sessao.h"
#include "Util.Excecao.h"

namespace {

// Idle sessions older than this are closed at the next pool access on their thread.
constexpr qint64 OCIOSIDADE_MAXIMA_MS = 5 * 60 * 1000;
// Idle sessions kept per thread and parameters; the rest are closed when handed back.
constexpr int MAXIMO_OCIOSAS_POR_CHAVE = 2;

QAtomicInteger<quint64> gProximaThread{0};

// Set when the application object is destroyed. A worker thread that ends after it may run its clean-up
// while the program's statics, Qt's SQL registry among them, are being destroyed: its sessions are then
// left to the operating system instead of being closed.
QAtomicInteger<bool> gAplicacaoEncerrada{false};

void DoMarcarAplicacaoEncerrada() {
  gAplicacaoEncerrada.storeRelease(true);
}

struct TItem {
  std::shared_ptr<TSessaoConexao> Sessao;
  bool EmUso = false;
  bool Descartar = false;  // close at the next chance on its thread
  QElapsedTimer Ocioso;
};

}  // namespace

struct TPoolConexoes::TDados {
  mutable std::mutex Mutex;
  std::map<quint64, std::vector<TItem>> PorThread;
};

// Ends a thread's sessions when the thread ends: thread_local objects are destroyed on their thread.
struct TGuardaThread {
  quint64 Thread = 0;
  ~TGuardaThread() {
    if (Thread) TPoolConexoes::Instancia().DoEncerrarThread(Thread);
  }
};

namespace {
thread_local TGuardaThread tGuarda;
thread_local quint64 tThread = 0;
}  // namespace

TPoolConexoes& TPoolConexoes::Instancia() {
  // Never destroyed: sessions of threads still running at exit must not be closed from the exiting one.
  static TPoolConexoes* instancia = [] {
    qAddPostRoutine(DoMarcarAplicacaoEncerrada);
    return new TPoolConexoes();
  }();
  return *instancia;
}

TPoolConexoes::TDados& TPoolConexoes::Dados() const {
  static TDados* dados = new TDados();
  return *dados;
}

quint64 TPoolConexoes::ThreadAtual() {
  if (!tThread) {
    tThread = ++gProximaThread;
    tGuarda.Thread = tThread;
  }
  return tThread;
}

void TPoolConexoes::DoManutencao(quint64 aThread) {
  // Closes, on the calling thread, what was marked for discarding and what idled too long.
  std::vector<std::shared_ptr<TSessaoConexao>> fechar;
  {
    std::lock_guard<std::mutex> trava(Dados().Mutex);
    auto& itens = Dados().PorThread[aThread];
    for (auto it = itens.begin(); it != itens.end();) {
      const bool vencida = !it->EmUso && it->Ocioso.isValid() && it->Ocioso.elapsed() > OCIOSIDADE_MAXIMA_MS;
      if ((it->Descartar && !it->EmUso) || vencida) {
        fechar.push_back(it->Sessao);
        it = itens.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto& s : fechar) s->Fechar();
}

std::shared_ptr<TSessaoConexao> TPoolConexoes::Obter(const TParametrosFisicos& aParametros) {
  const quint64 thread = ThreadAtual();
  DoManutencao(thread);
  const QString chave = aParametros.ToChavePool();

  std::shared_ptr<TSessaoConexao> candidata;
  {
    std::lock_guard<std::mutex> trava(Dados().Mutex);
    for (auto& item : Dados().PorThread[thread]) {
      if (!item.EmUso && !item.Descartar && item.Sessao->ChavePool() == chave) {
        item.EmUso = true;
        candidata = item.Sessao;
        break;
      }
    }
  }
  if (candidata) {
    if (candidata->IsProntaParaReuso()) return candidata;
    // Broken (server restarted, link lost): drop it and open a new one once.
    Descartar(candidata);
  }

  auto nova = std::make_shared<TSessaoConexao>(aParametros, thread);
  nova->Abrir();  // raises with the database's message
  std::lock_guard<std::mutex> trava(Dados().Mutex);
  TItem item;
  item.Sessao = nova;
  item.EmUso = true;
  Dados().PorThread[thread].push_back(std::move(item));
  return nova;
}

void TPoolConexoes::Devolver(const std::shared_ptr<TSessaoConexao>& aSessao) {
  if (!aSessao) return;
  const bool mesmaThread = aSessao->Thread() == ThreadAtual();
  std::shared_ptr<TSessaoConexao> fechar;
  {
    std::lock_guard<std::mutex> trava(Dados().Mutex);
    auto achou = Dados().PorThread.find(aSessao->Thread());
    if (achou == Dados().PorThread.end()) return;  // its thread has ended: already closed
    auto& itens = achou->second;
    auto it = std::find_if(itens.begin(), itens.end(), [&](const TItem& i) { return i.Sessao == aSessao; });
    if (it == itens.end()) return;
    it->EmUso = false;
    it->Ocioso.start();
    // A transaction left open must never reach the next user of the session.
    if (aSessao->IsEmTransacao()) it->Descartar = true;
    const int ociosas = static_cast<int>(std::count_if(itens.begin(), itens.end(), [&](const TItem& i) {
      return !i.EmUso && !i.Descartar && i.Sessao->ChavePool() == aSessao->ChavePool();
    }));
    if (ociosas > MAXIMO_OCIOSAS_POR_CHAVE) it->Descartar = true;
    if (it->Descartar && mesmaThread) {
      fechar = it->Sessao;
      itens.erase(it);
    }
  }
  if (fechar) fechar->Fechar();
}

void TPoolConexoes::Descartar(const std::shared_ptr<TSessaoConexao>& aSessao) {
  if (!aSessao) return;
  const bool mesmaThread = aSessao->Thread() == ThreadAtual();
  {
    std::lock_guard<std::mutex> trava(Dados().Mutex);
    auto achou = Dados().PorThread.find(aSessao->Thread());
    if (achou == Dados().PorThread.end()) return;
    auto& itens = achou->second;
    auto it = std::find_if(itens.begin(), itens.end(), [&](const TItem& i) { return i.Sessao == aSessao; });
    if (it == itens.end()) return;
    if (!mesmaThread) {
      it->EmUso = false;
      it->Descartar = true;
      return;
    }
    itens.erase(it);
  }
  aSessao->Fechar();
}

void TPoolConexoes::DoFecharOciosasDaThread() {
  const quint64 thread = ThreadAtual();
  std::vector<std::shared_ptr<TSessaoConexao>> fechar;
  {
    std::lock_guard<std::mutex> trava(Dados().Mutex);
    auto& itens = Dados().PorThread[thread];
    for (auto it = itens.begin(); it != itens.end();) {
      if (!it->EmUso) {
        fechar.push_back(it->Sessao);
        it = itens.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto& s : fechar) s->Fechar();
}

int TPoolConexoes::QuantidadeDaThread() const {
  const quint64 thread = ThreadAtual();
  std::lock_guard<std::mutex> trava(Dados().Mutex);
  auto achou = Dados().PorThread.find(thread);
  return achou == Dados().PorThread.end() ? 0 : static_cast<int>(achou->second.size());
}

void TPoolConexoes::DoEncerrarThread(quint64 aThread) {
  std::vector<std::shared_ptr<TSessaoConexao>> fechar;
  {
    std::lock_guard<std::mutex> trava(Dados().Mutex);
    auto achou = Dados().PorThread.find(aThread);
    if (achou == Dados().PorThread.end()) return;
    for (auto& item : achou->second) fechar.push_back(item.Sessao);
    Dados().PorThread.erase(achou);
  }
  if (gAplicacaoEncerrada.loadAcquire()) {
    // Never closed nor destroyed: the process is ending and its files and sockets go with it.
    static auto* abandonadas = new std::vector<std::shared_ptr<TSessaoConexao>>();
    std::lock_guard<std::mutex> trava(Dados().Mutex);
    abandonadas->insert(abandonadas->end(), fechar.begin(), fechar.end());
    return;
  }
  // Leased sessions too: their thread is ending, nobody can use them any more.
  for (auto& s : fechar) s->Fechar();
}

#include "Cli.Sinais.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

#include "Atividade.Vaga.h"

namespace {

// A handler may only touch lock-free atomics; the watcher thread does the rest.
std::atomic<int> gSinal{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void DoAoReceberSinal(int aSinal) {
  int esperado = 0;
  gSinal.compare_exchange_strong(esperado, aSinal);
}

struct TVigia {
  std::mutex Mutex;
  std::condition_variable Fim;
  bool Parar = false;
  std::thread Linha;
};

TVigia& Vigia() {
  static TVigia vigia;
  return vigia;
}

}  // namespace

TCliSinais::TCliSinais() {
  std::signal(SIGINT, DoAoReceberSinal);
  std::signal(SIGTERM, DoAoReceberSinal);
  Vigia().Linha = std::thread([] {
    // Looks at the flag a few times a second: a stop takes effect well within the activity's own
    // cancellation latency, and nothing here is tied to the thread that runs the activity.
    std::unique_lock<std::mutex> trava(Vigia().Mutex);
    while (!Vigia().Parar) {
      if (gSinal.load() != 0) TVagaAtividade::DoEncerrar();
      Vigia().Fim.wait_for(trava, std::chrono::milliseconds(50));
    }
  });
}

TCliSinais::~TCliSinais() {
  {
    std::lock_guard<std::mutex> trava(Vigia().Mutex);
    Vigia().Parar = true;
  }
  Vigia().Fim.notify_all();
  if (Vigia().Linha.joinable()) Vigia().Linha.join();
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
}

int TCliSinais::ToSinalRecebido() {
  return gSinal.load();
}

int TCliSinais::ToSaidaSinal() {
  const int sinal = ToSinalRecebido();
  return sinal == 0 ? 0 : 128 + sinal;
}

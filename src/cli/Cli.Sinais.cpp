#include "Cli.Sinais.h"

#include <QtGlobal>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <thread>

#include "Atividade.Vaga.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

// A handler may only touch lock-free atomics; the watcher thread does the rest.
std::atomic<int> gSinal{0};
static_assert(std::atomic<int>::is_always_lock_free);

#ifdef Q_OS_WIN

// Set once the activity has stopped and the handler is being removed.
std::atomic<bool> gParado{false};

// The console's Ctrl+C and Ctrl+Break count as SIGINT; its closing, the user's logoff and the shutdown as
// SIGTERM. The handler runs on a thread of its own that the system starts for it.
BOOL WINAPI DoAoReceberEvento(DWORD aEvento) {
  const bool interrupcao = aEvento == CTRL_C_EVENT || aEvento == CTRL_BREAK_EVENT;
  int esperado = 0;
  // A second event is left to the system's own handler, which ends the process at once.
  if (!gSinal.compare_exchange_strong(esperado, interrupcao ? SIGINT : SIGTERM)) return FALSE;
  // The process ends as soon as the handler returns from a closing, logoff or shutdown: the handler holds
  // it while the activity stops cleanly, within the few seconds the system grants before ending it anyway.
  if (!interrupcao)
    for (int i = 0; i < 90 && !gParado.load(); ++i) Sleep(50);
  return TRUE;
}

void DoInstalarTratamento() {
  SetConsoleCtrlHandler(DoAoReceberEvento, TRUE);
}

void DoRemoverTratamento() {
  gParado = true;
  SetConsoleCtrlHandler(DoAoReceberEvento, FALSE);
}

#else

void DoInstalar(void (*aAcao)(int)) {
  struct sigaction acao {};
  acao.sa_handler = aAcao;
  sigemptyset(&acao.sa_mask);
  // Interrupted system calls resume: the stop goes through the activity's cancellation, not through
  // errors popping up in whatever library happened to be waiting.
  acao.sa_flags = SA_RESTART;
  sigaction(SIGINT, &acao, nullptr);
  sigaction(SIGTERM, &acao, nullptr);
}

extern "C" void DoAoReceberSinal(int aSinal) {
  int esperado = 0;
  gSinal.compare_exchange_strong(esperado, aSinal);
  // The clean stop is under way. Should it hang where no cancellation reaches (a database server that
  // does not answer), the next SIGINT or SIGTERM takes the default action and ends the process at once.
  // sigaction is async-signal-safe.
  DoInstalar(SIG_DFL);
}

void DoInstalarTratamento() {
  DoInstalar(DoAoReceberSinal);
}

void DoRemoverTratamento() {
  DoInstalar(SIG_DFL);
}

#endif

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
  DoInstalarTratamento();
  Vigia().Linha = std::thread([] {
    // Looks at the flag a few times a second: a stop takes effect well within the activity's own
    // cancellation latency, and nothing here is tied to the thread that runs the activity.
    std::unique_lock<std::mutex> trava(Vigia().Mutex);
    // A stop that has not ended the process after a second is stuck somewhere: say how to force it.
    constexpr int kCiclosAntesDoAviso = 20;
    int ciclos = 0;
    bool avisado = false;
    while (!Vigia().Parar) {
      if (gSinal.load() != 0) {
        TVagaAtividade::DoEncerrar();
        if (!avisado && ++ciclos > kCiclosAntesDoAviso) {
          avisado = true;
          std::fputs("zelpo-sync: interrompendo ... (um segundo Ctrl+C encerra na hora)\n", stderr);
          std::fflush(stderr);
        }
      }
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
  DoRemoverTratamento();
}

int TCliSinais::ToSinalRecebido() {
  return gSinal.load();
}

int TCliSinais::ToSaidaSinal() {
  const int sinal = ToSinalRecebido();
  return sinal == 0 ? 0 : 128 + sinal;
}

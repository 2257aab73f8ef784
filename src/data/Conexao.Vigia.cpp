#include "Conexao.Vigia.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace {

using TRelogio = std::chrono::steady_clock;

struct TArmado {
  std::function<void()> AoExpirar;
  TRelogio::time_point Prazo;
  bool Expirou = false;
};

// One thread for the whole process, sleeping until the nearest deadline; it lives as long as the process.
struct TVigia {
  std::mutex Mutex;
  std::condition_variable Mudou;
  std::map<std::uint64_t, TArmado> Armados;
  std::uint64_t Proximo = 1;
  bool Iniciada = false;
  // The deadline the thread sleeps until: a later one armed meanwhile needs no wake-up (one is armed
  // per statement).
  TRelogio::time_point Acordar = TRelogio::time_point::min();

  void DoIniciar() {
    if (Iniciada) return;
    Iniciada = true;
    std::thread([this] { Laco(); }).detach();
  }

  void Laco() {
    std::unique_lock<std::mutex> trava(Mutex);
    for (;;) {
      auto proximo = TRelogio::time_point::max();
      for (auto& [id, a] : Armados) {
        if (a.Expirou) continue;
        if (a.Prazo <= TRelogio::now()) {
          a.AoExpirar();
          a.Expirou = true;
        } else {
          proximo = std::min(proximo, a.Prazo);
        }
      }
      Acordar = proximo;
      if (proximo == TRelogio::time_point::max())
        Mudou.wait(trava);
      else
        Mudou.wait_until(trava, proximo);
    }
  }
};

TVigia& Vigia() {
  static TVigia* vigia = new TVigia;  // never destroyed: its thread outlives static destruction
  return *vigia;
}

}  // namespace

TVigiaPrazo::TVigiaPrazo(int aSegundos, std::function<void()> aAoExpirar) {
  if (aSegundos <= 0 || !aAoExpirar) return;
  std::lock_guard<std::mutex> trava(Vigia().Mutex);
  Vigia().DoIniciar();
  FId = Vigia().Proximo++;
  const auto prazo = TRelogio::now() + std::chrono::seconds(aSegundos);
  Vigia().Armados[FId] = {std::move(aAoExpirar), prazo};
  if (prazo < Vigia().Acordar) Vigia().Mudou.notify_all();
}

TVigiaPrazo::~TVigiaPrazo() {
  if (!FId) return;
  std::lock_guard<std::mutex> trava(Vigia().Mutex);
  Vigia().Armados.erase(FId);
}

bool TVigiaPrazo::IsExpirou() const {
  if (!FId) return false;
  std::lock_guard<std::mutex> trava(Vigia().Mutex);
  const auto a = Vigia().Armados.find(FId);
  return a != Vigia().Armados.end() && a->second.Expirou;
}

#include "Conexao.VigiaFirebird.h"

#include <QSqlDriver>
#include <QVariant>

#ifdef ZELPO_FBCLIENT
#include <ibase.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace {

using TRelogio = std::chrono::steady_clock;

struct TArmado {
  isc_db_handle Banco;
  TRelogio::time_point Prazo;
  bool Expirou = false;
};

// One thread for every session of the process, sleeping until the nearest deadline; it lives as long
// as the process.
struct TVigia {
  std::mutex Mutex;
  std::condition_variable Mudou;
  std::map<std::uint64_t, TArmado> Armados;
  std::uint64_t Proximo = 1;
  bool Iniciada = false;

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
          // Under the lock: the statement's owner cannot disarm (and move on to another statement on the
          // same attachment) while the cancel is on its way.
          ISC_STATUS_ARRAY status{};
          fb_cancel_operation(status, &a.Banco, fb_cancel_raise);
          a.Expirou = true;
        } else {
          proximo = std::min(proximo, a.Prazo);
        }
      }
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

TVigiaComandoFirebird::TVigiaComandoFirebird(const QSqlDatabase& aBanco, int aSegundos) {
  if (aSegundos <= 0 || !aBanco.driver()) return;
  const QVariant handle = aBanco.driver()->handle();
  // Qt's Firebird driver hands out the attachment's isc_db_handle (an unsigned int in Firebird 3's headers).
  if (!handle.isValid() || handle.metaType().sizeOf() != sizeof(isc_db_handle)) return;
  const isc_db_handle banco = *static_cast<const isc_db_handle*>(handle.constData());
  if (!banco) return;
  std::lock_guard<std::mutex> trava(Vigia().Mutex);
  Vigia().DoIniciar();
  FId = Vigia().Proximo++;
  Vigia().Armados[FId] = {banco, TRelogio::now() + std::chrono::seconds(aSegundos)};
  Vigia().Mudou.notify_all();
}

TVigiaComandoFirebird::~TVigiaComandoFirebird() {
  if (!FId) return;
  std::lock_guard<std::mutex> trava(Vigia().Mutex);
  Vigia().Armados.erase(FId);
}

bool TVigiaComandoFirebird::IsExpirou() const {
  if (!FId) return false;
  std::lock_guard<std::mutex> trava(Vigia().Mutex);
  const auto a = Vigia().Armados.find(FId);
  return a != Vigia().Armados.end() && a->second.Expirou;
}

#else

TVigiaComandoFirebird::TVigiaComandoFirebird(const QSqlDatabase&, int) {}
TVigiaComandoFirebird::~TVigiaComandoFirebird() = default;
bool TVigiaComandoFirebird::IsExpirou() const {
  return false;
}

#endif

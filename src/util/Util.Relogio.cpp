/*
 * Serves the current time from one process-wide optional moment under a mutex: while it is empty
 * the system clock answers.
 */
#include "Util.Relogio.h"
#include <mutex>
#include <optional>

namespace {
std::mutex gMutex;
std::optional<QDateTime> gFixo;
}  // namespace

QDateTime TRelogio::Agora() {
  std::lock_guard<std::mutex> trava(gMutex);
  return gFixo ? *gFixo : QDateTime::currentDateTime();
}

void TRelogio::Fixar(const QDateTime& aMomento) {
  std::lock_guard<std::mutex> trava(gMutex);
  gFixo = aMomento;
}

void TRelogio::Avancar(qint64 aSegundos) {
  std::lock_guard<std::mutex> trava(gMutex);
  // If nothing was fixed yet, this also freezes the clock, at now plus aSegundos, until Liberar.
  gFixo = (gFixo ? *gFixo : QDateTime::currentDateTime()).addSecs(aSegundos);
}

void TRelogio::Liberar() {
  std::lock_guard<std::mutex> trava(gMutex);
  gFixo.reset();
}

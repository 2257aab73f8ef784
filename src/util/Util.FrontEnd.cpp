/*
 * Picks the front end a caller gets: the one set for its own thread, otherwise the process-wide
 * one, which is never null because Definir replaces null with a silent one. The mutex guards only
 * the shared pointer, and callers hold their own copy, so a replaced front end lives until its
 * last user lets go.
 */
#include "Util.FrontEnd.h"

#include <mutex>

#include "Util.FrontEnd.Thread.h"

namespace {
std::mutex gMutex;
std::shared_ptr<iFrontEnd>& Instancia() {
  static std::shared_ptr<iFrontEnd> gAtual = std::make_shared<TFrontEndNulo>();
  return gAtual;
}
// The front end of this thread's work while a TFrontEndDaThread lives on it.
thread_local std::shared_ptr<iFrontEnd> gDaThread;
}  // namespace

std::shared_ptr<iFrontEnd> TFrontEnd::Atual() {
  if (gDaThread) return gDaThread;
  std::lock_guard<std::mutex> trava(gMutex);
  return Instancia();
}

// Keeps the previous front end so nested scopes unwind in reverse order.
TFrontEndDaThread::TFrontEndDaThread(std::shared_ptr<iFrontEnd> aFrontEnd) : FAnterior(std::move(gDaThread)) {
  gDaThread = std::move(aFrontEnd);
}

TFrontEndDaThread::~TFrontEndDaThread() {
  gDaThread = std::move(FAnterior);
}

TFrontEndSemCaixas::TFrontEndSemCaixas(std::shared_ptr<iFrontEnd> aBase) : FBase(std::move(aBase)) {}

bool TFrontEndSemCaixas::Confirmar(const QString& aMensagem) {
  return false;
}

QString TFrontEndSemCaixas::PrimeiraCaixa() const {
  std::lock_guard<std::mutex> trava(FMutex);
  return FPrimeira;
}

void TFrontEndSemCaixas::DoRegistrarCaixa(const QString& aMensagem) {
  {
    std::lock_guard<std::mutex> trava(FMutex);
    if (FPrimeira.isEmpty()) FPrimeira = aMensagem;
  }
  // Called after the lock is released, since the base may block until another thread has shown the
  // line.
  FBase->RegistrarLog(aMensagem);
}

void TFrontEnd::Definir(std::shared_ptr<iFrontEnd> aFrontEnd) {
  std::lock_guard<std::mutex> trava(gMutex);
  Instancia() = aFrontEnd ? std::move(aFrontEnd) : std::make_shared<TFrontEndNulo>();
}

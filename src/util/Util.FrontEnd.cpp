#include "Util.FrontEnd.h"
#include <mutex>

namespace {
std::mutex gMutex;
std::shared_ptr<iFrontEnd>& Instancia() {
  static std::shared_ptr<iFrontEnd> gAtual = std::make_shared<TFrontEndNulo>();
  return gAtual;
}
}  // namespace

std::shared_ptr<iFrontEnd> TFrontEnd::Atual() {
  std::lock_guard<std::mutex> trava(gMutex);
  return Instancia();
}

void TFrontEnd::Definir(std::shared_ptr<iFrontEnd> aFrontEnd) {
  std::lock_guard<std::mutex> trava(gMutex);
  Instancia() = aFrontEnd ? std::move(aFrontEnd) : std::make_shared<TFrontEndNulo>();
}

#include "Atividade.Vaga.h"

#include <QLockFile>
#include <mutex>

#include "Util.Caminhos.h"
#include "Util.Cancelamento.h"

namespace {
std::mutex gMutex;
std::shared_ptr<TCancelamento> gAtual;
}  // namespace

TVagaAtividade::TVagaAtividade() : FCancelamento(TCancelamento::New()) {
  std::lock_guard<std::mutex> trava(gMutex);
  if (gAtual) {
    FMotivo = QStringLiteral("Uma sincronização ou envio já está em andamento.");
    return;
  }
  FTrava = std::make_unique<QLockFile>(
      TUtilCaminhos::Juntar(TUtilCaminhos::DiretorioTrabalho(), QStringLiteral(".zelpo-sync.lock")));
  FTrava->setStaleLockTime(0);
  if (!FTrava->tryLock(0)) {
    FTrava.reset();
    FMotivo = QStringLiteral("Uma sincronização já está em andamento nesta pasta.");
    return;
  }
  gAtual = FCancelamento;
  FObtida = true;
}

TVagaAtividade::~TVagaAtividade() {
  if (!FObtida) return;
  std::lock_guard<std::mutex> trava(gMutex);
  gAtual.reset();
}

bool TVagaAtividade::IsEmAndamento() {
  std::lock_guard<std::mutex> trava(gMutex);
  return gAtual != nullptr;
}

void TVagaAtividade::DoCancelarEmAndamento() {
  std::lock_guard<std::mutex> trava(gMutex);
  if (gAtual) gAtual->DoCancelar();
}

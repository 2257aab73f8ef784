/*
 * Admits one activity at a time through two gates, a mutex-guarded slot for this process and then
 * a lock file against other processes. The destructor releases them in reverse. The static methods
 * reach the running activity through the token in the slot.
 */
#include "Atividade.Vaga.h"

#include <QLockFile>
#include <mutex>

#include "Util.Caminhos.h"
#include "Util.Cancelamento.h"

namespace {

// The process's slot: the token of the activity under way (null when there is none).
struct TEstadoVaga {
  std::mutex Mutex;
  std::shared_ptr<TCancelamento> Atual;
  bool Encerrando = false;
};

TEstadoVaga& Estado() {
  static TEstadoVaga estado;
  return estado;
}

}  // namespace

TVagaAtividade::TVagaAtividade() {
  auto cancelamento = TCancelamento::New();
  {
    std::lock_guard<std::mutex> trava(Estado().Mutex);
    if (Estado().Atual) return;  // FRecusa stays Processo
    // Read under the mutex DoEncerrar takes, so a shutdown either finds this token in the slot or
    // is seen here.
    if (Estado().Encerrando) cancelamento->DoCancelar();
    Estado().Atual = cancelamento;
  }
  FCancelamento = std::move(cancelamento);

  FTrava = std::make_unique<QLockFile>(TUtilCaminhos::ArquivoTravaAtividade());
  FTrava->setStaleLockTime(0);  // stale only when its process is gone
  if (!FTrava->tryLock(0)) {
    FTrava.reset();
    FRecusa = TRecusa::Pasta;
    std::lock_guard<std::mutex> trava(Estado().Mutex);
    // The destructor skips refused objects, so without this later attempts would get Processo.
    Estado().Atual.reset();
    return;
  }
  FRecusa = TRecusa::Nenhuma;
}

TVagaAtividade::~TVagaAtividade() {
  if (!IsObtida()) return;
  // Goes before the slot, so the next activity here doesn't meet this lock.
  FTrava.reset();  // unlocks and removes the file
  std::lock_guard<std::mutex> trava(Estado().Mutex);
  Estado().Atual.reset();
}

bool TVagaAtividade::IsEmAndamento() {
  std::lock_guard<std::mutex> trava(Estado().Mutex);
  return Estado().Atual != nullptr;
}

bool TVagaAtividade::DoCancelarEmAndamento() {
  std::lock_guard<std::mutex> trava(Estado().Mutex);
  if (!Estado().Atual) return false;
  Estado().Atual->DoCancelar();
  return true;
}

void TVagaAtividade::DoEncerrar() {
  std::lock_guard<std::mutex> trava(Estado().Mutex);
  // Set even when the slot is empty, and never cleared.
  Estado().Encerrando = true;
  if (Estado().Atual) Estado().Atual->DoCancelar();
}

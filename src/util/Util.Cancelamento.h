#pragma once
// A request to stop an activity (a synchronization run, a migration send) that is under way on another
// thread. The activity owns the token and checks it between its steps and rows; the HTTP client aborts
// the request in flight when it is cancelled, so no stop waits for a time-out. The tray application's
// "&Fechar" and zelpo-sync's SIGINT/SIGTERM handlers cancel it from their own threads.
#include <atomic>
#include <memory>

#include "Util.Excecao.h"

// Raised where a cancelled activity stops. It is an ordinary failure for the layers it crosses (each
// adds its tag), and the activity recognises it by its token, not by the message.
class ECancelado : public EZelpo {
 public:
  ECancelado();
};

class TCancelamento {
 public:
  static std::shared_ptr<TCancelamento> New();

  // Any thread, any number of times.
  void DoCancelar() { FCancelado.store(true); }
  bool IsCancelado() const { return FCancelado.load(); }
  // Raises ECancelado once cancelled.
  void DoVerificar() const;

  // The message every stop carries.
  static const QString& Mensagem();

 private:
  std::atomic<bool> FCancelado{false};
};

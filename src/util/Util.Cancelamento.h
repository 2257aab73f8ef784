#pragma once
// Stand-in until the shared cancellation token lands on main (same names and API); removed on merge.
#include <atomic>
#include <memory>

#include "Util.Excecao.h"

class ECancelado : public EZelpo {
 public:
  ECancelado();
};

class TCancelamento {
 public:
  static std::shared_ptr<TCancelamento> New();

  void DoCancelar() { FCancelado.store(true); }
  bool IsCancelado() const { return FCancelado.load(); }
  void DoVerificar() const;

  static const QString& Mensagem();

 private:
  std::atomic<bool> FCancelado{false};
};

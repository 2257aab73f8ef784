/*
 * Turns a cancelled token into an exception: DoVerificar throws ECancelado, whose text is the
 * single shared string that Mensagem returns.
 */
#include "Util.Cancelamento.h"

ECancelado::ECancelado() : EZelpo(TCancelamento::Mensagem()) {}

std::shared_ptr<TCancelamento> TCancelamento::New() {
  return std::make_shared<TCancelamento>();
}

void TCancelamento::DoVerificar() const {
  if (IsCancelado()) throw ECancelado();
}

const QString& TCancelamento::Mensagem() {
  static const QString mensagem = QStringLiteral("Operação interrompida a pedido do usuário");
  return mensagem;
}

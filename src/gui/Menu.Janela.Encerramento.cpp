// The exit: "&Fechar" and "Encerrar Monitor" confirmed, the work under way cancelled, and the program
// ending once it has stopped or after the limit.
#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include "Atividade.Vaga.h"
#include "FrontEnd.Gui.h"
#include "Menu.Contagem.h"
#include "Menu.Execucao.h"
#include "Menu.Janela.h"
#include "Sistema.Formulario.Aguarde.h"

namespace {
constexpr int kAvisoEncerramentoMs = 2000;  // how long the wait band says the run is still stopping
}  // namespace

void TfrmMenu::F1Click() {
  if (FEncerrando) return;
  // Work under way is stopped by the exit: the question says so, not only that the program ends.
  const QString pergunta =
      FEnviando                  ? QStringLiteral("Um envio dos dados locais está em andamento. Encerrar mesmo assim?")
      : IsAtividadeEmAndamento() ? QStringLiteral("Uma sincronização está em andamento. Encerrar mesmo assim?")
                                 : QStringLiteral("Deseja mesmo encerrar o monitor de sincronização ?");
  if (!FFrontEnd->Confirmar(pergunta)) return;
  DoEncerrar();
}

void TfrmMenu::btnMenuSairClick() {
  F1Click();
}

bool TfrmMenu::IsVerificandoConexao() const {
  return FVerificacao->IsOcupado();
}

bool TfrmMenu::IsTrabalhoEmAndamento() const {
  return FExecucao->IsOcupado() || FOperacoesConta > 0;
}

void TfrmMenu::DoEncerrar() {
  if (FEncerrando) return;
  FEncerrando = true;
  FContagem->DoParar();
  // The start's connection check has nothing to keep consistent: a server that does not answer never
  // holds the exit (main ends the process without waiting for it).
  if (FVerificacao->IsOcupado()) FEncerramentoForcado = true;
  if (!IsTrabalhoEmAndamento()) {
    emit EncerramentoSolicitado();
    return;
  }
  // The run or send under way is cancelled (its request in flight aborted) and ends cleanly before the
  // program does: what it wrote is committed, nothing more is confirmed, the folder's lock is released.
  // Nothing waits here in a loop of its own: a box the worker has open (an error shown before the
  // person chose "&Fechar") keeps its own loop and its answer, and the worker then sees the
  // cancellation. The watch below cancels again (a worker that had not taken its slot yet) and ends the
  // program once the work has stopped, or after the limit.
  TfrmAguarde::AguardeProcessamento(QStringLiteral("Encerrando o monitor ..."));
  TVagaAtividade::DoCancelarEmAndamento();
  FEsperaEncerramentoMs = 0;
  FUltimaVerificacao.start();
  FVigiaEncerramento->start();
}

void TfrmMenu::DoVerificarEncerramento() {
  if (!IsTrabalhoEmAndamento()) {
    FVigiaEncerramento->stop();
    TfrmAguarde::Fechar();
    emit EncerramentoSolicitado();
    return;
  }
  TVagaAtividade::DoCancelarEmAndamento();
  const qint64 passo = FUltimaVerificacao.restart();
  if (QApplication::activeModalWidget()) return;  // the person's box: its time does not count
  FEsperaEncerramentoMs += passo;
  if (FEsperaEncerramentoMs < FLimiteEncerramentoMs) return;
  // One transaction per register keeps the store consistent whatever point the run has reached: the
  // program ends without it; the next run receives again whatever was not confirmed.
  FVigiaEncerramento->stop();
  FEncerramentoForcado = true;
  const QString aviso =
      QStringLiteral("A sincronização ainda está sendo interrompida: o monitor será encerrado assim mesmo.");
  qWarning("%s", qUtf8Printable(aviso));
  TfrmAguarde::AguardeProcessamento(aviso);
  QTimer::singleShot(kAvisoEncerramentoMs, this, [this] {
    TfrmAguarde::Fechar();
    emit EncerramentoSolicitado();
  });
}

void TfrmMenu::DoAguardarOperacoesConta() {
  // A device request ends within its time-out; its box may still be waiting for an answer.
  while (FOperacoesConta > 0) {
    QEventLoop laco;
    QTimer::singleShot(20, &laco, &QEventLoop::quit);
    laco.exec(QEventLoop::ExcludeUserInputEvents);
  }
}

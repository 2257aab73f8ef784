/*
 * Turns the core's output calls and questions into widget updates and modal dialogs. Each call
 * that touches a bound widget, a dialog or the wait band wraps its work in a lambda and hands it
 * to DoNaTela, which runs it at once or makes a worker wait for it. Questions write their answer
 * into a local of the blocked caller, so it is ready when DoNaTela returns. CursorOcupado and
 * ProcessarMensagens instead do nothing on a worker. The memo flag and the cursor count are
 * changed inside those lambdas or behind the thread check, apart from the binding in DoVincular,
 * and have no lock.
 */
#include "FrontEnd.Gui.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QThread>

#include "Sistema.Formulario.Aguarde.h"
#include "Util.Falha.h"

// A null aCaixas selects the real Qt dialogs.
TFrontEndGui::TFrontEndGui(std::shared_ptr<iCaixasMensagem> aCaixas, QObject* aPai)
    : QObject(aPai), FCaixas(aCaixas ? std::move(aCaixas) : TCaixasMensagemQt::New()) {}

void TFrontEndGui::DoVincular(QPlainTextEdit* aMemo, QLabel* aCaption, QProgressBar* aBarra, QLabel* aStatus) {
  FMemo = aMemo;
  FMemoVazio = !aMemo || aMemo->document()->isEmpty();
  FCaption = aCaption;
  FBarra = aBarra;
  FStatus = aStatus;
}

bool TFrontEndGui::IsThreadTela() {
  return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

void TFrontEndGui::DoNaTela(const std::function<void()>& aAcao) {
  if (IsThreadTela()) {
    aAcao();
    return;
  }
  // Without an application object the action is dropped, so a question returns the value its local
  // started with: false, Cancelar or an empty text.
  if (!QCoreApplication::instance()) return;
  // Blocking keeps the locals that the lambdas capture by reference alive until the action ends.
  // On the receiver's own thread this connection type would deadlock, hence the direct call above.
  QMetaObject::invokeMethod(QCoreApplication::instance(), aAcao, Qt::BlockingQueuedConnection);
}

namespace {
// The wait band steps aside while a box is open (it would sit over or behind it) and comes back after.
template <typename F>
void DoSemAguarde(F aCaixa) {
  TfrmAguarde* aguarde = TfrmAguarde::Atual();
  // Remembered before hiding, so a band that was already hidden is not shown afterwards.
  const bool visivel = aguarde && aguarde->isVisible();
  if (visivel) aguarde->hide();
  aCaixa();
  if (visivel) aguarde->show();
}
}  // namespace

void TFrontEndGui::DoCaixa(TTipoCaixa aTipo, const QString& aMensagem, const QString& aDetalhes) {
  DoNaTela([&] { DoSemAguarde([&] { FCaixas->Mostrar(aTipo, aMensagem, aDetalhes); }); });
}

void TFrontEndGui::MostrarErro(const QString& aMensagem) {
  const TFalhaExplicada falha = TUtilFalha::ToExplicacao(aMensagem);
  DoCaixa(TTipoCaixa::Erro, falha.Frase, falha.Detalhes);
}

void TFrontEndGui::MostrarErroDetalhado(const QString& aMensagem, const QString& aDetalhes) {
  DoCaixa(TTipoCaixa::Erro, aMensagem, aDetalhes);
}

void TFrontEndGui::MostrarAviso(const QString& aMensagem) {
  DoCaixa(TTipoCaixa::Aviso, aMensagem);
}

void TFrontEndGui::MostrarInformacao(const QString& aMensagem) {
  DoCaixa(TTipoCaixa::Informacao, aMensagem);
}

bool TFrontEndGui::Confirmar(const QString& aMensagem) {
  bool sim = false;
  DoNaTela([&] { DoSemAguarde([&] { sim = FCaixas->Confirmar(aMensagem); }); });
  return sim;
}

void TFrontEndGui::RegistrarLog(const QString& aLinha) {
  DoNaTela([&] {
    if (!FMemo) return;
    // Each call is one line, an empty one included (appendPlainText would let a leading empty line
    // vanish into the empty document).
    QTextCursor cursor(FMemo->document());
    cursor.movePosition(QTextCursor::End);
    // The flag, not the document, tells whether a line came before: after "" and then "a" the memo
    // holds two lines, though the document still looked empty before "a".
    if (!FMemoVazio) cursor.insertBlock();
    cursor.insertText(aLinha);
    FMemoVazio = false;
    FMemo->verticalScrollBar()->setValue(FMemo->verticalScrollBar()->maximum());
  });
}

void TFrontEndGui::LimparLog() {
  DoNaTela([&] {
    if (FMemo) FMemo->clear();
    // A cleared document keeps one empty block; without this reset the next line would start below
    // a blank one.
    FMemoVazio = true;
    // The previous run's "Finalizado !" does not stay under a run that fails.
    if (FCaption) FCaption->clear();
    if (FBarra) FBarra->setValue(0);
  });
}

void TFrontEndGui::Progresso(const QString& aCaption, int aPosicao, int aMaximo) {
  DoNaTela([&] {
    if (FCaption) FCaption->setText(aCaption);
    if (FBarra) {
      // The maximum goes first because QProgressBar ignores a value outside its range: moving from
      // 10 of 10 to 50 of 200, the 50 would be lost.
      FBarra->setMaximum(aMaximo);
      FBarra->setValue(aPosicao);
    }
  });
}

void TFrontEndGui::Status(const QString& aTexto) {
  DoNaTela([&] {
    if (FStatus) FStatus->setText(aTexto);
  });
}

void TFrontEndGui::CursorOcupado(bool aOcupado) {
  if (!IsThreadTela()) return;
  if (aOcupado) {
    // Nested calls share one override: true, true, false, false sets the cursor at the first call
    // and restores it at the last. A surplus false is ignored, so the count never drops below
    // zero.
    if (FCursorOcupado++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
  } else if (FCursorOcupado > 0 && --FCursorOcupado == 0) {
    QApplication::restoreOverrideCursor();
  }
}

void TFrontEndGui::ProcessarMensagens() {
  if (IsThreadTela()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString TFrontEndGui::EscolherDiretorio(const QString& aTitulo) {
  QString pasta;
  DoNaTela([&] { pasta = FCaixas->EscolherDiretorio(aTitulo); });
  return pasta;
}

TRespostaAlteracoes TFrontEndGui::PerguntarAlteracoes(const QString& aMensagem) {
  TRespostaAlteracoes resposta = TRespostaAlteracoes::Cancelar;
  DoNaTela([&] { DoSemAguarde([&] { resposta = FCaixas->PerguntarAlteracoes(aMensagem); }); });
  return resposta;
}

QString TFrontEndGui::EscolherArquivoSalvar(const QString& aTitulo, const QString& aSugestao) {
  QString arquivo;
  DoNaTela([&] { arquivo = FCaixas->EscolherArquivoSalvar(aTitulo, aSugestao); });
  return arquivo;
}

void TFrontEndGui::MostrarAguarde(const QString& aMensagem) {
  DoNaTela([&] { TfrmAguarde::AguardeProcessamento(aMensagem); });
}

void TFrontEndGui::FecharAguarde() {
  DoNaTela([] { TfrmAguarde::Fechar(); });
}

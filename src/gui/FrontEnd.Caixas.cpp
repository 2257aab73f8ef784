#include "FrontEnd.Caixas.h"

#include <QApplication>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>

#include "Automacao.Roteiro.h"

std::shared_ptr<iCaixasMensagem> TCaixasMensagemQt::New() {
  return std::make_shared<TCaixasMensagemQt>();
}

QWidget* TCaixasMensagemQt::ToDono() {
  // A hidden main window (the program lives in the tray) must not own the box, or the box would open
  // hidden with it. A visible one does, whether it has the focus or not (a worker's box comes while the
  // person looks elsewhere): the box is centred on the window, not on the screen, and the wait band
  // (a tool window) never owns it.
  QWidget* ativa = QApplication::activeWindow();
  if (ativa && ativa->isVisible() && !(ativa->windowFlags() & Qt::Tool)) return ativa;
  for (QWidget* janela : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow*>(janela) && janela->isVisible()) return janela;
  return nullptr;
}

namespace {
// A box is centred on its window, except one that points at a field above it ("Cole o Hash no campo
// acima"): that one opens below the field's group, so it never covers the field it talks about.
int DoExecutar(QMessageBox& aCaixa) {
  QWidget* dono = aCaixa.parentWidget();
  if (dono && aCaixa.text().contains(QStringLiteral("campo acima"))) {
    if (auto* grupo = dono->findChild<QWidget*>(QStringLiteral("gbPareamento")); grupo && grupo->isVisible()) {
      aCaixa.adjustSize();
      const QPoint abaixo = grupo->mapToGlobal(QPoint(0, grupo->height() + 12));
      const QRect janela = dono->frameGeometry();
      aCaixa.move(janela.x() + (janela.width() - aCaixa.width()) / 2, abaixo.y());
    }
  }
  return aCaixa.exec();
}
}  // namespace

void TCaixasMensagemQt::Mostrar(TTipoCaixa aTipo, const QString& aMensagem, const QString& aDetalhes) {
  const QMessageBox::Icon icone = aTipo == TTipoCaixa::Erro    ? QMessageBox::Critical
                                  : aTipo == TTipoCaixa::Aviso ? QMessageBox::Warning
                                                               : QMessageBox::Information;
  const QString titulo = aTipo == TTipoCaixa::Erro    ? QStringLiteral("Erro")
                         : aTipo == TTipoCaixa::Aviso ? QStringLiteral("Atenção")
                                                      : QStringLiteral("Informação");
  QMessageBox caixa(icone, titulo, aMensagem, QMessageBox::Ok, ToDono());
  if (!aDetalhes.isEmpty()) caixa.setDetailedText(aDetalhes);
  DoExecutar(caixa);
}

bool TCaixasMensagemQt::Confirmar(const QString& aMensagem) {
  QMessageBox caixa(QMessageBox::Question, QStringLiteral("Confirmação"), aMensagem, QMessageBox::Yes | QMessageBox::No,
                    ToDono());
  caixa.setDefaultButton(QMessageBox::No);
  return DoExecutar(caixa) == QMessageBox::Yes;
}

TRespostaAlteracoes TCaixasMensagemQt::PerguntarAlteracoes(const QString& aMensagem) {
  QMessageBox caixa(QMessageBox::Question, QStringLiteral("Confirmação"), aMensagem,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, ToDono());
  caixa.button(QMessageBox::Save)->setText(QStringLiteral("Salvar"));
  caixa.button(QMessageBox::Discard)->setText(QStringLiteral("Descartar"));
  caixa.button(QMessageBox::Cancel)->setText(QStringLiteral("Cancelar"));
  caixa.setDefaultButton(QMessageBox::Save);
  caixa.setEscapeButton(QMessageBox::Cancel);
  switch (DoExecutar(caixa)) {
    case QMessageBox::Save:
      return TRespostaAlteracoes::Salvar;
    case QMessageBox::Discard:
      return TRespostaAlteracoes::Descartar;
    default:
      return TRespostaAlteracoes::Cancelar;
  }
}

QString TCaixasMensagemQt::EscolherDiretorio(const QString& aTitulo) {
  return QFileDialog::getExistingDirectory(ToDono(), aTitulo);
}

QString TCaixasMensagemQt::EscolherArquivoSalvar(const QString& aTitulo, const QString& aSugestao) {
  // Qt's own dialog when driven by a test (MONITORZELPO_AUTOMACAO): a desktop's native one cannot be found
  // and answered from standard input.
  const QFileDialog::Options opcoes =
      TRoteiroAutomacao::IsAtivo() ? QFileDialog::DontUseNativeDialog : QFileDialog::Options();
  return QFileDialog::getSaveFileName(ToDono(), aTitulo, aSugestao, QStringLiteral("Pacote zip (*.zip)"), nullptr,
                                      opcoes);
}

#include "FrontEnd.Caixas.h"

#include <QApplication>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>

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

void TCaixasMensagemQt::Mostrar(TTipoCaixa aTipo, const QString& aMensagem) {
  switch (aTipo) {
    case TTipoCaixa::Erro:
      QMessageBox::critical(ToDono(), QStringLiteral("Erro"), aMensagem, QMessageBox::Ok);
      break;
    case TTipoCaixa::Aviso:
      QMessageBox::warning(ToDono(), QStringLiteral("Atenção"), aMensagem, QMessageBox::Ok);
      break;
    case TTipoCaixa::Informacao:
      QMessageBox::information(ToDono(), QStringLiteral("Informação"), aMensagem, QMessageBox::Ok);
      break;
  }
}

bool TCaixasMensagemQt::Confirmar(const QString& aMensagem) {
  return QMessageBox::question(ToDono(), QStringLiteral("Confirmação"), aMensagem, QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

QString TCaixasMensagemQt::EscolherDiretorio(const QString& aTitulo) {
  return QFileDialog::getExistingDirectory(ToDono(), aTitulo);
}

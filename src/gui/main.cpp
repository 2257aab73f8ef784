// MonitorZELPO: the desktop tray application. A second start asks the running one to show its window
// and exits; the first creates the wait window and the main window (whose creation loads the settings,
// connects the database and may start a run) and runs until "&Fechar" is confirmed.
#include <QApplication>

#include "FrontEnd.Gui.h"
#include "Instancia.Unica.h"
#include "Menu.Janela.h"
#include "Sistema.Formulario.Aguarde.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("MonitorZELPO"));
  QApplication::setApplicationVersion(QStringLiteral(ZELPO_VERSAO));

  TInstanciaUnica instancia(TInstanciaUnica::NomePadrao());
  if (!instancia.IsPrimeira()) {
    instancia.DoPedirParaMostrar();
    return 0;
  }

  // The program lives in the tray: hiding its window does not end it.
  QApplication::setQuitOnLastWindowClosed(false);
  auto frontEnd = std::make_shared<TFrontEndGui>(TCaixasMensagemQt::New());
  TFrontEnd::Definir(frontEnd);
  TfrmAguarde::Criar();

  int saida = 0;
  {
    TfrmMenu frmMenu(frontEnd);
    QObject::connect(&instancia, &TInstanciaUnica::MostrarSolicitado, &frmMenu, &TfrmMenu::DoMostrarJanela);
    QObject::connect(&frmMenu, &TfrmMenu::EncerramentoSolicitado, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    frmMenu.DoIniciarNaBandeja();
    saida = QApplication::exec();
  }
  TfrmAguarde::Liberar();
  TFrontEnd::Definir(nullptr);
  return saida;
}

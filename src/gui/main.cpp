// MonitorZELPO: the desktop tray application. A second start asks the running one to show its window
// and exits; the first creates the wait window and the main window (whose creation loads the settings,
// connects the database and may start a run) and runs until "&Fechar" is confirmed, or until a
// self-update has put a new executable in place, which it then starts and watches.
#include <QApplication>

#include "Atualizacao.Monitor.h"
#include "Atualizacao.Vigia.h"
#include "FrontEnd.Gui.h"
#include "Instancia.Unica.h"
#include "Menu.Janela.h"
#include "Sistema.Formulario.Aguarde.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("MonitorZELPO"));
  QApplication::setApplicationVersion(QStringLiteral(ZELPO_VERSAO));

  auto instancia = std::make_unique<TInstanciaUnica>(TInstanciaUnica::NomePadrao());
  if (!instancia->IsPrimeira()) {
    instancia->DoPedirParaMostrar();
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
    QObject::connect(instancia.get(), &TInstanciaUnica::MostrarSolicitado, &frmMenu, &TfrmMenu::DoMostrarJanela);
    QObject::connect(&frmMenu, &TfrmMenu::EncerramentoSolicitado, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    frmMenu.DoIniciarNaBandeja();
    TAtualizacaoMonitor::DoAvisarReversao();
    saida = QApplication::exec();
  }
  TfrmAguarde::Liberar();
  if (TAtualizacaoMonitor::IsReinicioPendente()) {
    // The window is gone and the single instance released: the new executable may take it. This program
    // starts it and stays to watch it come up, putting the previous one back when it does not.
    instancia.reset();
    TVigiaAtualizacao::DoReiniciar(TInstanciaUnica::NomePadrao());
  }
  TFrontEnd::Definir(nullptr);
  return saida;
}

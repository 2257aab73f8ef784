// MonitorZELPO: the desktop tray application. A second start asks the running one to show its window
// and exits; the first creates the wait window and the main window (whose creation loads the settings,
// connects the database and may start a run) and runs until "&Fechar" is confirmed, or until
// " Atualizar Monitor" has put a new executable in place: then, with its window gone and its single
// instance released, it starts the new one and stays until that one answers (or puts itself back).
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "Atualizacao.Monitor.h"
#include "Atualizacao.Vigia.h"
#include "Automacao.Roteiro.h"
#include "FrontEnd.Gui.h"
#include "Instancia.Unica.h"
#include "Menu.Janela.h"
#include "Menu.Traducao.h"
#include "Sistema.Formulario.Aguarde.h"
#include "Util.ArquivoPrivado.h"
#include "Util.System.h"

namespace {
// After " Atualizar Monitor" put a new executable in place: the single instance released, the new one
// started and watched (TVigiaAtualizacao).
void DoReiniciarSePendente(std::unique_ptr<TInstanciaUnica>& aInstancia) {
  if (!TAtualizacaoMonitor::IsReinicioPendente()) {
    aInstancia.reset();
    return;
  }
  const QString nome = TInstanciaUnica::NomePadrao();
  aInstancia.reset();  // the new executable takes the single instance
  TVigiaAtualizacao::DoReiniciar(nome);
}
}  // namespace

int main(int argc, char** argv) {
  TArquivoPrivado::DoRestringirPadrao();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("MonitorZELPO"));
  QApplication::setApplicationVersion(TUtilSystem::ToVersaoCompilada());

  auto instancia = std::make_unique<TInstanciaUnica>(TInstanciaUnica::NomePadrao());
  if (!instancia->IsPrimeira()) {
    instancia->DoPedirParaMostrar();
    return 0;
  }

  TTraducaoQt::DoInstalar(app);
  // Tests drive the executable through its standard input (MONITORZELPO_AUTOMACAO, never set otherwise).
  TRoteiroAutomacao::Instalar(&app);

  // The program lives in the tray: hiding its window does not end it.
  QApplication::setQuitOnLastWindowClosed(false);
  auto frontEnd = std::make_shared<TFrontEndGui>(TCaixasMensagemQt::New());
  TFrontEnd::Definir(frontEnd);
  TfrmAguarde::Criar();

  int saida = 0;
  {
    TfrmMenu frmMenu(frontEnd);
    QObject::connect(instancia.get(), &TInstanciaUnica::MostrarSolicitado, &frmMenu, &TfrmMenu::DoMostrarJanela);
    // exit(), not quit(): Qt 6's quit() first closes every window and gives up when one refuses, and the
    // main window refuses its close box (it hides to the tray). The confirmed exit must not be refusable.
    QObject::connect(
        &frmMenu, &TfrmMenu::EncerramentoSolicitado, &app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    frmMenu.DoIniciarNaBandeja();
    // The start after an update that did not come up says so.
    TAtualizacaoMonitor::DoAvisarReversao();
    saida = QApplication::exec();
    if (frmMenu.IsEncerramentoForcado()) {
      // The work under way did not stop within the exit's limit (or the start's connection check still
      // waits for the server): the process ends without waiting for it, as the window's destruction
      // would. Each register is one transaction, so the store stays consistent; the folder's lock names
      // this process and is taken over by the next start.
      frmMenu.hide();
      TfrmAguarde::Fechar();
      DoReiniciarSePendente(instancia);
      std::fflush(nullptr);
      std::_Exit(saida);
    }
  }
  TfrmAguarde::Liberar();
  TFrontEnd::Definir(nullptr);
  DoReiniciarSePendente(instancia);
  return saida;
}

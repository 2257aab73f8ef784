// The settings page's commands: reading and saving the settings, "GRAVAR CONFIGURAÇÕES", the diagnosis,
// and what the runs read from the page (the direction).
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QStatusBar>

#include "Configuracao.Chaves.h"
#include "Configuracao.Online.h"
#include "Menu.Banco.h"
#include "Menu.Configuracao.h"
#include "Menu.Diagnostico.h"
#include "Menu.Geral.h"
#include "Menu.Janela.h"
#include "Util.Ini.h"

void TfrmMenu::DoLeConfig() {
  // The keys read before a failing one are shown; the later ones keep what the controls held.
  TConfigOnline config = tsAbaConfiguracao->ToConfig();
  try {
    TConfiguracaoOnline::DoLeConfig(config);
  } catch (const std::exception& e) {
    tsAbaConfiguracao->DoAplicar(config);
    DoMostrarErro(e);
    return;
  }
  tsAbaConfiguracao->DoAplicar(config);
}

bool TfrmMenu::DoGravaConfig() {
  TGrupoBanco* banco = tsAbaConfiguracao->gbBanco;
  try {
    TConfiguracaoOnline::DoGravaConfig(tsAbaConfiguracao->ToConfig());
    if (banco->IsModificado()) {
      // In the forms zelpo-sync configurar stores: every pair checked first, the password encrypted.
      TConfiguracaoChaves::DoGravar(
          TConfiguracaoChaves::ToValores(TConfiguracaoChaves::SecaoConexao, banco->ToParesConexao()));
      TConfiguracaoChaves::DoGravar(TConfiguracaoChaves::ToValores(
          TConfiguracaoChaves::SecaoOnline, {{QStringLiteral("AMBIENTE"), banco->ToAmbiente()}}));
      banco->DoLer();
      // The next run works on the database just saved (a run under way keeps its own).
      FConexao.reset();
      DoConectarBanco();
    }
  } catch (const std::exception& e) {
    DoMostrarErro(e);
    return false;
  }
  statusBar()->showMessage(
      QStringLiteral("Configurações gravadas em %1.").arg(QDir::toNativeSeparators(TUtilIni::ToCaminhoArquivo())),
      kTempoStatus);
  DoAtualizarAviso();
  DoAtualizarSaude();  // the interval may have changed what counts as stale
  return true;
}

void TfrmMenu::lblGravarConfigClick() {
  if (!DoGravaConfig()) return;  // the box said why; the page stays with what was typed
  DoMostrarPagina(tsAbaGeral);
  // A stopped countdown shows the interval just saved at once; a running one goes on.
  if (!FStateTimer) DoReiniciarContagem();
  // Everything a run needs is there now: what a run switched off comes back on.
  if (!tsAbaConfiguracao->edtToken->text().isEmpty() && ToDirecaoSincronizacao() != tdsNone &&
      TGrupoBanco::IsConfigurado())
    DoReligarAutomatico();
  DoAtivaControles();
}

void TfrmMenu::btnDiagnosticoClick() {
  // Window-modal without a loop of its own: the window keeps painting while the checks run on a worker,
  // and the click returns at once.
  auto* dialogo = new TDialogoDiagnostico(FFrontEnd, this);
  dialogo->open();
}

TDirecaoSincronizacao TfrmMenu::ToDirecaoSincronizacao() const {
  return ::ToDirecaoSincronizacao(tsAbaConfiguracao->ckbEnviarDados->isChecked(),
                                  tsAbaConfiguracao->ckbReceberDados->isChecked());
}

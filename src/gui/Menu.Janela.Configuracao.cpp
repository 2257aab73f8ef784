// The settings page's commands: reading and saving the settings, "GRAVAR CONFIGURAÇÕES", the question
// about unsaved changes on "VOLTAR", the diagnosis, and what the runs read from the page (the direction).
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QStatusBar>
#include <vector>

#include "Configuracao.Chaves.h"
#include "Configuracao.Online.h"
#include "FrontEnd.Gui.h"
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
    FConfigGravada = tsAbaConfiguracao->ToConfig();
    DoMostrarErro(e);
    return;
  }
  tsAbaConfiguracao->DoAplicar(config);
  FConfigGravada = tsAbaConfiguracao->ToConfig();
}

bool TfrmMenu::DoGravaConfig() {
  TGrupoBanco* banco = tsAbaConfiguracao->gbBanco;
  const TConfigOnline config = tsAbaConfiguracao->ToConfig();
  QString chaveCriada;
  try {
    // One write of the whole page: a value that cannot be stored leaves Config.ini as it was. The database
    // group goes in the forms zelpo-sync configurar stores (every pair checked, the password encrypted).
    std::vector<TParesSecao> outros;
    if (banco->IsModificado())
      outros = {{TConfiguracaoChaves::SecaoConexao, banco->ToParesConexao()},
                {TConfiguracaoChaves::SecaoOnline, banco->ToParesPlataforma()}};
    chaveCriada = TConfiguracaoOnline::DoGravaConfig(config, outros);
    FConfigGravada = config;
    if (banco->IsModificado()) {
      banco->DoLer();
      // The next run works on the database just saved (a run under way keeps its own).
      FConexao.reset();
      DoConectarBanco();
    }
  } catch (const std::exception& e) {
    DoMostrarErro(e);
    return false;
  }
  // Until a run starts (it clears the bar), not for a fixed time: the person may look later.
  statusBar()->showMessage(
      QStringLiteral("Configurações gravadas em %1.").arg(QDir::toNativeSeparators(TUtilIni::ToCaminhoArquivo())));
  if (!chaveCriada.isEmpty())
    FFrontEnd->MostrarInformacao(
        QStringLiteral("Foi criada a chave de criptografia do Hash e das senhas gravados, em %1 (só este usuário "
                       "pode lê-la).\n\nGuarde uma cópia dela junto com o Config.ini: sem ela esses valores não "
                       "podem ser lidos.")
            .arg(QDir::toNativeSeparators(chaveCriada)));
  DoAtualizarAviso();
  DoAtualizarSaude();  // the interval may have changed what counts as stale
  return true;
}

void TfrmMenu::lblGravarConfigClick() {
  if (!DoGravaConfig()) return;  // the box said why; the page stays with what was typed
  DoMostrarPagina(tsAbaGeral);
  DoAposGravarConfig();
  DoAtivaControles();
}

void TfrmMenu::DoAposGravarConfig() {
  // A stopped countdown shows the interval just saved at once; a running one goes on.
  if (!FStateTimer) DoReiniciarContagem();
  // Everything a run needs is there now: what a run switched off comes back on.
  if (!tsAbaConfiguracao->edtToken->text().isEmpty() && ToDirecaoSincronizacao() != tdsNone &&
      TGrupoBanco::IsConfigurado())
    DoReligarAutomatico();
}

bool TfrmMenu::IsConfiguracaoAlterada() const {
  return !(tsAbaConfiguracao->ToConfig() == FConfigGravada) || tsAbaConfiguracao->gbBanco->IsModificado();
}

bool TfrmMenu::DoConfirmarSaidaConfiguracao() {
  if (!IsConfiguracaoAlterada()) return true;
  switch (FFrontEnd->PerguntarAlteracoes(
      QStringLiteral("As configurações foram alteradas e não foram gravadas.\n\nDeseja gravá-las antes de voltar?"))) {
    case TRespostaAlteracoes::Salvar:
      if (!DoGravaConfig()) return false;  // the box said why; the page stays with what was typed
      DoAposGravarConfig();
      return true;
    case TRespostaAlteracoes::Descartar:
      // The saved values back on the page: a discarded typo must not be saved later with another change.
      tsAbaConfiguracao->DoAplicar(FConfigGravada);
      tsAbaConfiguracao->gbBanco->DoLer();
      return true;
    case TRespostaAlteracoes::Cancelar:
      break;
  }
  return false;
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

// The device operations of the settings page: "Cadastrar dispositivo" and "Validar pareamento" on a
// worker behind the wait window, and the hash of an accepted pairing stored.
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>

#include "Configuracao.Chaves.h"
#include "Conta.Configuracao.h"
#include "Conta.Online.h"
#include "FrontEnd.Gui.h"
#include "Menu.Banco.h"
#include "Menu.Configuracao.h"
#include "Menu.Conta.h"
#include "Menu.Execucao.h"
#include "Menu.Janela.h"
#include "Sistema.Formulario.Aguarde.h"
#include "Util.Criptografia.h"
#include "Util.Ini.h"

void TfrmMenu::DoOperacaoDispositivo(const QString& aMensagem, void (TContaOnline::*aOperacao)()) {
  auto conexao = FConexao;
  // As the page shows it, saved or not: the hash and identification, and the platform's environment and
  // address (a first start registers before anything was saved).
  auto conta = TContaConfiguracaoTela::New(
      tsAbaConfiguracao->edtToken->text(), tsAbaConfiguracao->edtIdentificacao->text(),
      tsAbaConfiguracao->gbBanco->ToAmbiente(), tsAbaConfiguracao->gbBanco->ToEnderecoPlataforma());
  QPointer<TfrmMenu> janela(this);
  tsAbaConfiguracao->btnCadastrarDispositivo->setEnabled(false);
  tsAbaConfiguracao->btnValidarPareamento->setEnabled(false);
  ++FOperacoesConta;
  TfrmAguarde::AguardeProcessamentoThread(
      aMensagem,
      [aOperacao, conexao, conta, janela] {
        TContaOnline operacao(conexao, conta);
        (operacao.*aOperacao)();
        DoFecharSessoesDoTrabalhador();
        // A pairing accepted with a hash typed but not saved: the hash is stored, or a restart would lose it.
        if (aOperacao == &TContaOnline::DoExecutarPareamento && operacao.IsOperacaoAceita())
          TFrontEndGui::DoNaTela([janela, hash = conta->ToHash()] {
            if (janela) janela->DoGravarHashPareado(hash);
          });
      },
      [janela] {
        if (!janela) return;
        --janela->FOperacoesConta;
        janela->tsAbaConfiguracao->btnCadastrarDispositivo->setEnabled(true);
        janela->tsAbaConfiguracao->btnValidarPareamento->setEnabled(true);
      });
}

void TfrmMenu::DoGravarHashPareado(const QString& aHash) {
  // The platform accepted this device: what a refusal switched off comes back on.
  DoReligarAutomatico();
  // A first start has no key yet: the whole page is saved at once by "GRAVAR CONFIGURAÇÕES", which makes
  // it (and "VOLTAR" asks before the typed hash is lost).
  if (TUtilCriptografia::IsChaveAusente()) {
    statusBar()->showMessage(
        QStringLiteral("Dispositivo pareado: grave as configurações para guardar o Hash do Dispositivo."));
    return;
  }
  try {
    if (TContaConfiguracaoIni::New()->ToHash() == aHash) return;
    TConfiguracaoChaves::DoGravar(
        TConfiguracaoChaves::ToValores(TConfiguracaoChaves::SecaoOnline, {{QStringLiteral("HASH"), aHash}}));
  } catch (const std::exception& e) {
    DoMostrarErro(e);
    return;
  }
  FConfigGravada.Hash = aHash;  // stored: no longer a change to ask about on "VOLTAR"
  statusBar()->showMessage(QStringLiteral("Dispositivo pareado: o Hash do Dispositivo foi gravado em %1.")
                               .arg(QDir::toNativeSeparators(TUtilIni::ToCaminhoArquivo())),
                           kTempoStatus);
  DoAtualizarAviso();
}

void TfrmMenu::btnCadastrarDispositivoClick() {
  DoOperacaoDispositivo(QStringLiteral("Cadastrando o dispositivo ..."), &TContaOnline::DoCadastrarDispostivo);
}

void TfrmMenu::btnValidarPareamentoClick() {
  DoOperacaoDispositivo(QStringLiteral("Executando o pareamento ..."), &TContaOnline::DoExecutarPareamento);
}

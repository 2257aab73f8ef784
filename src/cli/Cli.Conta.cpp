#include "Cli.Comandos.h"
#include "Cli.Terminal.h"
#include "Conexao.Factory.h"
#include "Conta.Configuracao.h"
#include "Conta.Online.h"

namespace {
// The account operations need the store database only to read the CNPJ, when no identification is set.
TContaOnline ToConta(TFrontEndTerminal& aTerminal) {
  auto configuracao = TContaConfiguracaoIni::New();
  std::shared_ptr<iConexao> conexao;
  if (configuracao->ToIdentificacao().trimmed().isEmpty()) {
    try {
      conexao = TFactoryConexao::New();
    } catch (const std::exception& e) {
      aTerminal.MostrarErro(QStringLiteral("ERRO: %1").arg(ToMensagem(e)));
    }
  }
  return TContaOnline(conexao, configuracao);
}

// Registration and pairing end in a box; only their success box says the platform did it.
int DoOperacaoDispositivo(TFrontEndTerminal& aTerminal, void (TContaOnline::*aOperacao)()) {
  TContaOnline conta = ToConta(aTerminal);
  const int antes = aTerminal.Informacoes();
  (conta.*aOperacao)();
  return aTerminal.Informacoes() > antes ? tsSucesso : tsFalhaParcial;
}
}  // namespace

int DoComandoValidar(TFrontEndTerminal& aTerminal) {
  TContaOnline conta = ToConta(aTerminal);
  QString mensagem;
  bool valida = false;
  try {
    valida = conta.IsEmpresaValidaOnline(mensagem);
  } catch (const std::exception& e) {
    // The failure is already on standard output as the run's memo would show it.
    aTerminal.MostrarErro(QStringLiteral("ERRO: %1").arg(ToMensagem(e)));
    return tsInterrompida;
  }
  aTerminal.RegistrarLog(mensagem);
  if (!valida) return tsFalhaParcial;
  try {
    aTerminal.RegistrarLog(QStringLiteral("Carga agendada: %1")
                               .arg(conta.IsPossuiCargaOnline() ? QStringLiteral("SIM") : QStringLiteral("NAO")));
  } catch (const std::exception& e) {
    aTerminal.MostrarAviso(ToMensagem(e));
  }
  return tsSucesso;
}

int DoComandoCadastrarDispositivo(TFrontEndTerminal& aTerminal) {
  return DoOperacaoDispositivo(aTerminal, &TContaOnline::DoCadastrarDispostivo);
}

int DoComandoParear(TFrontEndTerminal& aTerminal) {
  return DoOperacaoDispositivo(aTerminal, &TContaOnline::DoExecutarPareamento);
}

// The run commands: the three synchronization commands, the timed run when the countdown reaches zero,
// and " Atualizar Monitor"; a run works on a worker of the thread pool.
#include <QPointer>
#include <QStatusBar>

#include "Atividade.Vaga.h"
#include "Atualizacao.Monitor.h"
#include "FrontEnd.Gui.h"
#include "Menu.Execucao.h"
#include "Menu.Janela.h"
#include "Util.Relogio.h"

void TfrmMenu::DoIniciarRodada(const std::function<TResultadoSincronizacao(TSincronizacao&)>& aRodada) {
  if (FEncerrando) return;
  if (IsAtividadeEmAndamento()) {
    DoAvisarOcupado();
    return;
  }
  statusBar()->clearMessage();  // "Configurações gravadas ..." belongs to the time before this run
  auto conexao = FConexao;
  auto conta = ToConta();
  auto observador = FObservador;
  QPointer<TfrmMenu> janela(this);
  FInicioAtividade = TRelogio::Agora();
  FExecucao->DoIniciar(
      [conexao, conta, observador, aRodada, janela] {
        TSincronizacao sincronizacao(conexao, conta, observador);
        const TResultadoSincronizacao resultado = aRodada(sincronizacao);
        // A kind held by the mass-change breaker: the warning's "Liberar" lets it through on the next run.
        TSincronizacao::DoOferecerLiberacao(resultado);
        // Another process (zelpo-sync in the same folder) may hold the run.
        if (resultado.Fim == TFimSincronizacao::EmAndamento)
          TFrontEndGui::DoNaTela([janela] {
            if (janela) janela->DoAvisarOcupado();
          });
      },
      [janela] {
        if (janela) janela->DoAtualizarSaude();
      });
  DoAtualizarSaude();
}

void TfrmMenu::DoComandoManual(TComandoSincronizacao aComando) {
  if (IsAtividadeEmAndamento()) {
    DoAvisarOcupado();
    return;
  }
  if (!FConexao) {
    DoConectarBanco();
    if (!FConexao) return;
  }
  FDirecaoSincronizacao = aComando == TComandoSincronizacao::Geral            ? tdsAmbos
                          : aComando == TComandoSincronizacao::LojaToServidor ? tdsLojaToOnline
                                                                              : tdsOnlineToLoja;
  DoIniciarRodada([aComando](TSincronizacao& s) { return s.DoExecutarComando(aComando); });
}

void TfrmMenu::DoAoZerar() {
  // At most one run: a tick that reaches zero during another run or a send starts nothing, and the
  // next tick tries again.
  if (IsAtividadeEmAndamento() || FEncerrando) return;
  if (!FConexao) {
    // The settings of the database could not make a connection: say it once per interval, not per tick.
    DoReiniciarContagem();
    DoConectarBanco();
    if (!FConexao) return;
  }
  FDirecaoSincronizacao = ToDirecaoSincronizacao();
  const TDirecaoSincronizacao direcao = FDirecaoSincronizacao;
  DoIniciarRodada([direcao](TSincronizacao& s) { return s.DoExecutarSincronizacao(direcao); });
}

void TfrmMenu::btnMenuSincronizacaoGeralClick() {
  DoComandoManual(TComandoSincronizacao::Geral);
}

void TfrmMenu::btnMenuLojaToServidorClick() {
  DoComandoManual(TComandoSincronizacao::LojaToServidor);
}

void TfrmMenu::btnMenuServidorToLojaClick() {
  DoComandoManual(TComandoSincronizacao::ServidorToLoja);
}

void TfrmMenu::btnMenuAtualizacaoClick() {
  // The command is off during a run; a worker that has not taken the activity slot yet counts too.
  if (FEncerrando) return;
  if (IsAtividadeEmAndamento()) {
    DoAvisarOcupado();
    return;
  }
  // On the user-interface thread, as the command always was; the wait window covers the download.
  TAtualizacaoMonitor(FObservador, [this] { DoEncerrar(); }).DoAtualizar();
}

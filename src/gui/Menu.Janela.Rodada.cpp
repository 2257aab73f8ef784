// The run commands: the three synchronization commands, the timed run when the countdown reaches zero,
// and " Atualizar Monitor"; a run works on a worker of the thread pool.
#include <QPointer>
#include <QSpinBox>
#include <QStatusBar>

#include "Atividade.Vaga.h"
#include "Atualizacao.Monitor.h"
#include "FrontEnd.Gui.h"
#include "Menu.Clicavel.h"
#include "Menu.Configuracao.h"
#include "Menu.Contagem.h"
#include "Menu.Execucao.h"
#include "Menu.Geral.h"
#include "Menu.Janela.h"
#include "Util.Relogio.h"

void TfrmMenu::DoIniciarRodada(const std::function<TResultadoSincronizacao(TSincronizacao&)>& aRodada, bool aAgendada) {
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
  FDesligadoNaRodada = false;
  // Written by the worker, read by the end's handler on this thread once the worker has returned.
  auto fim = std::make_shared<TResultadoSincronizacao>();
  FExecucao->DoIniciar(
      [conexao, conta, observador, aRodada, janela, fim, aAgendada] {
        TSincronizacao sincronizacao(conexao, conta, observador);
        sincronizacao.DoSetSemCaixas(aAgendada);
        const TResultadoSincronizacao resultado = aRodada(sincronizacao);
        *fim = resultado;
        // A kind held by the mass-change breaker: the warning's "Liberar" lets it through on the next run.
        // Nobody may be there after a timed run: the question waits for a manual one (the tray's line
        // names the held kinds meanwhile).
        if (!aAgendada) TSincronizacao::DoOferecerLiberacao(resultado);
        // Another process (zelpo-sync in the same folder) may hold the run.
        if (resultado.Fim == TFimSincronizacao::EmAndamento)
          TFrontEndGui::DoNaTela([janela] {
            if (janela) janela->DoAvisarOcupado();
          });
      },
      [janela, fim, aAgendada] {
        if (janela) janela->DoAoTerminarRodada(*fim, aAgendada);
      });
  DoAtualizarSaude();
}

void TfrmMenu::DoAoTerminarRodada(const TResultadoSincronizacao& aResultado, bool aAgendada) {
  // A failed validation left the countdown at zero: the next attempt waits, longer after each failure
  // in a row, so a platform that is down is not asked again every second. Manual commands never wait.
  const bool falhou = FEspera.DoRegistrar(aResultado.Fim);
  if (falhou && aAgendada && !FEncerrando) {
    const int espera = FEspera.ToEsperaSegundos(tsAbaConfiguracao->edtIntervalo->value());
    FContagem->DoDefinir(espera);
    FProximaTentativa = TRelogio::Agora().addSecs(espera);
  } else if (!falhou && aResultado.Fim != TFimSincronizacao::EmAndamento &&
             aResultado.Fim != TFimSincronizacao::GuardaRecusou) {
    FProximaTentativa = {};  // the run put the countdown back to the interval (or never got that far)
  }
  if (FDesligadoNaRodada) {
    FDesligadoNaRodada = false;
    FMotivoDesligado = aResultado.Mensagem.isEmpty() ? QStringLiteral("parâmetros obrigatórios não configurados")
                                                     : aResultado.Mensagem;
    tsAbaGeral->lblTempo->setToolTip(
        QStringLiteral("Sincronização automática desligada: %1\nCorrija em \" Configurações\" e clique aqui "
                       "para ligá-la de novo.")
            .arg(FMotivoDesligado));
  }
  DoAtualizarAviso();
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
  DoIniciarRodada([aComando](TSincronizacao& s) { return s.DoExecutarComando(aComando); }, false);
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
  DoIniciarRodada([direcao](TSincronizacao& s) { return s.DoExecutarSincronizacao(direcao); }, true);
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
  // On the user-interface thread, as the command always was; the wait window covers the download. The
  // countdown waits meanwhile; an update that did not happen gives it back as it was.
  const bool automatico = FContagem->Tag() == 1;
  FContagem->DoParar();
  const TFimAtualizacao fim = TAtualizacaoMonitor(nullptr, [this] { DoEncerrar(); }).DoAtualizar();
  if (fim != TFimAtualizacao::Atualizada && automatico && !FEncerrando) FContagem->DoRetomar();
}

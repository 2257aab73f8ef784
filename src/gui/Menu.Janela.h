#pragma once
// TfrmMenu (frmMenu), the main window of the tray application: the ribbon, the page stack pcPrincipal
// (tsAbaGeral, tsAbaConfiguracao, tsMigracao, tab headers hidden), the countdown, the tray icon and the
// status bar. It owns the process's database connection and wires each widget to the core: the runs
// (TSincronizacao), the settings (TConfiguracaoOnline), the device operations (TContaOnline) and the
// migration send, each of them on a worker of the thread pool while the window stays responsive.
// Its operations live in one file per role: Menu.Janela (the window and its pages), .Configuracao,
// .Banco, .Saude, .Contagem, .Rodada, .Dispositivo, .Envio and .Encerramento.
#include <QDateTime>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>

#include "Configuracao.Online.h"
#include "Migracao.Execucao.h"
#include "Sincronizacao.Espera.h"
#include "Sincronizacao.Execucao.h"
#include "Sincronizacao.Tipos.h"

class QStackedWidget;
class QTimer;
class TBandejaMenu;
class TContaOnline;
class TContagem;
class TExecucaoMenu;
class TFaixaMenu;
class TFrontEndGui;
class TPaginaConfiguracao;
class TPaginaGeral;
class TPaginaMigracao;
class iConexao;
class iContaConfiguracao;
class iSincronizacaoObservador;

class TfrmMenu : public QMainWindow {
  Q_OBJECT
 public:
  // The migration send: runs on a worker with the window's connection, the hash and identification of
  // the settings page, and the ticked registers in the list's order; it reports through the front end.
  // Its outcome ends EmAndamento when another activity held the slot and nothing was sent; the page shows
  // its failed registers under the status line. By default TMigracao.
  using TEvEnvioMigracao = std::function<TResultadoMigracao(
      std::shared_ptr<iConexao> aConexao, std::shared_ptr<iContaConfiguracao> aConta, const QStringList& aRegistros)>;

  // aFrontEnd: the process's front end; the window binds its memo, progress and status line to it.
  // FormCreate runs here: the settings are loaded, the database connected, the countdown set, and with
  // "Iniciar Automaticamente" a general synchronization starts at once.
  explicit TfrmMenu(std::shared_ptr<TFrontEndGui> aFrontEnd, QWidget* aPai = nullptr);
  ~TfrmMenu() override;

  // What the migration page's send button runs (tests; empty: TMigracao).
  void DoSetEnvioMigracao(TEvEnvioMigracao aEnvio);

  // After creation: the tray icon with its balloon; a desktop without a tray shows the window instead, so
  // the program is never invisible.
  void DoIniciarNaBandeja();

  // Operations of the window.
  void doOcultarAbas();
  void DoLeConfig();
  // Stores the settings page (the database group only when it was changed) and says so on the status
  // bar; false after an error box.
  bool DoGravaConfig();
  // After a save from the settings page (its button or "VOLTAR" -> "Salvar"): the countdown and automatic
  // synchronization as the saved settings allow.
  void DoAposGravarConfig();
  // The general page's notice: what is missing (Config.ini, [CONEXAO], the hash) and where to fix it.
  void DoAtualizarAviso();
  // The tray's badge and hint and the general page's line under the countdown: the work under way, or
  // the verdict of status.json (TEstadoSaude, the rule zelpo-sync status follows) at this moment. Runs
  // when work starts and ends, after the settings are saved, and every half minute (a state goes stale
  // with time, and zelpo-sync in the same folder writes the file too).
  void DoAtualizarSaude();
  // Builds FConexao from the [CONEXAO] settings when there is none (an error box when it cannot); the
  // server is reached by the work that uses it, on the worker.
  void DoConectarBanco();
  void DoDesconectarBanco();
  QString ToIntervaloSincronizacao() const;
  void DoAtivaTimer();
  void DoDesativaTimer();
  void DoDesativaControles();
  void DoAtivaControles();
  TDirecaoSincronizacao ToDirecaoSincronizacao() const;
  // The countdown back to the interval of the settings page.
  void DoReiniciarContagem();
  // A run switches automatic synchronization off (settings missing, the company refused): off now, and
  // off when the page that stopped the countdown is left. The run's end says why (tray, countdown, notice).
  void DoDesligarAutomatico();
  // Why a run switched automatic synchronization off; empty when it did not (or it was switched on since).
  const QString& MotivoDesligado() const { return FMotivoDesligado; }
  // When the next timed attempt is after a failed validation (the back-off); invalid when none is waiting.
  const QDateTime& ProximaTentativa() const { return FProximaTentativa; }
  // A run's steps 6 and 12: " Atualizar Monitor", "Encerrar Monitor" and the three synchronization
  // commands off, then on again (the three only while the general page is shown).
  void DoSetComandosDaRodada(bool aAtivos);
  // Whether a run or a migration send is under way (here or, through the core's slot, elsewhere).
  bool IsAtividadeEmAndamento() const;
  // Whether "&Fechar" was confirmed and the program is ending (or waiting for the work under way to stop).
  bool IsEncerrando() const { return FEncerrando; }
  // Whether the start's connection check (on a worker) has not finished yet.
  bool IsVerificandoConexao() const;
  // Whether the work under way did not stop within the limit of the exit, or the start's connection check
  // was still waiting for the database server: the program ends without waiting for it (main does not
  // destroy the window, whose destruction would wait).
  bool IsEncerramentoForcado() const { return FEncerramentoForcado; }
  // How long the exit waits for a clean stop (30 s; tests shorten it). A message box the work asked for
  // waits for the person: the time it is open does not count.
  void DoSetLimiteEncerramento(int aMs) { FLimiteEncerramentoMs = aMs; }
  // The sentence a person understands, naming the store's database ("Não foi possível conectar ao banco de
  // dados da loja (PostgreSQL em localhost:5432)."), for the boxes of a failed connection.
  static QString ToFalhaConexao(const std::shared_ptr<iConexao>& aConexao);
  // "PostgreSQL em localhost:5432", "SQLite em /loja/loja.db".
  static QString ToDescricaoBanco(const std::shared_ptr<iConexao>& aConexao);

  TContagem* Contagem() const { return FContagem; }
  TBandejaMenu* Bandeja() const { return FBandeja; }
  std::shared_ptr<iConexao> Conexao() const { return FConexao; }

  // Fields of the window.
  std::shared_ptr<iConexao> FConexao;
  TDirecaoSincronizacao FDirecaoSincronizacao = tdsNone;
  bool FStateTimer = false;
  QString FJsonValidacao;

  TFaixaMenu* rbMenu;
  QStackedWidget* pcPrincipal;
  TPaginaGeral* tsAbaGeral;
  TPaginaConfiguracao* tsAbaConfiguracao;
  TPaginaMigracao* tsMigracao;

 signals:
  // "&Fechar" or "Encerrar Monitor" was confirmed and the work under way has ended, or " Atualizar
  // Monitor" put a new executable in place: the program may end (main then starts the new one).
  void EncerramentoSolicitado();

 public slots:
  void DoMostrarJanela();  // trycnDblClick, c1Click, and a second start of the program
  void F1Click();
  void btnMenuSairClick();
  void btnMenuConfiguracaoClick();
  void btnMenuMigracaoClick();
  void btnMenuAtualizacaoClick();
  void btnMenuSincronizacaoGeralClick();
  void btnMenuLojaToServidorClick();
  void btnMenuServidorToLojaClick();
  void imgVoltarClick();
  void sImage6Click();
  void lblGravarConfigClick();
  void lblTempoClick();
  void btnCadastrarDispositivoClick();
  void btnValidarPareamentoClick();
  void btnTestarConexaoClick();
  void btnDiagnosticoClick();
  void AdvGlowButton1Click();

 protected:
  void closeEvent(QCloseEvent* aEvento) override;  // FormClose
  void showEvent(QShowEvent* aEvento) override;    // FormShow

 private:
  void FormCreate();
  // FormShow's place: against the right edge of the screen's work area, the frame inside it.
  void DoPosicionarNaTela();
  void DoPosicionarQuandoEmoldurada(int aTentativas);
  void DoMostrarPagina(QWidget* aPagina);
  void DoAtualizarComandos();
  std::shared_ptr<iContaConfiguracao> ToConta() const;
  // The settings page differs from what was last loaded or saved.
  bool IsConfiguracaoAlterada() const;
  // "VOLTAR" on the settings page: with unsaved changes asks "Salvar / Descartar / Cancelar"; true when the
  // page may be left (saved, or the saved values put back on it).
  bool DoConfirmarSaidaConfiguracao();
  // Runs aRodada on the worker unless a run or send is under way (then the status bar says so). aAgendada:
  // the countdown's run, which nobody may be watching.
  void DoIniciarRodada(const std::function<TResultadoSincronizacao(TSincronizacao&)>& aRodada, bool aAgendada);
  // On the user-interface thread once a run has ended: the back-off after a failed validation, and why
  // automatic synchronization was switched off.
  void DoAoTerminarRodada(const TResultadoSincronizacao& aResultado, bool aAgendada);
  // A saved complete configuration or an accepted pairing: automatic synchronization, switched off by a
  // run, comes back on.
  void DoReligarAutomatico();
  void DoComandoManual(TComandoSincronizacao aComando);
  void DoAoZerar();
  void DoAvisarOcupado();
  void DoOperacaoDispositivo(const QString& aMensagem, void (TContaOnline::*aOperacao)());
  void DoGravarHashPareado(const QString& aHash);
  void DoEncerrar();
  void DoVerificarEncerramento();
  bool IsTrabalhoEmAndamento() const;
  void DoAguardarOperacoesConta();
  // The start's connection check, on the worker: the window and the tray come up at once even when the
  // database server does not answer.
  void DoVerificarConexaoInicial();
  void DoMostrarErro(const std::exception& e);

  static constexpr int kTempoStatus = 15000;  // ms a status-bar notice stays

  TConfigOnline FConfigGravada;  // the settings page as last loaded or saved
  std::shared_ptr<TFrontEndGui> FFrontEnd;
  std::shared_ptr<iSincronizacaoObservador> FObservador;
  TContagem* FContagem;
  TBandejaMenu* FBandeja;
  TExecucaoMenu* FExecucao;
  TExecucaoMenu* FVerificacao;  // the start's connection check: no activity, but the exit waits for it
  TEvEnvioMigracao FEnvioMigracao;
  bool FComandosDaRodadaAtivos = true;
  bool FControlesDesativados = false;  // a page that stops the countdown is open (FStateTimer holds its state)
  bool FDesligadoNaRodada = false;     // the run under way switched automatic synchronization off
  QString FMotivoDesligado;
  TEsperaValidacao FEspera;
  QDateTime FProximaTentativa;
  bool FEnviando = false;
  bool FEnvioCancelado = false;  // "Cancelar envio" was pressed during the send under way
  int FOperacoesConta = 0;
  bool FEncerrando = false;
  bool FEncerramentoForcado = false;
  int FLimiteEncerramentoMs = 30000;
  qint64 FEsperaEncerramentoMs = 0;  // time waited for the clean stop, boxes excluded
  QElapsedTimer FUltimaVerificacao;
  QTimer* FVigiaEncerramento;
  QTimer* FVigiaSaude;
  QDateTime FInicioAtividade;  // when the run or send under way started (TRelogio)
};

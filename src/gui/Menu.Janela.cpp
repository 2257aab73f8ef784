// The window itself: its widgets and their wiring, the start (FormCreate), placement, the close box, the
// page switches and the ribbon's commands' state. What each command does lives beside it: the settings
// page (Menu.Janela.Configuracao), the database connection (Menu.Janela.Banco), the tray's state and the
// notice (Menu.Janela.Saude), the countdown (Menu.Janela.Contagem), the runs (Menu.Janela.Rodada), the
// device operations (Menu.Janela.Dispositivo), the migration send (Menu.Janela.Envio) and the exit
// (Menu.Janela.Encerramento).
#include "Menu.Janela.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include "Atividade.Vaga.h"
#include "FrontEnd.Gui.h"
#include "Menu.Banco.h"
#include "Menu.Bandeja.h"
#include "Menu.Clicavel.h"
#include "Menu.Configuracao.h"
#include "Menu.Conta.h"
#include "Menu.Contagem.h"
#include "Menu.Estilo.h"
#include "Menu.Execucao.h"
#include "Menu.Faixa.h"
#include "Menu.Geral.h"
#include "Menu.Migracao.h"
#include "Menu.Observador.h"
#include "Util.Excecao.h"
#include "Util.System.h"

namespace {
const QString kCaption = QStringLiteral(":: Monitor ZELPO Online ::");
const QString kOcupado =
    QStringLiteral("Uma sincronização ou migração já está em andamento: aguarde o término, nada foi iniciado.");
constexpr int kLarguraJanela = 680;
constexpr int kVigiaSaudeMs = 30000;  // how often the tray's state is read again when nothing happens
}  // namespace

TfrmMenu::TfrmMenu(std::shared_ptr<TFrontEndGui> aFrontEnd, QWidget* aPai)
    : QMainWindow(aPai), FFrontEnd(std::move(aFrontEnd)) {
  setObjectName(QStringLiteral("frmMenu"));
  DoSetEnvioMigracao(nullptr);
  setWindowTitle(kCaption);
  setWindowIcon(TBandejaMenu::Icone());
  setStyleSheet(Estilo::FolhaJanela());

  auto* central = new QWidget(this);
  auto* coluna = new QVBoxLayout(central);
  coluna->setContentsMargins(0, 0, 0, 0);
  coluna->setSpacing(0);
  rbMenu = new TFaixaMenu(central);
  coluna->addWidget(rbMenu);

  // A stack rather than a tab control: the pages have no headers and are switched by commands only.
  pcPrincipal = new QStackedWidget(central);
  pcPrincipal->setObjectName(QStringLiteral("pcPrincipal"));
  tsAbaGeral = new TPaginaGeral(pcPrincipal);
  tsAbaConfiguracao = new TPaginaConfiguracao(pcPrincipal);
  tsMigracao = new TPaginaMigracao(pcPrincipal);
  pcPrincipal->addWidget(tsAbaGeral);
  pcPrincipal->addWidget(tsAbaConfiguracao);
  pcPrincipal->addWidget(tsMigracao);
  coluna->addWidget(pcPrincipal, 1);
  setCentralWidget(central);

  statusBar()->setObjectName(QStringLiteral("sbStatus"));
  statusBar()->setSizeGripEnabled(false);

  FContagem = new TContagem(tsAbaGeral->lblTempo, this);
  FBandeja = new TBandejaMenu(this);
  FExecucao = new TExecucaoMenu(this);
  FVerificacao = new TExecucaoMenu(this);
  FVigiaEncerramento = new QTimer(this);
  FVigiaEncerramento->setInterval(50);
  connect(FVigiaEncerramento, &QTimer::timeout, this, &TfrmMenu::DoVerificarEncerramento);
  FVigiaSaude = new QTimer(this);
  FVigiaSaude->setInterval(kVigiaSaudeMs);
  connect(FVigiaSaude, &QTimer::timeout, this, &TfrmMenu::DoAtualizarSaude);
  FVigiaSaude->start();
  FObservador = std::make_shared<TObservadorMenu>(this);
  FFrontEnd->DoVincular(tsAbaGeral->mmLog, tsAbaGeral->lblPorTabela, tsAbaGeral->pbTabela, tsMigracao->lblStatusExport);

  connect(rbMenu->btnMenuSincronizacaoGeral, &QToolButton::clicked, this, &TfrmMenu::btnMenuSincronizacaoGeralClick);
  connect(rbMenu->btnMenuLojaToServidor, &QToolButton::clicked, this, &TfrmMenu::btnMenuLojaToServidorClick);
  connect(rbMenu->btnMenuServidorToLoja, &QToolButton::clicked, this, &TfrmMenu::btnMenuServidorToLojaClick);
  connect(rbMenu->btnMenuConfiguracao, &QToolButton::clicked, this, &TfrmMenu::btnMenuConfiguracaoClick);
  connect(rbMenu->btnMenuMigracao, &QToolButton::clicked, this, &TfrmMenu::btnMenuMigracaoClick);
  connect(rbMenu->btnMenuAtualizacao, &QToolButton::clicked, this, &TfrmMenu::btnMenuAtualizacaoClick);
  connect(rbMenu->btnMenuSair, &QToolButton::clicked, this, &TfrmMenu::btnMenuSairClick);
  connect(tsAbaGeral->lblTempo, &TRotuloClicavel::Clicado, this, &TfrmMenu::lblTempoClick);
  connect(tsAbaConfiguracao->imgVoltar, &TRotuloClicavel::Clicado, this, &TfrmMenu::imgVoltarClick);
  connect(tsAbaConfiguracao->lblGravarConfig, &TRotuloClicavel::Clicado, this, &TfrmMenu::lblGravarConfigClick);
  connect(tsAbaConfiguracao->btnCadastrarDispositivo, &QPushButton::clicked, this,
          &TfrmMenu::btnCadastrarDispositivoClick);
  connect(tsAbaConfiguracao->btnValidarPareamento, &QPushButton::clicked, this, &TfrmMenu::btnValidarPareamentoClick);
  connect(tsAbaConfiguracao->gbBanco->btnTestarConexao, &QPushButton::clicked, this, &TfrmMenu::btnTestarConexaoClick);
  connect(tsAbaConfiguracao->btnDiagnostico, &QPushButton::clicked, this, &TfrmMenu::btnDiagnosticoClick);
  connect(tsMigracao->sImage6, &TRotuloClicavel::Clicado, this, &TfrmMenu::sImage6Click);
  connect(tsMigracao, &TPaginaMigracao::EnviarSolicitado, this, &TfrmMenu::AdvGlowButton1Click);
  connect(FContagem, &TContagem::Zerou, this, &TfrmMenu::DoAoZerar);
  connect(FBandeja, &TBandejaMenu::AbrirSolicitado, this, &TfrmMenu::DoMostrarJanela);
  connect(FBandeja, &TBandejaMenu::FecharSolicitado, this, &TfrmMenu::F1Click);

  FormCreate();
}

TfrmMenu::~TfrmMenu() {
  // A worker still running would call back into widgets that are about to go: it is stopped first.
  FExecucao->DoAguardar([] { TVagaAtividade::DoCancelarEmAndamento(); });
  FVerificacao->DoAguardar();
  DoAguardarOperacoesConta();
  FFrontEnd->DoVincular(nullptr, nullptr, nullptr, nullptr);
}

void TfrmMenu::FormCreate() {
  doOcultarAbas();
  DoLeConfig();
  DoMostrarPagina(tsAbaGeral);
  // Only the settings are read here; the database is reached on the worker (the run connects by itself).
  DoConectarBanco();
  DoReiniciarContagem();
  if (tsAbaConfiguracao->ckbIniciarAutomatico->isChecked()) {
    btnMenuSincronizacaoGeralClick();
    DoAtivaTimer();
  } else {
    DoDesativaTimer();
    // Without [CONEXAO] the default connection would only bring a raw socket error: the notice says it.
    if (TGrupoBanco::IsConfigurado()) DoVerificarConexaoInicial();
  }
  // (The notice was written by switching the countdown on or off.)
  DoAtualizarSaude();
  setWindowTitle(windowTitle() + QStringLiteral(" [") + TUtilSystem::ToVersaoExecutavel() + QStringLiteral("]"));
}

void TfrmMenu::DoIniciarNaBandeja() {
  if (TBandejaMenu::IsDisponivel())
    FBandeja->DoMostrar();
  else
    DoMostrarJanela();
}

void TfrmMenu::doOcultarAbas() {
  // The stack has no tab headers at all; only the ribbon shows one ("MENU").
}

void TfrmMenu::DoMostrarErro(const std::exception& e) {
  FFrontEnd->MostrarErro(QStringLiteral("ERRO: ") + ToMensagem(e));
}

void TfrmMenu::closeEvent(QCloseEvent* aEvento) {
  // Once the exit was confirmed nothing holds the window: Qt's own quit (which closes every window
  // first and gives up when one refuses) must never be stopped here.
  if (FEncerrando) {
    aEvento->accept();
    return;
  }
  aEvento->ignore();
  if (TBandejaMenu::IsDisponivel()) {
    hide();
  } else {
    // Without a tray a hidden window could never be opened again: closing asks to end the program.
    F1Click();
  }
}

void TfrmMenu::showEvent(QShowEvent* aEvento) {
  QMainWindow::showEvent(aEvento);
  DoPosicionarNaTela();
  // A window manager frames the window a moment after it is mapped: placed again once the frame is known
  // (for a second at most; without a window manager there is no frame).
  DoPosicionarQuandoEmoldurada(20);
}

void TfrmMenu::DoPosicionarQuandoEmoldurada(int aTentativas) {
  QTimer::singleShot(50, this, [this, aTentativas] {
    if (windowHandle() && !windowHandle()->frameMargins().isNull()) {
      DoPosicionarNaTela();
      return;
    }
    if (aTentativas > 1) DoPosicionarQuandoEmoldurada(aTentativas - 1);
  });
}

void TfrmMenu::DoPosicionarNaTela() {
  // Against the right edge of the work area, 10 pixels from its top, the frame (title bar, borders)
  // included: setGeometry places the inside, so without the frame the title bar would sit above the
  // work area, half off a small screen.
  const QRect area = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
  const QMargins moldura = windowHandle() ? windowHandle()->frameMargins() : QMargins();
  const int largura = qMin(kLarguraJanela, area.width() - moldura.left() - moldura.right());
  const int altura = area.height() - 10 - moldura.top() - moldura.bottom();
  setGeometry(area.x() + area.width() - moldura.right() - largura, area.y() + 10 + moldura.top(), largura, altura);
}

void TfrmMenu::DoMostrarJanela() {
  show();
  setWindowState(windowState() & ~Qt::WindowMinimized);
  raise();
  activateWindow();
}

void TfrmMenu::DoMostrarPagina(QWidget* aPagina) {
  pcPrincipal->setCurrentWidget(aPagina);
}

void TfrmMenu::DoAvisarOcupado() {
  statusBar()->showMessage(kOcupado, kTempoStatus);
}

void TfrmMenu::btnMenuConfiguracaoClick() {
  DoMostrarPagina(tsAbaConfiguracao);
  DoDesativaControles();
}

void TfrmMenu::btnMenuMigracaoClick() {
  DoMostrarPagina(tsMigracao);
  DoDesativaControles();
}

void TfrmMenu::imgVoltarClick() {
  if (!DoConfirmarSaidaConfiguracao()) return;
  DoMostrarPagina(tsAbaGeral);
  DoAtivaControles();
}

void TfrmMenu::sImage6Click() {
  DoMostrarPagina(tsAbaGeral);
  DoAtivaControles();
}

void TfrmMenu::DoSetComandosDaRodada(bool aAtivos) {
  FComandosDaRodadaAtivos = aAtivos;
  DoAtualizarComandos();
}

void TfrmMenu::DoAtualizarComandos() {
  // The synchronization commands serve the general page only; a run keeps them (and the update and
  // exit commands) off from its validation to its end, and a migration send keeps them off as well.
  const bool sincronizar = FComandosDaRodadaAtivos && !FEnviando && pcPrincipal->currentWidget() == tsAbaGeral;
  rbMenu->btnMenuSincronizacaoGeral->setEnabled(sincronizar);
  rbMenu->btnMenuLojaToServidor->setEnabled(sincronizar);
  rbMenu->btnMenuServidorToLoja->setEnabled(sincronizar);
  rbMenu->btnMenuAtualizacao->setEnabled(FComandosDaRodadaAtivos && !FEnviando);
  rbMenu->btnMenuSair->setEnabled(FComandosDaRodadaAtivos && !FEnviando);
}

bool TfrmMenu::IsAtividadeEmAndamento() const {
  return FExecucao->IsOcupado() || TVagaAtividade::IsEmAndamento();
}

std::shared_ptr<iContaConfiguracao> TfrmMenu::ToConta() const {
  return TContaConfiguracaoTela::New(tsAbaConfiguracao->edtToken->text(), tsAbaConfiguracao->edtIdentificacao->text());
}

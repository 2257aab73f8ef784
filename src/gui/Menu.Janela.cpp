#include "Menu.Janela.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

#include "Atividade.Vaga.h"
#include "Atualizacao.Monitor.h"
#include "Conexao.Base.h"
#include "Conexao.Factory.h"
#include "Conexao.Interfaces.h"
#include "Conexao.Tipos.h"
#include "Configuracao.Chaves.h"
#include "Conta.Configuracao.h"
#include "Conta.Online.h"
#include "FrontEnd.Gui.h"
#include "Menu.Banco.h"
#include "Menu.Bandeja.h"
#include "Menu.Clicavel.h"
#include "Menu.Configuracao.h"
#include "Menu.Conta.h"
#include "Menu.Contagem.h"
#include "Menu.Diagnostico.h"
#include "Menu.Estilo.h"
#include "Menu.Execucao.h"
#include "Menu.Faixa.h"
#include "Menu.Geral.h"
#include "Menu.Migracao.h"
#include "Menu.Observador.h"
#include "Migracao.Execucao.h"
#include "Saude.Estado.h"
#include "Sistema.Formulario.Aguarde.h"
#include "Util.Excecao.h"
#include "Util.Ini.h"
#include "Util.Plataforma.h"
#include "Util.Relogio.h"
#include "Util.System.h"

namespace {
const QString kCaption = QStringLiteral(":: Monitor ZELPO Online ::");
const QString kOcupado =
    QStringLiteral("Uma sincronização ou migração já está em andamento: aguarde o término, nada foi iniciado.");
constexpr int kLarguraJanela = 680;
constexpr int kTempoStatus = 15000;  // ms a status-bar notice stays

constexpr int kAvisoEncerramentoMs = 2000;  // how long the wait band says the run is still stopping
constexpr int kVigiaSaudeMs = 30000;        // how often the tray's state is read again when nothing happens

// The tray's colour for the verdict on status.json.
TEstadoBandeja ToEstadoBandeja(TSituacaoSaude aSituacao) {
  switch (aSituacao) {
    case TSituacaoSaude::Saudavel:
      return TEstadoBandeja::Verde;
    case TSituacaoSaude::Degradada:
      return TEstadoBandeja::Ambar;
    case TSituacaoSaude::Falhando:
      return TEstadoBandeja::Vermelho;
    case TSituacaoSaude::Desconhecida:
      break;
  }
  return TEstadoBandeja::Neutro;
}

// What every register of a send needs, checked once before the list starts, as zelpo-sync migrar does:
// the platform's address, the device hash, the internet and the platform itself reachable. Without them
// every ticked register would fail the same way, one box each. Empty when the send may start.
QString ToRecusaEnvio(const std::shared_ptr<iContaConfiguracao>& aConta) {
  QString url;
  try {
    url = TUtilPlataforma::ToUrlBase();
  } catch (const std::exception& e) {
    return QStringLiteral("ERRO: ") + ToMensagem(e);
  }
  if (aConta->ToHash().trimmed().isEmpty())
    return QStringLiteral("ERRO: Os parâmetros obrigatórios não foram configurados ! (HASH)");
  if (!TUtilSystem::IsPossuiConexaoInternet(TUtilSystem::ToUrlInternet()))
    return QStringLiteral("ERRO: Sem conexão com a Internet !");
  if (!TUtilSystem::IsPossuiConexaoInternet(url))
    return QStringLiteral("ERRO: Não foi possível acessar a plataforma ZELPO Online (%1). Nada foi enviado.").arg(url);
  return {};
}

// The send of the migration list: the ticked registers by their names, one exporter, in the list's order.
TResultadoMigracao DoEnviarMigracao(std::shared_ptr<iConexao> aConexao, std::shared_ptr<iContaConfiguracao> aConta,
                                    const QStringList& aRegistros) {
  if (!aRegistros.isEmpty()) {
    if (const QString recusa = ToRecusaEnvio(aConta); !recusa.isEmpty()) {
      TFrontEnd::Atual()->MostrarErro(recusa);
      return {TFimMigracao::Interrompida, recusa, {}, 1};
    }
  }
  QSet<TEntradaMigracao> marcados;
  for (const auto& item : TMigracao::Itens())
    if (aRegistros.contains(item.NomeCli)) marcados.insert(item.Id);
  return TMigracao(std::move(aConexao), std::move(aConta)).DoExecutar(marcados);
}

}  // namespace

TfrmMenu::TfrmMenu(std::shared_ptr<TFrontEndGui> aFrontEnd, QWidget* aPai)
    : QMainWindow(aPai), FFrontEnd(std::move(aFrontEnd)), FEnvioMigracao(DoEnviarMigracao) {
  setObjectName(QStringLiteral("frmMenu"));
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
  DoAtualizarAviso();
  DoAtualizarSaude();
  setWindowTitle(windowTitle() + QStringLiteral(" [") + TUtilSystem::ToVersaoExecutavel() + QStringLiteral("]"));
}

void TfrmMenu::DoSetEnvioMigracao(TEvEnvioMigracao aEnvio) {
  FEnvioMigracao = aEnvio ? std::move(aEnvio) : DoEnviarMigracao;
}

void TfrmMenu::DoIniciarNaBandeja() {
  if (TBandejaMenu::IsDisponivel())
    FBandeja->DoMostrar();
  else
    DoMostrarJanela();
}

// --- Settings, connection, countdown -----------------------------------------------------------------

void TfrmMenu::doOcultarAbas() {
  // The stack has no tab headers at all; only the ribbon shows one ("MENU").
}

void TfrmMenu::DoMostrarErro(const std::exception& e) {
  FFrontEnd->MostrarErro(QStringLiteral("ERRO: ") + ToMensagem(e));
}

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

void TfrmMenu::DoAtualizarSaude() {
  TEstadoBandeja estado = TEstadoBandeja::Azul;
  QString linha;
  if (FEnviando) {
    linha = QStringLiteral("Envio dos dados locais em andamento desde %1").arg(FInicioAtividade.toString("hh:mm"));
  } else if (IsAtividadeEmAndamento()) {
    linha = QStringLiteral("Sincronização em andamento desde %1").arg(FInicioAtividade.toString("hh:mm"));
  } else {
    const TDiagnosticoSaude diagnostico = TEstadoSaude::ToDiagnosticoAtual(TEstadoSaude::Ler());
    estado = ToEstadoBandeja(diagnostico.Situacao);
    linha = diagnostico.Motivo;
    if (!linha.isEmpty()) linha[0] = linha[0].toUpper();
  }
  FBandeja->DoMostrarEstado(estado, linha);
  tsAbaGeral->DoMostrarSaude(TBandejaMenu::ToImagem(estado, 16), linha);
}

void TfrmMenu::DoAtualizarAviso() {
  const QString arquivo = QDir::toNativeSeparators(TUtilIni::ToCaminhoArquivo());
  QStringList linhas;
  if (!QFileInfo::exists(TUtilIni::ToCaminhoArquivo()))
    linhas << QStringLiteral("Nenhum Config.ini em %1.").arg(arquivo);
  else if (!TGrupoBanco::IsConfigurado())
    linhas << QStringLiteral("O Config.ini (%1) não tem a seção [CONEXAO].").arg(arquivo);
  if (!TGrupoBanco::IsConfigurado())
    linhas << QStringLiteral("Informe o banco de dados da loja em \" Configurações\" > \"Banco de dados da loja\".");
  if (tsAbaConfiguracao->edtToken->text().trimmed().isEmpty())
    linhas << QStringLiteral(
        "Falta o Hash do Dispositivo (HASH): cadastre e pareie o dispositivo em "
        "\" Configurações\".");
  tsAbaGeral->lblAviso->setText(linhas.join(QLatin1Char('\n')));
  tsAbaGeral->lblAviso->setVisible(!linhas.isEmpty());
}

void TfrmMenu::btnDiagnosticoClick() {
  // Window-modal without a loop of its own: the window keeps painting while the checks run on a worker,
  // and the click returns at once.
  auto* dialogo = new TDialogoDiagnostico(FFrontEnd, this);
  dialogo->open();
}

void TfrmMenu::btnTestarConexaoClick() {
  if (FVerificacao->IsOcupado()) return;
  std::shared_ptr<iConexao> conexao;
  try {
    conexao = tsAbaConfiguracao->gbBanco->ToConexao();
  } catch (const std::exception& e) {
    DoMostrarErro(e);
    return;
  }
  QPushButton* botao = tsAbaConfiguracao->gbBanco->btnTestarConexao;
  botao->setEnabled(false);
  statusBar()->showMessage(QStringLiteral("Testando a conexão com o banco de dados da loja ..."));
  QPointer<TfrmMenu> janela(this);
  FVerificacao->DoIniciar(
      [conexao] {
        try {
          conexao->Conectar();
          conexao->Desconectar();
        } catch (const std::exception& e) {
          TFrontEnd::Atual()->MostrarErro(QStringLiteral("ERRO: ") + ToFalhaConexao(conexao) + QStringLiteral("\n\n") +
                                          ToMensagem(e));
          return;
        }
        TFrontEnd::Atual()->MostrarInformacao(
            QStringLiteral("Conexão com o banco de dados da loja (%1) estabelecida.").arg(ToDescricaoBanco(conexao)));
      },
      [janela, botao] {
        if (!janela) return;
        botao->setEnabled(true);
        janela->statusBar()->clearMessage();
      });
}

void TfrmMenu::DoConectarBanco() {
  // Builds the connection from the settings (a kind, engine or password it cannot use is said at once);
  // the database server itself is reached on the worker, never on this thread.
  try {
    if (!FConexao) FConexao = TFactoryConexao::New();
  } catch (const std::exception& e) {
    DoMostrarErro(e);
  }
}

void TfrmMenu::DoVerificarConexaoInicial() {
  if (!FConexao) return;
  auto conexao = FConexao;
  FVerificacao->DoIniciar([conexao] {
    try {
      conexao->Conectar();
    } catch (const std::exception& e) {
      TFrontEnd::Atual()->MostrarErro(QStringLiteral("ERRO: ") + ToFalhaConexao(conexao) + QStringLiteral("\n\n") +
                                      ToMensagem(e));
    }
  });
}

QString TfrmMenu::ToFalhaConexao(const std::shared_ptr<iConexao>& aConexao) {
  return QStringLiteral("Não foi possível conectar ao banco de dados da loja (%1).").arg(ToDescricaoBanco(aConexao));
}

QString TfrmMenu::ToDescricaoBanco(const std::shared_ptr<iConexao>& aConexao) {
  QString onde;
  if (auto* base = dynamic_cast<TConexaoBase*>(aConexao.get())) {
    if (aConexao->ToTipoBanco() == tbSQLite) {
      onde = base->ToDatabase();
    } else {
      const QString porta = base->ToPorta().isEmpty() || base->ToPorta() == QLatin1String("0")
                                ? TConexaoBase::ToPortaPadrao(aConexao->ToTipoBanco())
                                : base->ToPorta();
      onde = (base->ToServer().isEmpty() ? QStringLiteral("localhost") : base->ToServer()) +
             (porta.isEmpty() ? QString() : QLatin1Char(':') + porta);
    }
  }
  const QString banco = aConexao ? TGrupoBanco::ToNomeBanco(aConexao->ToTipoBanco()) : QStringLiteral("banco");
  return onde.isEmpty() ? banco : banco + QStringLiteral(" em ") + onde;
}

void TfrmMenu::DoDesconectarBanco() {
  try {
    if (FConexao) FConexao->Desconectar();
  } catch (const std::exception& e) {
    DoMostrarErro(e);
  }
}

QString TfrmMenu::ToIntervaloSincronizacao() const {
  return TConfiguracaoOnline::ToIntervaloSincronizacao(tsAbaConfiguracao->edtIntervalo->value());
}

void TfrmMenu::DoReiniciarContagem() {
  FContagem->DoDefinir(tsAbaConfiguracao->edtIntervalo->value() * 60);
}

void TfrmMenu::DoAtivaTimer() {
  FContagem->DoAtivaTimer();
}

void TfrmMenu::DoDesativaTimer() {
  FContagem->DoDesativaTimer();
}

void TfrmMenu::DoDesativaControles() {
  FStateTimer = FContagem->IsAtivo();
  DoDesativaTimer();
  DoAtualizarComandos();
}

void TfrmMenu::DoAtivaControles() {
  DoAtualizarComandos();
  if (FStateTimer) DoAtivaTimer();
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

TDirecaoSincronizacao TfrmMenu::ToDirecaoSincronizacao() const {
  return ::ToDirecaoSincronizacao(tsAbaConfiguracao->ckbEnviarDados->isChecked(),
                                  tsAbaConfiguracao->ckbReceberDados->isChecked());
}

bool TfrmMenu::IsAtividadeEmAndamento() const {
  return FExecucao->IsOcupado() || TVagaAtividade::IsEmAndamento();
}

std::shared_ptr<iContaConfiguracao> TfrmMenu::ToConta() const {
  return TContaConfiguracaoTela::New(tsAbaConfiguracao->edtToken->text(), tsAbaConfiguracao->edtIdentificacao->text());
}

// --- Window, tray, pages ----------------------------------------------------------------------------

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
  // Against the right edge of the work area, 10 pixels from its top.
  const QRect area = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
  const int altura = area.height() - 10;
  setGeometry(area.x() + area.width() - kLarguraJanela, area.y() + area.height() - altura, kLarguraJanela, altura);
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

void TfrmMenu::F1Click() {
  if (FEncerrando) return;
  if (!FFrontEnd->Confirmar(QStringLiteral("Deseja mesmo encerrar o monitor de sincronização ?"))) return;
  DoEncerrar();
}

bool TfrmMenu::IsVerificandoConexao() const {
  return FVerificacao->IsOcupado();
}

bool TfrmMenu::IsTrabalhoEmAndamento() const {
  return FExecucao->IsOcupado() || FOperacoesConta > 0;
}

void TfrmMenu::DoEncerrar() {
  if (FEncerrando) return;
  FEncerrando = true;
  FContagem->DoParar();
  // The start's connection check has nothing to keep consistent: a server that does not answer never
  // holds the exit (main ends the process without waiting for it).
  if (FVerificacao->IsOcupado()) FEncerramentoForcado = true;
  if (!IsTrabalhoEmAndamento()) {
    emit EncerramentoSolicitado();
    return;
  }
  // The run or send under way is cancelled (its request in flight aborted) and ends cleanly before the
  // program does: what it wrote is committed, nothing more is confirmed, the folder's lock is released.
  // Nothing waits here in a loop of its own: a box the worker has open (an error shown before the
  // person chose "&Fechar") keeps its own loop and its answer, and the worker then sees the
  // cancellation. The watch below cancels again (a worker that had not taken its slot yet) and ends the
  // program once the work has stopped, or after the limit.
  TfrmAguarde::AguardeProcessamento(QStringLiteral("Encerrando o monitor ..."));
  TVagaAtividade::DoCancelarEmAndamento();
  FEsperaEncerramentoMs = 0;
  FUltimaVerificacao.start();
  FVigiaEncerramento->start();
}

void TfrmMenu::DoVerificarEncerramento() {
  if (!IsTrabalhoEmAndamento()) {
    FVigiaEncerramento->stop();
    TfrmAguarde::Fechar();
    emit EncerramentoSolicitado();
    return;
  }
  TVagaAtividade::DoCancelarEmAndamento();
  const qint64 passo = FUltimaVerificacao.restart();
  if (QApplication::activeModalWidget()) return;  // the person's box: its time does not count
  FEsperaEncerramentoMs += passo;
  if (FEsperaEncerramentoMs < FLimiteEncerramentoMs) return;
  // One transaction per register keeps the store consistent whatever point the run has reached: the
  // program ends without it; the next run receives again whatever was not confirmed.
  FVigiaEncerramento->stop();
  FEncerramentoForcado = true;
  const QString aviso =
      QStringLiteral("A sincronização ainda está sendo interrompida: o monitor será encerrado assim mesmo.");
  qWarning("%s", qUtf8Printable(aviso));
  TfrmAguarde::AguardeProcessamento(aviso);
  QTimer::singleShot(kAvisoEncerramentoMs, this, [this] {
    TfrmAguarde::Fechar();
    emit EncerramentoSolicitado();
  });
}

void TfrmMenu::DoAguardarOperacoesConta() {
  // A device request ends within its time-out; its box may still be waiting for an answer.
  while (FOperacoesConta > 0) {
    QEventLoop laco;
    QTimer::singleShot(20, &laco, &QEventLoop::quit);
    laco.exec(QEventLoop::ExcludeUserInputEvents);
  }
}

void TfrmMenu::btnMenuSairClick() {
  F1Click();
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
  DoMostrarPagina(tsAbaGeral);
  DoAtivaControles();
}

void TfrmMenu::sImage6Click() {
  DoMostrarPagina(tsAbaGeral);
  DoAtivaControles();
}

void TfrmMenu::lblGravarConfigClick() {
  if (!DoGravaConfig()) return;  // the box said why; the page stays with what was typed
  DoMostrarPagina(tsAbaGeral);
  // A stopped countdown shows the interval just saved at once; a running one goes on.
  if (!FStateTimer) DoReiniciarContagem();
  DoAtivaControles();
}

void TfrmMenu::lblTempoClick() {
  if (FContagem->IsAtivo())
    DoDesativaTimer();
  else
    DoAtivaTimer();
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

// --- Runs ---------------------------------------------------------------------------------------------

void TfrmMenu::DoIniciarRodada(const std::function<TResultadoSincronizacao(TSincronizacao&)>& aRodada) {
  if (FEncerrando) return;
  if (IsAtividadeEmAndamento()) {
    DoAvisarOcupado();
    return;
  }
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

// --- Device operations and the migration send ---------------------------------------------------------

void TfrmMenu::DoOperacaoDispositivo(const QString& aMensagem, void (TContaOnline::*aOperacao)()) {
  auto conexao = FConexao;
  auto conta = ToConta();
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
  try {
    if (TContaConfiguracaoIni::New()->ToHash() == aHash) return;
    TConfiguracaoChaves::DoGravar(
        TConfiguracaoChaves::ToValores(TConfiguracaoChaves::SecaoOnline, {{QStringLiteral("HASH"), aHash}}));
  } catch (const std::exception& e) {
    DoMostrarErro(e);
    return;
  }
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

void TfrmMenu::AdvGlowButton1Click() {
  if (FEnviando) {
    // "Cancelar envio": stops between rows and during a request, as zelpo-sync's SIGINT does.
    TVagaAtividade::DoCancelarEmAndamento();
    FEnvioCancelado = true;
    statusBar()->showMessage(QStringLiteral("Cancelando o envio ..."), kTempoStatus);
    return;
  }
  if (IsAtividadeEmAndamento() || FEncerrando) {
    DoAvisarOcupado();
    return;
  }
  // Without a connection nothing can be read: the same box as the run commands, and no send.
  if (!FConexao) {
    DoConectarBanco();
    if (!FConexao) return;
  }
  auto conexao = FConexao;
  auto conta = ToConta();
  auto envio = FEnvioMigracao;
  const QStringList registros = tsMigracao->ToRegistros();
  QPointer<TfrmMenu> janela(this);
  FEnviando = true;
  FEnvioCancelado = false;
  tsMigracao->lblStatusExport->clear();  // no line of the previous send under this one
  tsMigracao->lblErrosExport->clear();
  tsMigracao->DoSetEnviando(true);
  DoAtualizarComandos();
  FInicioAtividade = TRelogio::Agora();
  // Written by the worker, read by the end's handler on this thread once the worker has returned.
  auto linhaErros = std::make_shared<QString>();
  FExecucao->DoIniciar(
      [envio, conexao, conta, registros, janela, linhaErros] {
        const TResultadoMigracao resultado = envio(conexao, conta, registros);
        *linhaErros = resultado.ToLinhaErros();
        // Another process (zelpo-sync in the same folder) may hold the activity.
        if (resultado.Fim == TFimMigracao::EmAndamento)
          TFrontEndGui::DoNaTela([janela] {
            if (janela) janela->DoAvisarOcupado();
          });
      },
      [janela, linhaErros] {
        if (!janela) return;
        janela->FEnviando = false;
        janela->tsMigracao->DoSetEnviando(false);
        janela->DoAtualizarComandos();
        // Under "Finalizado !" (the status line keeps its text): which registers the platform refused.
        janela->tsMigracao->lblErrosExport->setText(*linhaErros);
        if (janela->FEnvioCancelado) {
          janela->tsMigracao->lblStatusExport->setText(QStringLiteral("Envio cancelado."));
          janela->statusBar()->clearMessage();
        }
        janela->DoAtualizarSaude();
      });
  DoAtualizarSaude();
}

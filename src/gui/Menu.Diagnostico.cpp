/*
 * Runs the checks on a worker thread as soon as the dialog is built, then lets the user copy the
 * result or write it to a support bundle. Worker and dialog share no widget: each check arrives as
 * a queued call, and the whole result passes through a shared object that the end callback copies
 * into FResultado. FExecucao takes one piece of work at a time, so the buttons that need a result
 * stay disabled until it ends. A dialog closed during work is only hidden, and the end callback
 * then deletes it.
 */
#include "Menu.Diagnostico.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "Diagnostico.Pacote.h"
#include "FrontEnd.Gui.h"
#include "Menu.Estilo.h"
#include "Menu.Execucao.h"
#include "Util.Caminhos.h"
#include "Util.Cancelamento.h"
#include "Util.Relogio.h"
#include "Util.System.h"

namespace {
QColor ToCor(TSituacaoVerificacao aSituacao) {
  switch (aSituacao) {
    case TSituacaoVerificacao::Ok:
      return QColor(0, 128, 0);
    case TSituacaoVerificacao::Aviso:
      return QColor(176, 104, 0);
    case TSituacaoVerificacao::Falha:
      return Estilo::VERMELHO;
    // A skipped check leaves the switch and gets the neutral gray below.
    case TSituacaoVerificacao::Pulada:
      break;
  }
  return QColor(Qt::gray);
}

// Returns the same pointer with its own type, so a widget is created, named and stored in one
// statement.
template <typename T>
T* Nomeado(T* aWidget, const char* aNome) {
  aWidget->setObjectName(QString::fromLatin1(aNome));
  return aWidget;
}
}  // namespace

TDialogoDiagnostico::TDialogoDiagnostico(std::shared_ptr<TFrontEndGui> aFrontEnd, QWidget* aPai)
    : QDialog(aPai),
      FFrontEnd(std::move(aFrontEnd)),
      FCancelamento(TCancelamento::New()),
      FExecucao(new TExecucaoMenu(this)) {
  setObjectName(QStringLiteral("dlgDiagnostico"));
  setWindowTitle(QStringLiteral("Diagnóstico"));
  resize(660, 380);
  auto* coluna = new QVBoxLayout(this);
  auto* nota = new QLabel(
      QStringLiteral("Verifica o que a sincronização precisa, com as configurações gravadas no Config.ini."), this);
  nota->setWordWrap(true);
  coluna->addWidget(nota);
  lstDiagnostico = Nomeado(new QListWidget(this), "lstDiagnostico");
  lstDiagnostico->setWordWrap(true);
  lstDiagnostico->setSelectionMode(QAbstractItemView::NoSelection);
  lstDiagnostico->setFocusPolicy(Qt::NoFocus);
  coluna->addWidget(lstDiagnostico, 1);
  lblResultadoDiagnostico = Nomeado(new QLabel(this), "lblResultadoDiagnostico");
  lblResultadoDiagnostico->setWordWrap(true);
  coluna->addWidget(lblResultadoDiagnostico);

  auto* botoes = new QHBoxLayout;
  btnCopiarDiagnostico = Nomeado(new QPushButton(QStringLiteral("Copiar"), this), "btnCopiarDiagnostico");
  btnSalvarPacote = Nomeado(new QPushButton(QStringLiteral("Salvar pacote de suporte"), this), "btnSalvarPacote");
  btnFecharDiagnostico = Nomeado(new QPushButton(QStringLiteral("Fechar"), this), "btnFecharDiagnostico");
  botoes->addWidget(btnCopiarDiagnostico);
  botoes->addWidget(btnSalvarPacote);
  botoes->addStretch();
  botoes->addWidget(btnFecharDiagnostico);
  coluna->addLayout(botoes);

  connect(btnCopiarDiagnostico, &QPushButton::clicked, this, &TDialogoDiagnostico::DoCopiar);
  connect(btnSalvarPacote, &QPushButton::clicked, this, &TDialogoDiagnostico::DoSalvarPacote);
  connect(btnFecharDiagnostico, &QPushButton::clicked, this, &QDialog::reject);
  // Closed (by "Fechar", Esc or the close box): the work under way stops at its next step, and the dialog
  // goes once nothing runs for it any more, so a check waiting on the network never holds the window.
  connect(this, &QDialog::finished, this, [this] {
    FCancelamento->DoCancelar();
    // When idle, no end callback is left to delete the dialog, so it is done here. When busy, the
    // callback finds isHidden() true and does it, because the worker's lambdas still use this
    // object.
    if (!IsOcupado()) deleteLater();
  });
  // The end callback takes a hidden dialog for a closed one, so the caller must show the dialog
  // before control returns to the event loop.
  DoIniciar();
}

TDialogoDiagnostico::~TDialogoDiagnostico() {
  // Only reached with work under way when the window itself goes: its lines are posted, never waited for,
  // so waiting here cannot block the worker.
  FCancelamento->DoCancelar();
  // The wait belongs here, while FResultado and the other members still exist. As a child object,
  // FExecucao would otherwise be destroyed, and do its own waiting, only in a base-class
  // destructor.
  FExecucao->DoAguardar();
}

bool TDialogoDiagnostico::IsOcupado() const {
  return FExecucao->IsOcupado();
}

// "Fechar" is left out on purpose of this switch: it stays enabled, so the dialog can be closed
// during work.
void TDialogoDiagnostico::DoAtivarBotoes(bool aAtivos) {
  btnCopiarDiagnostico->setEnabled(aAtivos);
  btnSalvarPacote->setEnabled(aAtivos);
}

void TDialogoDiagnostico::DoIniciar() {
  DoAtivarBotoes(false);
  lblResultadoDiagnostico->setText(QStringLiteral("Verificando ..."));
  // Written by the worker and read by the end callback, which runs after the work has returned, so
  // no lock is needed. Both lambdas hold a reference, which keeps it alive until then.
  auto resultado = std::make_shared<TResultadoDiagnostico>();
  const auto cancelamento = FCancelamento;
  FExecucao->DoIniciar(
      [this, resultado, cancelamento] {
        *resultado = TDiagnostico::Executar(
            [this](const TVerificacao& aVerificacao) {
              // The check is captured by value because the reference may be gone when the queued
              // call runs. With the dialog as context, the call runs on its thread and is dropped
              // if the dialog is destroyed first.
              QMetaObject::invokeMethod(
                  this, [this, aVerificacao] { DoAdicionar(aVerificacao); }, Qt::QueuedConnection);
            },
            cancelamento);
      },
      [this, resultado] {
        FResultado = *resultado;
        if (isHidden()) {
          deleteLater();
          return;
        }
        // Skipped checks are not counted. Example: four Ok, one Aviso, one Falha and one Pulada
        // give 2.
        int naoAprovadas = 0;
        for (const TVerificacao& v : FResultado.Verificacoes)
          if (v.Situacao == TSituacaoVerificacao::Falha || v.Situacao == TSituacaoVerificacao::Aviso) ++naoAprovadas;
        lblResultadoDiagnostico->setText(
            FResultado.IsAprovado()
                ? QStringLiteral("Todas as verificações passaram.")
                : QStringLiteral("%1 verificação(ões) com falha ou aviso: veja o motivo em cada linha.")
                      .arg(naoAprovadas));
        Estilo::DoDefinirCorTexto(lblResultadoDiagnostico,
                                  FResultado.IsAprovado() ? ToCor(TSituacaoVerificacao::Ok) : Estilo::VERMELHO);
        DoAtivarBotoes(true);
      });
}

void TDialogoDiagnostico::DoAdicionar(const TVerificacao& aVerificacao) {
  auto* item = new QListWidgetItem(aVerificacao.ToLinha(), lstDiagnostico);
  item->setForeground(ToCor(aVerificacao.Situacao));
}

void TDialogoDiagnostico::DoCopiar() {
  // The text comes from FResultado, not from the list's rows; the button is enabled only once that
  // is filled.
  QApplication::clipboard()->setText(FResultado.ToTexto());
  lblResultadoDiagnostico->setText(lblResultadoDiagnostico->text() +
                                   QStringLiteral(" Copiado para a área de transferência."));
}

void TDialogoDiagnostico::DoSalvarPacote() {
  // Both values go in through one arg call, so a "%2" inside the computer name would not be taken
  // for a placeholder.
  const QString sugestao = TUtilCaminhos::Juntar(
      QDir::homePath(),
      QStringLiteral("suporte-MonitorZELPO-%1-%2.zip")
          .arg(TUtilSystem::ToNomeComputador(), TRelogio::Agora().toString(QStringLiteral("yyyyMMdd-HHmm"))));
  const QString arquivo = FFrontEnd->EscolherArquivoSalvar(QStringLiteral("Salvar pacote de suporte"), sugestao);
  // An empty name ends here, before the buttons or the verdict have been touched.
  if (arquivo.isEmpty()) return;
  DoAtivarBotoes(false);
  lblResultadoDiagnostico->setText(QStringLiteral("Gravando o pacote de suporte ..."));
  // Stays false when DoGravar throws: the executor catches the exception and the end callback
  // still runs, so this flag is how it learns of the failure.
  auto gravado = std::make_shared<bool>(false);
  // A copy for the worker, so that it never reads FResultado, which belongs to the user-interface
  // thread.
  const TResultadoDiagnostico resultado = FResultado;
  // The logs of two days may be many megabytes: written on the worker, the window free meanwhile. A failure
  // is shown by the worker's executor ("ERRO: ...").
  FExecucao->DoIniciar(
      [arquivo, resultado, gravado] {
        TPacoteSuporte::DoGravar(arquivo, resultado);
        *gravado = true;
      },
      [this, arquivo, gravado] {
        if (isHidden()) {
          deleteLater();
          return;
        }
        DoAtivarBotoes(true);
        const QString onde = QDir::toNativeSeparators(arquivo);
        lblResultadoDiagnostico->setText(*gravado ? QStringLiteral("Pacote de suporte gravado em %1.").arg(onde)
                                                  : QStringLiteral("O pacote de suporte não foi gravado."));
        // Only success gets a box here, since the executor has already reported a failure.
        if (*gravado)
          FFrontEnd->MostrarInformacao(
              QStringLiteral("Pacote de suporte gravado em %1.\r\n\r\nEnvie este arquivo ao suporte; ele não contém o "
                             "Hash, as senhas nem a chave de criptografia.")
                  .arg(onde));
      });
}

/*
 * Shows one shared banner while work is under way, with a ring of dots animated by a timer. The
 * AguardeProcessamento calls all go through DoMostrar, which creates the window if needed, places
 * it again, sets the text and pumps events so that it gets painted. The work then runs either on
 * the calling thread or on a pool worker, and Fechar hides the window without destroying it.
 * gAguarde holds the instance, and Liberar is what frees it.
 */
#include "Sistema.Formulario.Aguarde.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include "Menu.Estilo.h"
#include "Util.Excecao.h"
#include "Util.FrontEnd.h"

namespace {
// A QPointer clears itself when the window is deleted, so Criar after Liberar builds a new window
// instead of returning a dangling pointer.
QPointer<TfrmAguarde> gAguarde;
const QString kMensagemPadrao = QStringLiteral("Processando ...");
constexpr int kPontos = 12;
constexpr int kAltura = 120;
}  // namespace

TIndicadorAtividade::TIndicadorAtividade(QWidget* aPai) : QWidget(aPai), FTimer(new QTimer(this)) {
  setObjectName(QStringLiteral("aiIndicador"));
  setFixedSize(48, 48);
  FTimer->setInterval(80);
  connect(FTimer, &QTimer::timeout, this, [this] {
    // The step wraps from 11 to 0; at 80 ms a step, one full turn takes 960 ms.
    FPasso = (FPasso + 1) % kPontos;
    update();
  });
}

void TIndicadorAtividade::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(width() / 2.0, height() / 2.0);
  // The 5 pixel margin leaves room for the dots' own radius of 3.5: in a 48 pixel square the
  // centres lie 19 from the middle and the dots reach 22.5 of the 24 available.
  const qreal raio = qMin(width(), height()) / 2.0 - 5;
  p.setPen(Qt::NoPen);
  for (int i = 0; i < kPontos; ++i) {
    // Adding kPontos keeps the dividend from going negative. With FPasso 2, dot 11 gives (2 - 11 +
    // 12) % 12 = 3, three steps behind the brightest, and so an opacity of 1.0 - 0.8 * 3 / 12 =
    // 0.8.
    const int distancia = (FPasso - i + kPontos) % kPontos;  // 0: the brightest dot
    QColor cor = Estilo::BRANCO;
    cor.setAlphaF(1.0 - 0.8 * distancia / kPontos);
    p.setBrush(cor);
    // Each dot is rotated from the top of the ring by its own multiple of 30 degrees; without save
    // and restore the rotations would add up.
    p.save();
    p.rotate(360.0 * i / kPontos);
    p.drawEllipse(QPointF(0, -raio), 3.5, 3.5);
    p.restore();
  }
}

void TIndicadorAtividade::showEvent(QShowEvent*) {
  FTimer->start();
}

void TIndicadorAtividade::hideEvent(QHideEvent*) {
  FTimer->stop();
}

TfrmAguarde::TfrmAguarde() : QWidget(nullptr, Qt::FramelessWindowHint | Qt::Tool) {
  setObjectName(QStringLiteral("frmAguarde"));
  setAttribute(Qt::WA_ShowWithoutActivating, false);
  QPalette paleta = palette();
  paleta.setColor(QPalette::Window, Estilo::ROXO);
  paleta.setColor(QPalette::WindowText, Estilo::BRANCO);
  setPalette(paleta);
  setAutoFillBackground(true);

  DoPosicionar();

  // The indicator and the two lines sit in the middle third of the banner.
  auto* faixa = new QHBoxLayout(this);
  faixa->setContentsMargins(0, 0, 0, 0);
  auto* meio = new QWidget(this);
  faixa->addStretch(1);
  faixa->addWidget(meio, 1);
  faixa->addStretch(1);

  auto* linha = new QHBoxLayout(meio);
  aiIndicador = new TIndicadorAtividade(meio);
  linha->addWidget(aiIndicador, 0, Qt::AlignVCenter);
  auto* textos = new QVBoxLayout;
  lblTitulo = new QLabel(QStringLiteral("por favor, aguarde ..."), meio);
  lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
  lblTitulo->setAlignment(Qt::AlignCenter);
  QFont fonteTitulo = lblTitulo->font();
  fonteTitulo.setPointSize(18);
  fonteTitulo.setBold(true);
  lblTitulo->setFont(fonteTitulo);
  lblMensagem = new QLabel(kMensagemPadrao, meio);
  lblMensagem->setObjectName(QStringLiteral("lblMensagem"));
  lblMensagem->setAlignment(Qt::AlignCenter);
  QFont fonteMensagem = lblMensagem->font();
  fonteMensagem.setPointSize(11);
  lblMensagem->setFont(fonteMensagem);
  textos->addStretch();
  textos->addWidget(lblTitulo);
  textos->addWidget(lblMensagem);
  textos->addStretch();
  linha->addLayout(textos, 1);
  linha->addSpacing(aiIndicador->width());  // keeps the lines centred on the banner
}

TfrmAguarde* TfrmAguarde::Criar() {
  if (!gAguarde) gAguarde = new TfrmAguarde();
  return gAguarde;
}

TfrmAguarde* TfrmAguarde::Atual() {
  return gAguarde;
}

TfrmAguarde* TfrmAguarde::frmAguarde() {
  return Criar();
}

void TfrmAguarde::Liberar() {
  delete gAguarde.data();
}

void TfrmAguarde::DoPosicionar() {
  // Across the program's window when it is on the screen (the band belongs to it, and on a wide screen a
  // band from edge to edge covers other programs); otherwise across the screen's work area.
  QRect area;
  // With several visible main windows, the last one in the list decides the area.
  for (QWidget* janela : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow*>(janela) && janela->isVisible() && !janela->isMinimized())
      area = janela->frameGeometry();
  if (area.isEmpty())
    area = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                            : QRect(0, 0, 800, 600);
  setFixedSize(area.width(), kAltura);
  // Centres the band vertically: in an area 1080 high starting at 0, it goes to y = 480.
  move(area.x(), area.y() + (area.height() - kAltura) / 2);
}

void TfrmAguarde::DoMostrar(const QString& AMessage, bool aNaFrente) {
  TfrmAguarde* janela = Criar();
  janela->DoPosicionar();
  janela->lblMensagem->setText(AMessage.isEmpty() ? kMensagemPadrao : AMessage);
  janela->show();
  if (aNaFrente) janela->raise();
  // Gives the banner time to be painted before the caller goes on, since an AProc run on this
  // thread would hold up painting until it returned.
  SleepNoFreeze(0);
}

void TfrmAguarde::AguardeProcessamento(const QString& AMessage) {
  DoMostrar(AMessage, false);
}

void TfrmAguarde::AguardeProcessamento(const QString& AMessage, const std::function<void()>& AProc) {
  DoMostrar(AMessage, true);
  // The destructor hides the window also when AProc throws; the exception then goes on to the
  // caller.
  struct TFechar {
    ~TFechar() { Fechar(); }
  } fechar;
  if (AProc) AProc();
}

QFuture<void> TfrmAguarde::AguardeProcessamentoThread(const QString& AMessage, const std::function<void()>& AProc,
                                                      const std::function<void()>& aAoTerminar) {
  DoMostrar(AMessage, true);
  if (!AProc) {
    Fechar();
    if (aAoTerminar) aAoTerminar();
    return QtFuture::makeReadyFuture();
  }
  return QtConcurrent::run(QThreadPool::globalInstance(), [AProc, aAoTerminar] {
    // Caught inside the worker so that the steps below still hide the window and call aAoTerminar
    // after a failure.
    try {
      AProc();
    } catch (const std::exception& e) {
      TFrontEnd::Atual()->MostrarErro(QStringLiteral("ERRO: ") + ToMensagem(e));
    }
    // Widgets may be touched only on the user-interface thread, so the closing is queued there.
    // The worker does not wait for it, so the future can be finished while the window is still
    // visible.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [aAoTerminar] {
          Fechar();
          if (aAoTerminar) aAoTerminar();
        },
        Qt::QueuedConnection);
  });
}

void TfrmAguarde::Fechar() {
  if (gAguarde) gAguarde->hide();
}

void TfrmAguarde::SleepNoFreeze(int aSegundo) {
  const int n = aSegundo == 0 ? 30 : aSegundo * 1000;
  for (int i = 0; i <= n; ++i) {
    QThread::msleep(1);
    // Pending handlers run inside this loop, so a slot can be entered before the caller's own
    // function has returned.
    QCoreApplication::processEvents();
  }
}

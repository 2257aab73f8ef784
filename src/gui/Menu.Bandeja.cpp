#include "Menu.Bandeja.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QTimer>
#include <algorithm>

#include "Menu.Estilo.h"

namespace {
const QString kTitulo = QStringLiteral("Monitor ZELPO Online");
constexpr int kTentativasBalao = 30;  // the balloon waits at most 3 s for the tray to place the icon
constexpr int kPassoBalaoMs = 100;
std::optional<bool> gDisponivel;

QColor ToCor(TEstadoBandeja aEstado) {
  switch (aEstado) {
    case TEstadoBandeja::Verde:
      return QColor(46, 160, 67);
    case TEstadoBandeja::Azul:
      return QColor(30, 115, 215);
    case TEstadoBandeja::Ambar:
      return QColor(245, 166, 0);
    case TEstadoBandeja::Vermelho:
      return QColor(215, 38, 38);
    case TEstadoBandeja::Neutro:
      break;
  }
  return Estilo::ROXO;
}

// The badge's sign, drawn in white inside a circle of diameter 1 centred on the origin: colour alone
// does not tell the states apart for everyone.
void DoDesenharSinal(QPainter& p, TEstadoBandeja aEstado) {
  switch (aEstado) {
    case TEstadoBandeja::Verde:  // a tick
      p.drawPolyline(QPolygonF({QPointF(-0.26, 0.02), QPointF(-0.07, 0.2), QPointF(0.27, -0.18)}));
      break;
    case TEstadoBandeja::Azul:  // an arrow going round
      p.drawArc(QRectF(-0.22, -0.22, 0.44, 0.44), 90 * 16, 270 * 16);
      p.drawPolyline(QPolygonF({QPointF(-0.08, -0.38), QPointF(0.08, -0.22), QPointF(-0.08, -0.06)}));
      break;
    case TEstadoBandeja::Ambar:  // "!"
      p.drawLine(QPointF(0, -0.24), QPointF(0, 0.06));
      p.drawPoint(QPointF(0, 0.25));
      break;
    case TEstadoBandeja::Vermelho:  // "×"
      p.drawLine(QPointF(-0.18, -0.18), QPointF(0.18, 0.18));
      p.drawLine(QPointF(-0.18, 0.18), QPointF(0.18, -0.18));
      break;
    case TEstadoBandeja::Neutro:
      break;
  }
}
}  // namespace

TBandejaMenu::TBandejaMenu(QObject* aPai)
    : QObject(aPai), FIcone(new QSystemTrayIcon(this)), FMenu(new QMenu), FAbrir(nullptr), FFechar(nullptr) {
  FIcone->setObjectName(QStringLiteral("trycn"));
  FMenu->setObjectName(QStringLiteral("pmBandeja"));
  FAbrir = FMenu->addAction(QStringLiteral("&Abrir"));
  FAbrir->setObjectName(QStringLiteral("c1"));
  FMenu->addSeparator();
  FFechar = FMenu->addAction(QStringLiteral("&Fechar"));
  FFechar->setObjectName(QStringLiteral("F1"));
  DoMostrarEstado(TEstadoBandeja::Neutro, QString());
  FIcone->setContextMenu(FMenu);

  connect(FAbrir, &QAction::triggered, this, &TBandejaMenu::AbrirSolicitado);
  connect(FFechar, &QAction::triggered, this, &TBandejaMenu::FecharSolicitado);
  connect(FIcone, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason aMotivo) {
    if (aMotivo == QSystemTrayIcon::DoubleClick) emit AbrirSolicitado();
  });
}

TBandejaMenu::~TBandejaMenu() {
  delete FMenu;  // a context menu has no parent of its own
}

bool TBandejaMenu::IsDisponivel() {
  return gDisponivel.value_or(QSystemTrayIcon::isSystemTrayAvailable());
}

void TBandejaMenu::DefinirDisponivel(std::optional<bool> aDisponivel) {
  gDisponivel = aDisponivel;
}

QPixmap TBandejaMenu::ToImagem(TEstadoBandeja aEstado, int aLado) {
  QPixmap imagem(aLado, aLado);
  imagem.fill(Qt::transparent);
  QPainter p(&imagem);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(Estilo::ROXO);
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(QRectF(0, 0, aLado, aLado), aLado * 0.2, aLado * 0.2);
  QFont fonte = p.font();
  fonte.setBold(true);
  fonte.setPixelSize(int(aLado * 0.72));
  p.setFont(fonte);
  p.setPen(Estilo::BRANCO);
  if (aEstado == TEstadoBandeja::Neutro) {
    p.drawText(QRectF(0, 0, aLado, aLado), Qt::AlignCenter, QStringLiteral("Z"));
    return imagem;
  }
  // The "Z" moves to the upper left and the badge takes the lower right, over a white ring that keeps
  // it apart from the purple (and from a dark or light panel).
  p.drawText(QRectF(0, 0, aLado * 0.72, aLado * 0.78), Qt::AlignCenter, QStringLiteral("Z"));
  const qreal diametro = aLado * 0.66;
  const QRectF badge(aLado - diametro, aLado - diametro, diametro, diametro);
  const qreal anel = std::max<qreal>(1.0, aLado / 16.0);
  p.setPen(Qt::NoPen);
  p.setBrush(Estilo::BRANCO);
  p.drawEllipse(badge);
  p.setBrush(ToCor(aEstado));
  p.drawEllipse(badge.adjusted(anel, anel, -anel, -anel));
  p.translate(badge.center());
  p.scale(diametro, diametro);
  QPen traco(Estilo::BRANCO, 0.14);
  traco.setCapStyle(Qt::RoundCap);
  traco.setJoinStyle(Qt::RoundJoin);
  p.setPen(traco);
  p.setBrush(Qt::NoBrush);
  DoDesenharSinal(p, aEstado);
  return imagem;
}

QIcon TBandejaMenu::Icone(TEstadoBandeja aEstado) {
  QIcon icone;
  for (int lado : {16, 22, 24, 32, 48, 64}) icone.addPixmap(ToImagem(aEstado, lado));
  return icone;
}

QString TBandejaMenu::ToNome(TEstadoBandeja aEstado) {
  switch (aEstado) {
    case TEstadoBandeja::Verde:
      return QStringLiteral("verde");
    case TEstadoBandeja::Azul:
      return QStringLiteral("azul");
    case TEstadoBandeja::Ambar:
      return QStringLiteral("ambar");
    case TEstadoBandeja::Vermelho:
      return QStringLiteral("vermelho");
    case TEstadoBandeja::Neutro:
      break;
  }
  return QStringLiteral("neutro");
}

void TBandejaMenu::DoMostrarEstado(TEstadoBandeja aEstado, const QString& aLinha) {
  const QString dica = aLinha.isEmpty() ? kTitulo : kTitulo + QLatin1Char('\n') + aLinha;
  // A tray repaints (and some panels flicker) on every change: only what changed is set.
  if (aEstado != FEstado || FIcone->icon().isNull()) FIcone->setIcon(Icone(aEstado));
  if (FIcone->toolTip() != dica) FIcone->setToolTip(dica);
  FEstado = aEstado;
}

void TBandejaMenu::DoMostrar() {
  if (!IsDisponivel()) return;
  FIcone->show();
  // The tray places the icon only after it was shown (an X11 tray embeds it a moment later): a balloon
  // shown at once would point at where the icon was created, not where the tray put it. It waits until
  // the tray has moved the icon, for a short while at most.
  DoMostrarBalao(FIcone->geometry(), kTentativasBalao);
}

void TBandejaMenu::DoMostrarBalao(const QRect& aInicial, int aTentativas) {
  const QRect onde = FIcone->geometry();
  if (aTentativas > 0 && (!onde.isValid() || onde == aInicial)) {
    QTimer::singleShot(kPassoBalaoMs, this,
                       [this, aInicial, aTentativas] { DoMostrarBalao(aInicial, aTentativas - 1); });
    return;
  }
  FIcone->showMessage(kTitulo, kTitulo, QSystemTrayIcon::Information);
}

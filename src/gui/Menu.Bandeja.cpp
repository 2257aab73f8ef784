#include "Menu.Bandeja.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>

#include "Menu.Estilo.h"

namespace {
const QString kTitulo = QStringLiteral("Monitor ZELPO Online");
std::optional<bool> gDisponivel;
}  // namespace

QPixmap TBandejaMenu::Imagem(int aLado) {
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
  p.drawText(QRectF(0, 0, aLado, aLado), Qt::AlignCenter, QStringLiteral("Z"));
  return imagem;
}

TBandejaMenu::TBandejaMenu(QObject* aPai)
    : QObject(aPai), FIcone(new QSystemTrayIcon(this)), FMenu(new QMenu), FAbrir(nullptr), FFechar(nullptr) {
  FIcone->setObjectName(QStringLiteral("trycn"));
  FMenu->setObjectName(QStringLiteral("pmBandeja"));
  FAbrir = FMenu->addAction(QStringLiteral("&Abrir"));
  FAbrir->setObjectName(QStringLiteral("c1"));
  FMenu->addSeparator();
  FFechar = FMenu->addAction(QStringLiteral("&Fechar"));
  FFechar->setObjectName(QStringLiteral("F1"));
  FIcone->setIcon(Icone());
  FIcone->setToolTip(kTitulo);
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

QIcon TBandejaMenu::Icone() {
  QIcon icone;
  for (int lado : {16, 24, 32, 48, 64}) icone.addPixmap(Imagem(lado));
  return icone;
}

void TBandejaMenu::DoMostrar() {
  if (!IsDisponivel()) return;
  FIcone->show();
  FIcone->showMessage(kTitulo, kTitulo, QSystemTrayIcon::Information);
}

/*
 * Builds a page header as one row: a clickable back arrow painted in code, then the title. The
 * header does not handle the click itself; its owner reaches the arrow through Voltar().
 */
#include "Menu.Cabecalho.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include "Menu.Clicavel.h"
#include "Menu.Estilo.h"

namespace {
// A white left arrow in a circle, drawn so that it matches the header's purple at any scale.
QPixmap ToImagemVoltar(int aLado) {
  QPixmap imagem(aLado, aLado);
  imagem.fill(Qt::transparent);
  QPainter p(&imagem);
  p.setRenderHint(QPainter::Antialiasing);
  QPen caneta(Estilo::BRANCO, aLado / 12.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(caneta);
  // The inset equals the pen's width, so the stroke is not cut at the edge: at 32 pixels both are
  // about 2.7, and the ring's outer edge stays about 1.3 inside.
  const qreal m = aLado / 12.0;
  p.drawEllipse(QRectF(m, m, aLado - 2 * m, aLado - 2 * m));
  QPainterPath seta;
  seta.moveTo(aLado * 0.70, aLado * 0.50);
  seta.lineTo(aLado * 0.32, aLado * 0.50);
  seta.moveTo(aLado * 0.48, aLado * 0.33);
  seta.lineTo(aLado * 0.31, aLado * 0.50);
  seta.lineTo(aLado * 0.48, aLado * 0.67);
  p.drawPath(seta);
  return imagem;
}
}  // namespace

TCabecalhoPagina::TCabecalhoPagina(const QString& aTitulo, const QString& aNomeVoltar, QWidget* aPai)
    : QFrame(aPai), FVoltar(new TRotuloClicavel(QString(), this)) {
  setObjectName(QStringLiteral("frCabecalho"));
  auto* linha = new QHBoxLayout(this);
  linha->setContentsMargins(10, 6, 10, 6);
  FVoltar->setObjectName(aNomeVoltar);
  FVoltar->setToolTip(QStringLiteral("VOLTAR"));
  FVoltar->setPixmap(ToImagemVoltar(32));
  linha->addWidget(FVoltar);
  auto* titulo = new QLabel(aTitulo, this);
  titulo->setObjectName(QStringLiteral("lblTituloPagina"));
  // The stretch gives the title all the remaining width.
  linha->addWidget(titulo, 1);
}

/*
 * Turns a QLabel into a button: a left release emits Clicado, unless disabled or dragged outside
 * its rectangle first.
 */
#include "Menu.Clicavel.h"

#include <QMouseEvent>

TRotuloClicavel::TRotuloClicavel(const QString& aTexto, QWidget* aPai) : QLabel(aTexto, aPai) {
  setCursor(Qt::PointingHandCursor);
}

void TRotuloClicavel::mouseReleaseEvent(QMouseEvent* aEvento) {
  QLabel::mouseReleaseEvent(aEvento);
  if (aEvento->button() == Qt::LeftButton && isEnabled() && rect().contains(aEvento->position().toPoint()))
    emit Clicado();
}

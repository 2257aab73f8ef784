#pragma once
// A label that acts on a click: the countdown, "GRAVAR CONFIGURAÇÕES" and the "VOLTAR" images of the
// pages. It shows a pointing hand and reports a left-button release inside itself, like a button.
#include <QLabel>

class TRotuloClicavel : public QLabel {
  Q_OBJECT
 public:
  explicit TRotuloClicavel(const QString& aTexto = QString(), QWidget* aPai = nullptr);

 signals:
  void Clicado();

 protected:
  void mouseReleaseEvent(QMouseEvent* aEvento) override;
};

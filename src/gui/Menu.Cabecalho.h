#pragma once
// The purple header of the settings and migration pages: the "VOLTAR" image and the page's title.
#include <QFrame>

class TRotuloClicavel;

class TCabecalhoPagina : public QFrame {
  Q_OBJECT
 public:
  // aNomeVoltar: the object name of the back image (imgVoltar, sImage6).
  TCabecalhoPagina(const QString& aTitulo, const QString& aNomeVoltar, QWidget* aPai = nullptr);

  TRotuloClicavel* Voltar() const { return FVoltar; }

 private:
  TRotuloClicavel* FVoltar;
};

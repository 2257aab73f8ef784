/*
 * Supplies the main window's style sheet and a helper that recolours one widget's text through its
 * palette. The two must stay apart, because a style sheet colour on a widget wins over its
 * palette.
 */
#include "Menu.Estilo.h"

#include <QWidget>

void Estilo::DoDefinirCorTexto(QWidget* aWidget, const QColor& aCor) {
  // Works on a copy of the current palette so that the other roles keep their colours. Setting the
  // role without naming a group covers the active, inactive and disabled states alike.
  QPalette paleta = aWidget->palette();
  paleta.setColor(QPalette::WindowText, aCor);
  aWidget->setPalette(paleta);
}

// The "#" selectors match object names set in code, such as rbMenu and rbMenuGrupo; renaming one
// there silently drops its style. The literal rgb(128,57,123) repeats Estilo::ROXO, so the two
// have to change together.
QString Estilo::FolhaJanela() {
  // Only containers and buttons are styled here: the countdown label takes its colour from its palette,
  // which the timer operations switch, and a style sheet on it would override them.
  return QStringLiteral(R"(
QTabWidget#rbMenu::pane { border: 0; border-top: 3px solid rgb(128,57,123); background: #f7f3f7; }
QTabWidget#rbMenu > QTabBar::tab { background: rgb(128,57,123); color: white; font-weight: bold;
  padding: 4px 18px; border-top-left-radius: 3px; border-top-right-radius: 3px; }
QFrame#rbMenuGrupo { border: 0; border-right: 1px solid #d8c8d6; }
QToolButton { border: 1px solid transparent; border-radius: 3px; padding: 2px; color: #3b1a38; }
QToolButton:hover { border-color: rgb(128,57,123); background: #efe0ec; }
QToolButton:pressed { background: #dfc3da; }
QToolButton:disabled { color: #a89aa6; }
QFrame#frCabecalho { background: rgb(128,57,123); }
QFrame#frCabecalho QLabel { color: white; font-size: 15pt; font-weight: bold; }
QLabel#lblGravarConfig { background: rgb(128,57,123); color: white; font-weight: bold; padding: 8px 16px;
  border-radius: 4px; }
QLabel#lblGravarConfig:hover { background: rgb(150,75,145); }
QPushButton#AdvGlowButton1 { background: rgb(128,57,123); color: white; font-weight: bold; padding: 8px 16px;
  border: 0; border-radius: 4px; }
QPushButton#AdvGlowButton1:hover { background: rgb(150,75,145); }
QPushButton#AdvGlowButton1:disabled { background: #b9a1b6; }
QGroupBox { font-weight: bold; color: rgb(128,57,123); border: 1px solid #d8c8d6; border-radius: 4px;
  margin-top: 10px; padding-top: 6px; }
QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 4px; }
QStatusBar { color: #3b1a38; }
)");
}

#pragma once
// The colours and the look shared by the main window and the wait window. The countdown's two colours
// are fixed by the product (the window's purple while it runs, red while it is stopped); the rest is
// the look of this desktop front end.
#include <QColor>
#include <QString>

class QWidget;

namespace Estilo {

inline const QColor ROXO(128, 57, 123);  // the window's purple
inline const QColor VERMELHO(Qt::red);   // the stopped countdown, the migration page's notes
inline const QColor BRANCO(Qt::white);

// Draws a widget's text in aCor (through its palette: the countdown switches it at every start and stop).
void DoDefinirCorTexto(QWidget* aWidget, const QColor& aCor);

// Style sheet of the main window: the ribbon and the page headers in the window's purple.
QString FolhaJanela();

}  // namespace Estilo

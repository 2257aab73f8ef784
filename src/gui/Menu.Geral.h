#pragma once
// The general page tsAbaGeral: "Próxima Sincronização em", the countdown lblTempo (large, bold,
// clickable), the run's read-only log memo mmLog (monospaced, vertical scroll bar), the progress
// caption lblPorTabela and the progress bar pbTabela. Under the countdown, the tray's badge (imgSaude)
// and its line (lblSaude): how the last run went, or the work under way.
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class TRotuloClicavel;

class TPaginaGeral : public QWidget {
  Q_OBJECT
 public:
  explicit TPaginaGeral(QWidget* aPai = nullptr);

  // The badge and the line under the countdown: one line centred, wrapped only when it is long.
  void DoMostrarSaude(const QPixmap& aBadge, const QString& aLinha);

  TRotuloClicavel* lblTempo;
  QLabel* imgSaude;
  QLabel* lblSaude;
  // What the program is missing to run and where to fix it (red; hidden when nothing is missing).
  QLabel* lblAviso;
  QPlainTextEdit* mmLog;
  QLabel* lblPorTabela;
  QProgressBar* pbTabela;
};

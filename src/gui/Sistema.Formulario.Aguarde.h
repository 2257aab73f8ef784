#pragma once
// The wait window TfrmAguarde: a borderless purple banner 120 pixels high across the program's window
// (across the screen's work area while the window is hidden in the tray), centred on it, with an activity indicator and
// two white lines ("por favor, aguarde ..." and the message) in its middle third. One instance, frmAguarde, is created
// at start and lives until the end; the class operations act on it, all on the user-interface thread.
#include <QFuture>
#include <QWidget>
#include <functional>

class QLabel;
class QTimer;

// The animated activity indicator: a ring of dots whose brightest one turns. It animates only while
// shown, so an idle program spends nothing on it.
class TIndicadorAtividade : public QWidget {
  Q_OBJECT
 public:
  explicit TIndicadorAtividade(QWidget* aPai = nullptr);
  QSize sizeHint() const override { return {48, 48}; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent*) override;
  void hideEvent(QHideEvent*) override;

 private:
  QTimer* FTimer;
  int FPasso = 0;
};

class TfrmAguarde : public QWidget {
  Q_OBJECT
 public:
  // Creates frmAguarde once; later calls return it.
  static TfrmAguarde* Criar();
  static TfrmAguarde* frmAguarde();
  // frmAguarde when it exists, without creating it.
  static TfrmAguarde* Atual();
  // Frees frmAguarde at the end of the program (and of a test).
  static void Liberar();

  // Sets the message (empty: "Processando ..."), shows the window without waiting for anything, then
  // SleepNoFreeze(0) so that it is drawn.
  static void AguardeProcessamento(const QString& AMessage);
  // As above, in front of the other windows; runs AProc on the calling thread; hides the window.
  static void AguardeProcessamento(const QString& AMessage, const std::function<void()>& AProc);
  // As above, but AProc runs on a worker of the thread pool; when it has finished the window is hidden
  // from the user-interface thread without waiting, then aAoTerminar (when given) runs there. Without
  // AProc the window is hidden at once. An error escaping AProc is shown as "ERRO: " + its message.
  static QFuture<void> AguardeProcessamentoThread(const QString& AMessage, const std::function<void()>& AProc,
                                                  const std::function<void()>& aAoTerminar = {});
  // Hides the window.
  static void Fechar();
  // Sleeps 1 ms and lets the application process its pending messages, n + 1 times, with
  // n = aSegundo * 1000, or 30 when aSegundo is 0.
  static void SleepNoFreeze(int aSegundo);

  QLabel* lblTitulo;
  QLabel* lblMensagem;
  TIndicadorAtividade* aiIndicador;

 private:
  TfrmAguarde();
  // Over the main window as it is now (each time the band is shown: the window may have moved).
  void DoPosicionar();
  static void DoMostrar(const QString& AMessage, bool aNaFrente);
};

#pragma once
// TRoteiroAutomacao: lets a test drive the real MonitorZELPO executable as a person would, without a
// display and without a message box that waits for nobody. It exists only when the environment variable
// MONITORZELPO_AUTOMACAO is set (main.cpp), which no installation sets: the process then reads one
// command per line on its standard input and answers each with one line on its standard output.
//
//   clicar <objeto>     clicks the button, check box, clickable label or action of that object name
//                       (the tray menu's "&Fechar" is the action "F1")
//   fechar <objeto>     the window's close box (QWidget::close)
//   digitar <objeto> <texto>   replaces the text of that field (a line edit, or a number field) as typing would
//   escolher <objeto> <texto>  picks the item of that list whose text starts with <texto>
//   responder <botão>   waits up to 30 s for a message box, then presses "sim", "nao", "ok", "salvar",
//                       "descartar" or "cancelar" in it
//   esperar <objeto>    waits up to 120 s until that widget exists, is shown and is enabled (a button a
//                       background task turns on when it is done)
//   salvar-como <path>  waits up to 30 s for a file chooser, then picks that file in it
//   estado              "ESTADO atividade=<0|1> bandeja=<neutro|verde|azul|ambar|vermelho> dica=<linha>":
//                       whether a run or send is under way, the tray's badge and its hint's second line
//   contagem            "CONTAGEM ativa=<0|1> automatico=<0|1> tempo=<hh:nn:ss> saude=<linha>": the countdown's
//                       timer and flag, what it shows, and the general page's line under it
//   relogio <segundos>  freezes the program's clock (TRelogio) at its first use and moves it forward, then
//                       runs the countdown's tick at once (tests of the countdown without waiting for it)
//
// Answers: "OK <comando>" once the command has been carried out (a click whose handler opens a box
// answers only after the box is gone), "ERRO <comando>: <motivo>" otherwise. The commands after "esperar",
// "responder" and "salvar-como" wait until those have answered. Every message box shown is
// reported as "CAIXA <título>: <texto> [<botão>|<botão>]" when it opens, followed by " Detalhes: <texto>" when
// it keeps a technical text under "Detalhes". Commands run one after another from the event
// loop, so one that opens a box lets the next ("responder") run inside the box's own loop.
//
// The value of MONITORZELPO_AUTOMACAO may say "bandeja" or "sem-bandeja" to make the program believe the
// desktop has (or has not) a system tray, so both ways of closing are reachable off screen.
#include <QObject>
#include <QStringList>

class QSocketNotifier;
class QMessageBox;

class TRoteiroAutomacao : public QObject {
  Q_OBJECT
 public:
  // The environment variable that turns the driver on.
  static const char* Variavel();
  // Whether it is set; its options applied (the tray) by Instalar.
  static bool IsAtivo();
  // Applies the options of the variable and starts reading standard input; nullptr when not set.
  static TRoteiroAutomacao* Instalar(QObject* aPai);

 protected:
  bool eventFilter(QObject* aObjeto, QEvent* aEvento) override;

 private:
  explicit TRoteiroAutomacao(QObject* aPai);
  void DoLer();
  // A block read off standard input: its whole lines join the queue.
  void DoReceber(const QByteArray& aBloco);
  void DoProximo();
  // Ends a command that held the queue: its answer, then the commands after it.
  void DoTerminarEspera(const QString& aResposta);
  void DoExecutar(const QString& aLinha);
  void DoResponder(const QString& aLinha, const QString& aBotao, int aTentativas);
  void DoEsperar(const QString& aLinha, const QString& aObjeto, int aTentativas);
  void DoSalvarComo(const QString& aLinha, const QString& aArquivo, int aTentativas);
  static void DoEscrever(const QString& aLinha);
  static QMessageBox* ToCaixaAberta();

  QSocketNotifier* FLeitor = nullptr;
  QByteArray FPendente;
  QStringList FFila;         // commands read and not yet started
  bool FAguardando = false;  // a DoProximo is scheduled, or an "esperar" holds the queue
};

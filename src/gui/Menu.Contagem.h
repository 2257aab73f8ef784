#pragma once
// The countdown to the next automatic run: the label lblTempo ("hh:nn:ss"), the one-second timer
// TimerCronometro and its tag, the automatic-synchronization flag (1 on, 0 off). The flag and the
// timer are separate: a run stops the timer and restarts it at its end only when the flag is 1.
//
// Each tick shows the time left as whole seconds counted on TRelogio from the moment the countdown was
// last set or started, so a late or skipped tick (a busy machine, a suspended one) never stretches the
// interval, and tests move the clock instead of waiting.
#include <QDateTime>
#include <QObject>

class QLabel;
class QTimer;

class TContagem : public QObject {
  Q_OBJECT
 public:
  TContagem(QLabel* aRotulo, QObject* aPai = nullptr);

  QTimer* TimerCronometro() const { return FTimer; }
  int Tag() const { return FTag; }
  bool IsAtivo() const;
  int Restante() const { return FRestante; }  // seconds shown

  // Shows aSegundos; a running countdown goes on from there.
  void DoDefinir(int aSegundos);
  // Starts the timer, draws the label in the window's purple, says so in its tooltip ("... em andamento —
  // clique para parar") and sets the flag to 1.
  void DoAtivaTimer();
  // Stops the timer, draws the label in red, says so in its tooltip ("Sincronização automática parada —
  // clique para iniciar") and sets the flag to 0.
  void DoDesativaTimer();
  // Stops / restarts (when the flag is 1) the timer without touching the flag: what a run does.
  void DoParar();
  void DoRetomar();

  // "hh:nn:ss" for a number of seconds (3 minutes: "00:03:00"; an hour: "01:00:00").
  static QString ToTexto(int aSegundos);

 public slots:
  // One tick: shows the time left; at zero shows "00:00:00" and reports Zerou (on every tick while the
  // timer stays at zero, so a run refused because another is under way is tried again).
  void TimerCronometroTimer();

 signals:
  void Zerou();

 private:
  void DoIniciarTimer();
  void DoAncorar();
  void DoMostrar();

  QLabel* FRotulo;
  QTimer* FTimer;
  int FTag = 0;
  int FRestante = 0;
  int FRestanteAncora = 0;
  QDateTime FAncora;
};

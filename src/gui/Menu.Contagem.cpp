/*
 * Shows a countdown on a label from a one-second timer, taking the seconds left from elapsed clock
 * time instead of counting ticks. DoAncorar pairs a moment with the seconds left at that moment,
 * and each tick subtracts the time since then. DoDefinir and DoIniciarTimer both renew that pair,
 * so time spent stopped does not count.
 */
#include "Menu.Contagem.h"

#include <QLabel>
#include <QTimer>

#include "Menu.Estilo.h"
#include "Util.Relogio.h"

TContagem::TContagem(QLabel* aRotulo, QObject* aPai) : QObject(aPai), FRotulo(aRotulo), FTimer(new QTimer(this)) {
  FTimer->setObjectName(QStringLiteral("TimerCronometro"));
  FTimer->setInterval(1000);
  FTimer->setTimerType(Qt::PreciseTimer);
  connect(FTimer, &QTimer::timeout, this, &TContagem::TimerCronometroTimer);
}

bool TContagem::IsAtivo() const {
  return FTimer->isActive();
}

QString TContagem::ToTexto(int aSegundos) {
  const int s = qMax(0, aSegundos);
  // Hours are not wrapped at 24. Example: 3725 gives 1, 62 % 60 = 2 and 5, so "01:02:05".
  return QStringLiteral("%1:%2:%3")
      .arg(s / 3600, 2, 10, QLatin1Char('0'))
      .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
      .arg(s % 60, 2, 10, QLatin1Char('0'));
}

void TContagem::DoAncorar() {
  FAncora = TRelogio::Agora();
  FRestanteAncora = FRestante;
}

void TContagem::DoMostrar() {
  FRotulo->setText(ToTexto(FRestante));
}

void TContagem::DoDefinir(int aSegundos) {
  FRestante = qMax(0, aSegundos);
  DoAncorar();
  DoMostrar();
}

void TContagem::DoIniciarTimer() {
  // Anchoring again while running would restart from the rounded FRestante and shift the count by
  // a fraction of a second.
  if (FTimer->isActive()) return;
  DoAncorar();
  FTimer->start();
}

void TContagem::DoAtivaTimer() {
  DoIniciarTimer();
  Estilo::DoDefinirCorTexto(FRotulo, Estilo::ROXO);
  FRotulo->setToolTip(QStringLiteral("Sincronização automática em andamento — clique para parar"));
  FTag = 1;
}

void TContagem::DoDesativaTimer() {
  FTimer->stop();
  Estilo::DoDefinirCorTexto(FRotulo, Estilo::VERMELHO);
  FRotulo->setToolTip(QStringLiteral("Sincronização automática parada — clique para iniciar"));
  FTag = 0;
}

void TContagem::DoParar() {
  FTimer->stop();
}

void TContagem::DoRetomar() {
  if (FTag == 1) DoIniciarTimer();
}

void TContagem::TimerCronometroTimer() {
  // The slot is public: called while the timer is stopped, it neither changes the label nor emits
  // Zerou.
  if (!FTimer->isActive()) return;
  // Example: anchored at 300 with 2600 ms gone, (2600 + 500) / 1000 is 3, so 297 is shown.
  const qint64 ms = FAncora.msecsTo(TRelogio::Agora());
  if (ms < 0) {
    // The clock was set back: count on from what is shown.
    DoAncorar();
    return;
  }
  // Whole seconds to the nearest one: a tick a few milliseconds early or late still counts its second.
  FRestante = int(qMax<qint64>(0, FRestanteAncora - (ms + 500) / 1000));
  DoMostrar();
  if (FRestante == 0) emit Zerou();
}

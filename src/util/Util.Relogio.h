#pragma once
// The clock every time-dependent rule reads (hourly log names, the log clean-up, the 30-second guard,
// the countdown). Tests fix or move it instead of sleeping.
#include <QDateTime>

class TRelogio {
public:
  static QDateTime Agora();                        // local time
  static void Fixar(const QDateTime& aMomento);    // tests: freeze the clock at this moment
  static void Avancar(qint64 aSegundos);           // tests: move a frozen clock forward
  static void Liberar();                           // back to the system clock
};

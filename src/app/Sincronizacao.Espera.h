#pragma once
// TEsperaValidacao: how long the countdown waits after timed runs whose company validation failed (the
// platform down, an answer 5xx or 429, the store's CNPJ unreadable). A failed validation is no refusal:
// automatic synchronization stays on, but the next attempt waits 1, 2, 4 ... minutes, never more than
// the interval, so a platform that is down is not asked again every second. A run whose validation was
// answered starts the count again. The tray application keeps one for its countdown; manual commands
// are never delayed by it.
#include "Sincronizacao.Resultado.h"

class TEsperaValidacao {
 public:
  // Counts how a run ended; true when it failed at the validation (the countdown then waits
  // ToEsperaSegundos). Ends that say nothing about the platform (another run under way, the guard, a
  // cancellation, no internet) leave the count as it was.
  bool DoRegistrar(TFimSincronizacao aFim);

  // Failed validations in a row.
  int Falhas() const { return FFalhas; }

  // The wait before the next timed attempt, in seconds: a minute after the first failure, doubled after
  // each further one, at most aIntervaloMinutos; 0 without a failure.
  int ToEsperaSegundos(int aIntervaloMinutos) const;

 private:
  int FFalhas = 0;
};

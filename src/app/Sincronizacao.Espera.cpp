/*
 * Keeps a streak of validation failures, updated from each run's end, and derives the doubling
 * wait from it on demand.
 */
#include "Sincronizacao.Espera.h"

#include <algorithm>

bool TEsperaValidacao::DoRegistrar(TFimSincronizacao aFim) {
  switch (aFim) {
    case TFimSincronizacao::ErroValidacao:
      ++FFalhas;
      return true;
    case TFimSincronizacao::EmAndamento:
    case TFimSincronizacao::GuardaRecusou:
    case TFimSincronizacao::Cancelada:
    case TFimSincronizacao::SemInternet:
      return false;
    case TFimSincronizacao::Concluida:
    case TFimSincronizacao::SemParametros:
    case TFimSincronizacao::EmpresaInvalida:
    case TFimSincronizacao::Interrompida:
      break;
  }
  FFalhas = 0;
  return false;
}

int TEsperaValidacao::ToEsperaSegundos(int aIntervaloMinutos) const {
  if (FFalhas <= 0) return 0;
  // A zero or negative interval counts as one minute, so a failure still waits 60 seconds.
  const int limite = std::max(aIntervaloMinutos, 1) * 60;
  // Doubling stops at the limit long before it could overflow.
  int espera = 60;
  for (int i = 1; i < FFalhas && espera < limite; ++i) espera *= 2;
  // With a 5-minute interval, four failures double 60 up to 480, which is cut here to 300.
  return std::min(espera, limite);
}

#pragma once
// What one register's exchange with the platform did: rows read from the answer (or from the store when
// sending), rows written and deleted, whether the platform confirmed it, and why it failed. The run and
// the migration gather these instead of reading their memo lines back.
#include <QString>

struct TResultadoRegistro {
  QString Tag;        // the register's memo tag ("UNIDADES", ...)
  int Lidos = 0;      // elements in the answer (receive) or rows read from the table (send)
  int Gravados = 0;   // rows inserted or updated (receive) or identifiers written back (send)
  int Apagados = 0;   // rows deleted because the platform marked them inactive
  bool Confirmado = false;  // the confirmation (or the send) was accepted
  bool Cancelado = false;   // stopped by the activity's cancellation
  bool Retido = false;      // held by the mass-change breaker: nothing written, nothing confirmed
  QString Erro;       // the failure's message; empty when it did not fail

  bool IsFalha() const { return !Erro.isEmpty() || Cancelado; }
};

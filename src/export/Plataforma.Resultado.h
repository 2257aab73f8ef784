#pragma once
// Stand-in until the register outcome lands on main (same names and API); removed on merge.
#include <QString>

struct TResultadoRegistro {
  QString Tag;
  int Lidos = 0;
  int Gravados = 0;
  int Apagados = 0;
  bool Confirmado = false;
  bool Cancelado = false;
  QString Erro;

  bool IsFalha() const { return !Erro.isEmpty() || Cancelado; }
};

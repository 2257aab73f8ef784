#pragma once
// What a run asks of the window besides lines and boxes (the countdown and the commands), applied on
// the user-interface thread while the run's worker waits.
#include <QPointer>

#include "Sincronizacao.Observador.h"

class TfrmMenu;

class TObservadorMenu : public iSincronizacaoObservador {
 public:
  explicit TObservadorMenu(TfrmMenu* aJanela) : FJanela(aJanela) {}

  void DoReiniciarContagem() override;
  void DoDesativarAutomatico() override;
  void DoPararTimer() override;
  void DoRetomarTimer() override;
  void DoDesativarComandos() override;
  void DoAtivarComandos() override;

 private:
  template <typename F>
  void DoNaJanela(F aAcao);

  QPointer<TfrmMenu> FJanela;
};

/*
 * Forwards a run's requests to the main window: each override hands a small lambda to DoNaJanela,
 * which runs it through TFrontEndGui::DoNaTela.
 */
#include "Menu.Observador.h"

#include "FrontEnd.Gui.h"
#include "Menu.Contagem.h"
#include "Menu.Janela.h"

template <typename F>
void TObservadorMenu::DoNaJanela(F aAcao) {
  TFrontEndGui::DoNaTela([&] {
    // Tested when the action runs, not when it is requested: the QPointer turns null once the
    // window is destroyed, and the request then does nothing.
    if (FJanela) aAcao(*FJanela);
  });
}

void TObservadorMenu::DoReiniciarContagem() {
  DoNaJanela([](TfrmMenu& j) { j.DoReiniciarContagem(); });
}

void TObservadorMenu::DoDesativarAutomatico() {
  DoNaJanela([](TfrmMenu& j) { j.DoDesligarAutomatico(); });
}

void TObservadorMenu::DoPararTimer() {
  DoNaJanela([](TfrmMenu& j) { j.Contagem()->DoParar(); });
}

void TObservadorMenu::DoRetomarTimer() {
  DoNaJanela([](TfrmMenu& j) { j.Contagem()->DoRetomar(); });
}

void TObservadorMenu::DoDesativarComandos() {
  DoNaJanela([](TfrmMenu& j) { j.DoSetComandosDaRodada(false); });
}

void TObservadorMenu::DoAtivarComandos() {
  DoNaJanela([](TfrmMenu& j) { j.DoSetComandosDaRodada(true); });
}

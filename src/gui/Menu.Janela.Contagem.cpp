// The window's side of the countdown: its interval from the settings page, switching it on and off, and
// the state it had before a page that stops it was opened.
#include <QSpinBox>

#include "Configuracao.Online.h"
#include "Menu.Configuracao.h"
#include "Menu.Contagem.h"
#include "Menu.Janela.h"

QString TfrmMenu::ToIntervaloSincronizacao() const {
  return TConfiguracaoOnline::ToIntervaloSincronizacao(tsAbaConfiguracao->edtIntervalo->value());
}

void TfrmMenu::DoReiniciarContagem() {
  FContagem->DoDefinir(tsAbaConfiguracao->edtIntervalo->value() * 60);
}

void TfrmMenu::DoAtivaTimer() {
  FContagem->DoAtivaTimer();
  FMotivoDesligado.clear();  // switched on again: what switched it off no longer holds it
  DoAtualizarAviso();
}

void TfrmMenu::DoDesativaTimer() {
  FContagem->DoDesativaTimer();
  DoAtualizarAviso();
}

void TfrmMenu::DoDesativaControles() {
  // The flag, not the timer: a run under way stops the timer and keeps the flag. From one page to the
  // other (settings, then migration) the state to come back to is the one before the first page opened.
  if (!FControlesDesativados) FStateTimer = FContagem->Tag() == 1;
  FControlesDesativados = true;
  DoDesativaTimer();
  DoAtualizarComandos();
}

void TfrmMenu::DoAtivaControles() {
  FControlesDesativados = false;
  DoAtualizarComandos();
  if (FStateTimer) DoAtivaTimer();
}

void TfrmMenu::DoDesligarAutomatico() {
  // On, or stopped only by the page that is open.
  FDesligadoNaRodada = FContagem->Tag() == 1 || (FControlesDesativados && FStateTimer);
  if (FContagem->Tag() == 1) DoDesativaTimer();
  FStateTimer = false;
}

void TfrmMenu::DoReligarAutomatico() {
  if (FMotivoDesligado.isEmpty()) return;
  DoReiniciarContagem();
  if (FControlesDesativados) {
    FStateTimer = true;  // on when the page is left
    FMotivoDesligado.clear();
    DoAtualizarAviso();
  } else {
    DoAtivaTimer();  // which clears the reason and writes the notice
  }
  DoAtualizarSaude();
}

void TfrmMenu::lblTempoClick() {
  if (FContagem->IsAtivo())
    DoDesativaTimer();
  else
    DoAtivaTimer();
}

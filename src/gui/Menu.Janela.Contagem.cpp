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
}

void TfrmMenu::DoDesativaTimer() {
  FContagem->DoDesativaTimer();
}

void TfrmMenu::DoDesativaControles() {
  FStateTimer = FContagem->IsAtivo();
  DoDesativaTimer();
  DoAtualizarComandos();
}

void TfrmMenu::DoAtivaControles() {
  DoAtualizarComandos();
  if (FStateTimer) DoAtivaTimer();
}

void TfrmMenu::lblTempoClick() {
  if (FContagem->IsAtivo())
    DoDesativaTimer();
  else
    DoAtivaTimer();
}

#pragma once
// What a synchronization run asks of the screen that started it besides memo lines, progress and boxes
// (those go through iFrontEnd): the countdown and the run commands. The tray application applies each
// call on its user-interface thread, the worker waiting; zelpo-sync has no countdown and ignores them.
class iSincronizacaoObservador {
 public:
  virtual ~iSincronizacaoObservador() = default;

  // Put the countdown back to the configured interval.
  virtual void DoReiniciarContagem() {}
  // Switch automatic synchronization off when it is on (countdown stopped and red, flag 0).
  virtual void DoDesativarAutomatico() {}
  // Stop the countdown timer; the automatic flag stays as it is.
  virtual void DoPararTimer() {}
  // Start the countdown timer again when the automatic flag is on.
  virtual void DoRetomarTimer() {}
  // Disable / enable " Sincronização Geral", " Loja -> Servidor ", " Servidor -> Loja ",
  // " Atualizar Monitor" and "Encerrar Monitor".
  virtual void DoDesativarComandos() {}
  virtual void DoAtivarComandos() {}
};

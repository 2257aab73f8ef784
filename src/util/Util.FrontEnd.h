#pragma once
// Everything the core needs from a person goes through iFrontEnd: message boxes, the log memo, the
// progress caption and bar, the status line, the busy cursor, the folder chooser and the wait window.
// The tray application implements it with widgets (marshalled to the UI thread), zelpo-sync with
// stdout/stderr, the tests with a recorder. The core never includes a widget header.
//
// Threads. A synchronization run works on one worker thread of the pool; the migration send, the
// settings page and the account commands work on the UI thread. So every call may arrive from either
// thread unless its comment says otherwise, and an implementation must be thread-safe.
//
// Blocking. Every call returns only once its effect is done: a widget front end called from the worker
// marshals the call onto the UI thread and makes the worker wait for it (a blocking queued call), so
// memo lines appear in order and a run never gets ahead of what it has shown. A message box blocks its
// caller until the person closes it. Consequently the UI thread must never wait for a run to end (no
// join, no blocking wait on the worker) while the run may still call the front end: that would
// deadlock; it asks the run to stop and keeps processing its events until the run has ended.
#include <QString>
#include <memory>

class iFrontEnd {
 public:
  virtual ~iFrontEnd() = default;

  // Message boxes with a single OK button; each blocks until closed. From the worker during a run
  // (its account requests: reading the CNPJ, finalizing the load) and from the UI thread (the run
  // commands' guard, device registration and pairing, the migration send, the settings page).
  virtual void MostrarErro(const QString& aMensagem) = 0;
  virtual void MostrarAviso(const QString& aMensagem) = 0;
  virtual void MostrarInformacao(const QString& aMensagem) = 0;
  // An error box that opens with aMensagem, the plain sentence a store owner reads (what failed, what to
  // check), and keeps aDetalhes, the technical text (a driver's words, the layers' tags), under
  // "Detalhes". By default both in one box, the details after the sentence (a terminal prints them so).
  virtual void MostrarErroDetalhado(const QString& aMensagem, const QString& aDetalhes) {
    MostrarErro(aDetalhes.isEmpty() ? aMensagem : aMensagem + QStringLiteral("\nDetalhes: ") + aDetalhes);
  }
  // Yes/No box; blocks until answered. UI thread only (the migration page, self-update).
  virtual bool Confirmar(const QString& aMensagem) = 0;

  // The run's log memo: from the worker, each call blocking until the line is appended (or the memo
  // cleared); account commands on the UI thread use it too.
  virtual void RegistrarLog(const QString& aLinha) = 0;
  virtual void LimparLog() = 0;

  // Progress caption and bar of a run: from the worker, blocking until shown. Status line of the
  // migration page: UI thread.
  virtual void Progresso(const QString& aCaption, int aPosicao, int aMaximo) = 0;
  virtual void Status(const QString& aTexto) = 0;

  // Busy mouse pointer while a statement runs (a no-op without a screen): from whichever thread runs
  // the statement, the worker during a run.
  virtual void CursorOcupado(bool aOcupado) = 0;

  // Lets a screen process its pending messages during long loops (a no-op without a screen). Called
  // from the thread doing the loop (encrypting a value); only a call on the UI thread may process
  // anything, a call from the worker returns at once.
  virtual void ProcessarMensagens() {}

  // Folder chooser, blocking until chosen; an empty text when cancelled or when there is no screen.
  // UI thread only (the settings page).
  virtual QString EscolherDiretorio(const QString& aTitulo) { return {}; }

  // The wait window (frmAguarde) over a long step: shown with a message (shown again to change it),
  // then hidden; each returns once drawn. UI thread only (self-update). No-ops without a screen.
  virtual void MostrarAguarde(const QString& aMensagem) {}
  virtual void FecharAguarde() {}
};

// A front end that shows nothing: the default until a front end installs its own.
class TFrontEndNulo : public iFrontEnd {
 public:
  void MostrarErro(const QString&) override {}
  void MostrarAviso(const QString&) override {}
  void MostrarInformacao(const QString&) override {}
  bool Confirmar(const QString&) override { return false; }
  void RegistrarLog(const QString&) override {}
  void LimparLog() override {}
  void Progresso(const QString&, int, int) override {}
  void Status(const QString&) override {}
  void CursorOcupado(bool) override {}
};

// The process-wide front end. Each front end installs itself once at start-up, before any run; Atual
// may be called from any thread.
class TFrontEnd {
 public:
  static std::shared_ptr<iFrontEnd> Atual();
  static void Definir(std::shared_ptr<iFrontEnd> aFrontEnd);
};

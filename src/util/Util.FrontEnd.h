#pragma once
// Everything the core needs from a person goes through iFrontEnd: message boxes, the log memo, the
// progress caption and bar, the status line, the busy cursor, the folder chooser and the wait window.
// The tray application implements it with widgets (marshalled to the UI thread), zelpo-sync with
// stdout/stderr, the tests with a recorder. The core never includes a widget header.
#include <QString>
#include <memory>

class iFrontEnd {
public:
  virtual ~iFrontEnd() = default;

  // Message boxes with a single OK button (the confirmation has Yes/No).
  virtual void MostrarErro(const QString& aMensagem) = 0;
  virtual void MostrarAviso(const QString& aMensagem) = 0;
  virtual void MostrarInformacao(const QString& aMensagem) = 0;
  virtual bool Confirmar(const QString& aMensagem) = 0;

  // The run's log memo.
  virtual void RegistrarLog(const QString& aLinha) = 0;
  virtual void LimparLog() = 0;

  // Progress caption and bar of a run; status line of the migration page.
  virtual void Progresso(const QString& aCaption, int aPosicao, int aMaximo) = 0;
  virtual void Status(const QString& aTexto) = 0;

  // Busy mouse pointer while a statement runs (a no-op without a screen).
  virtual void CursorOcupado(bool aOcupado) = 0;

  // Lets a screen process its pending messages during long loops (a no-op without a screen).
  virtual void ProcessarMensagens() {}

  // Folder chooser; an empty text when cancelled or when there is no screen.
  virtual QString EscolherDiretorio(const QString& aTitulo) { return {}; }

  // The wait window (frmAguarde) over a long step on the user-interface thread: shown with a message
  // (shown again to change it), then hidden. No-ops without a screen.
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

// The process-wide front end. Each front end installs itself once at start-up.
class TFrontEnd {
public:
  static std::shared_ptr<iFrontEnd> Atual();
  static void Definir(std::shared_ptr<iFrontEnd> aFrontEnd);
};

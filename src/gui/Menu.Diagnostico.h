#pragma once
// TDialogoDiagnostico (dlgDiagnostico), opened by "Diagnóstico" on the settings page: runs the core's
// diagnosis (TDiagnostico) on a worker and lists its lines as they come, each coloured by its outcome,
// with the verdict below. "Copiar" puts the lines on the clipboard; "Salvar pacote de suporte" asks for a
// file and writes the support bundle (TPacoteSuporte), also on the worker. The window stays responsive
// throughout; closing the dialog stops the diagnosis at its next step.
#include <QDialog>
#include <memory>

#include "Diagnostico.Verificacoes.h"

class QLabel;
class QListWidget;
class QPushButton;
class TCancelamento;
class TExecucaoMenu;
class TFrontEndGui;

class TDialogoDiagnostico : public QDialog {
  Q_OBJECT
 public:
  // Starts the diagnosis at once.
  TDialogoDiagnostico(std::shared_ptr<TFrontEndGui> aFrontEnd, QWidget* aPai);
  ~TDialogoDiagnostico() override;

  // Whether the diagnosis or the bundle is still being worked on.
  bool IsOcupado() const;
  const TResultadoDiagnostico& Resultado() const { return FResultado; }

  QListWidget* lstDiagnostico;
  QLabel* lblResultadoDiagnostico;
  QPushButton* btnCopiarDiagnostico;
  QPushButton* btnSalvarPacote;
  QPushButton* btnFecharDiagnostico;

 private:
  void DoIniciar();
  void DoAdicionar(const TVerificacao& aVerificacao);
  void DoCopiar();
  void DoSalvarPacote();
  void DoAtivarBotoes(bool aAtivos);

  std::shared_ptr<TFrontEndGui> FFrontEnd;
  std::shared_ptr<TCancelamento> FCancelamento;
  TExecucaoMenu* FExecucao;
  TResultadoDiagnostico FResultado;
};

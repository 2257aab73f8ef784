#pragma once
// The real MonitorZELPO executable for one test: started in a store's folder with its own temporary
// folder (so its single-instance lock is the test's own), off screen, with the automation input on
// (TRoteiroAutomacao), with or without a system tray. Commands go to its standard input; its answers and
// the boxes it shows are read from its output. A process still running at the end is killed.
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class TMonitorTeste {
 public:
  TMonitorTeste(const QString& aPasta, bool aBandeja, const QStringList& aOpcoes = {});
  ~TMonitorTeste();

  // Before Iniciar: another copy of the executable (the portable layout keeps the key file beside it), and
  // a variable of its environment set, or removed with an empty value.
  void DoSetExecutavel(const QString& aExecutavel) { FExecutavel = aExecutavel; }
  void DoSetVariavel(const QString& aNome, const QString& aValor);

  // Starts it and waits for the automation input to be ready ("PRONTO").
  bool Iniciar(int aTempoLimiteMs = 60000);
  void Enviar(const QString& aComando);
  // Sends aComando and waits for its "OK" (true) or "ERRO" (false) answer.
  bool Executar(const QString& aComando, int aTempoLimiteMs = 30000);
  // Waits until the output holds a line equal to aLinha (aNovas: one more than when the call started).
  bool EsperarLinha(const QString& aLinha, int aTempoLimiteMs, bool aNovas = false);
  // Waits for the process to end; false while it is still running after aTempoLimiteMs.
  bool EsperarFim(int aTempoLimiteMs);
  // Starts the executable a second time with the same environment and waits for it to end: its exit
  // status, or -1 when it was still running after aTempoLimiteMs (then killed).
  int ExecutarSegunda(int aTempoLimiteMs);

  QProcess& Processo() { return FProcesso; }
  QString Saida();               // everything written so far, standard output and error merged
  QString Estado();              // the answer to "estado": its last ESTADO line (empty when it failed)
  QString ArquivoTrava() const;  // the single-instance lock file in its temporary folder
  QString PastaTemporaria() const { return FTemporaria.path(); }

 private:
  int ContarLinhas(const QString& aLinha);
  void DoLer();

  QTemporaryDir FTemporaria;
  QProcess FProcesso;
  QString FSaida;
  QString FExecutavel;
};

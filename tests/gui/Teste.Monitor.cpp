/*
 * Runs a real program as a child process and talks to it in lines: the constructor fixes its
 * folder and environment, Iniciar launches it and waits for PRONTO, and Enviar and Executar then
 * write commands to its input. DoLer appends what has arrived to FSaida, which is never cut, so
 * the waits work by counting equal lines in the whole text. Environment changes must come before
 * Iniciar, because QProcess passes the environment on when it starts the child.
 */
#include "Teste.Monitor.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcessEnvironment>

#include "Automacao.Roteiro.h"
#include "Instancia.Unica.h"

#ifndef ZELPO_GUI_EXE
#error "ZELPO_GUI_EXE must name the MonitorZELPO executable"
#endif

TMonitorTeste::TMonitorTeste(const QString& aPasta, bool aBandeja, const QStringList& aOpcoes) {
  FProcesso.setWorkingDirectory(aPasta);
  FProcesso.setProcessChannelMode(QProcess::MergedChannels);
  QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
  ambiente.insert(QStringLiteral("TMPDIR"), FTemporaria.path());
  // The single-instance lock and socket live in the user's private runtime folder: this one (0700).
  ambiente.insert(QStringLiteral("XDG_RUNTIME_DIR"), FTemporaria.path());
  ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  QStringList opcoes = aOpcoes;
  // The tray word goes last in the comma-separated list: options {"a"} without a tray give
  // "a,sem-bandeja".
  opcoes << (aBandeja ? QStringLiteral("bandeja") : QStringLiteral("sem-bandeja"));
  ambiente.insert(QString::fromLatin1(TRoteiroAutomacao::Variavel()), opcoes.join(QLatin1Char(',')));
  FProcesso.setProcessEnvironment(ambiente);
}

TMonitorTeste::~TMonitorTeste() {
  if (FProcesso.state() != QProcess::NotRunning) {
    FProcesso.kill();
    // kill() returns at once; waiting here lets the process end before the temporary folder it
    // uses is removed with the members.
    FProcesso.waitForFinished(10000);
  }
}

void TMonitorTeste::DoSetVariavel(const QString& aNome, const QString& aValor) {
  // processEnvironment() returns a copy, so the change takes effect only once it is set back.
  QProcessEnvironment ambiente = FProcesso.processEnvironment();
  if (aValor.isEmpty())
    ambiente.remove(aNome);
  else
    ambiente.insert(aNome, aValor);
  FProcesso.setProcessEnvironment(ambiente);
}

bool TMonitorTeste::Iniciar(int aTempoLimiteMs) {
  FProcesso.start(FExecutavel.isEmpty() ? QStringLiteral(ZELPO_GUI_EXE) : FExecutavel, {});
  if (!FProcesso.waitForStarted(aTempoLimiteMs)) return false;
  return EsperarLinha(QStringLiteral("PRONTO"), aTempoLimiteMs);
}

void TMonitorTeste::Enviar(const QString& aComando) {
  FProcesso.write(aComando.toUtf8() + '\n');
  FProcesso.waitForBytesWritten(5000);
}

bool TMonitorTeste::Executar(const QString& aComando, int aTempoLimiteMs) {
  const QString ok = QStringLiteral("OK ") + aComando;
  // Counted before sending, so answers to earlier runs of the same command do not count: with two
  // already there, a third is needed.
  const int antes = ContarLinhas(ok);
  Enviar(aComando);
  QDeadlineTimer prazo(aTempoLimiteMs);
  while (!prazo.hasExpired()) {
    if (ContarLinhas(ok) > antes) return true;
    if (FSaida.contains(QStringLiteral("ERRO ") + aComando + QLatin1Char(':'))) return false;
    // The count above has just read the output, so an OK written right before the process ended is
    // still found.
    if (FProcesso.state() == QProcess::NotRunning) return false;
    FProcesso.waitForReadyRead(50);
    DoLer();
  }
  return false;
}

bool TMonitorTeste::EsperarLinha(const QString& aLinha, int aTempoLimiteMs, bool aNovas) {
  // Without aNovas the threshold is 0 and a line that arrived before the call is enough.
  const int antes = aNovas ? ContarLinhas(aLinha) : 0;
  QDeadlineTimer prazo(aTempoLimiteMs);
  for (;;) {
    if (ContarLinhas(aLinha) > antes) return true;
    if (prazo.hasExpired() || FProcesso.state() == QProcess::NotRunning) return ContarLinhas(aLinha) > antes;
    FProcesso.waitForReadyRead(50);
  }
}

bool TMonitorTeste::EsperarFim(int aTempoLimiteMs) {
  // waitForFinished returns false for a process that has already ended, hence the state test
  // first.
  const bool fim = FProcesso.state() == QProcess::NotRunning || FProcesso.waitForFinished(aTempoLimiteMs);
  DoLer();
  return fim;
}

int TMonitorTeste::ExecutarSegunda(int aTempoLimiteMs) {
  QProcess segunda;
  segunda.setWorkingDirectory(FProcesso.workingDirectory());
  segunda.setProcessEnvironment(FProcesso.processEnvironment());
  segunda.start(QStringLiteral(ZELPO_GUI_EXE), {});
  if (!segunda.waitForStarted(aTempoLimiteMs) || !segunda.waitForFinished(aTempoLimiteMs)) {
    segunda.kill();
    segunda.waitForFinished(10000);
    return -1;
  }
  // A crash gives -1 too, as does a failed start above.
  return segunda.exitStatus() == QProcess::NormalExit ? segunda.exitCode() : -1;
}

QString TMonitorTeste::Saida() {
  DoLer();
  return FSaida;
}

QString TMonitorTeste::Estado() {
  if (!Executar(QStringLiteral("estado"))) return {};
  const QStringList linhas = Saida().split(QLatin1Char('\n'));
  // Earlier answers stay in the output, so the search runs backwards to find the newest.
  for (auto it = linhas.crbegin(); it != linhas.crend(); ++it)
    if (it->startsWith(QLatin1String("ESTADO "))) return *it;
  return {};
}

QString TMonitorTeste::ArquivoTrava() const {
  return QDir(FTemporaria.path()).filePath(TInstanciaUnica::NomePadrao() + QStringLiteral(".lock"));
}

void TMonitorTeste::DoLer() {
  FSaida += QString::fromUtf8(FProcesso.readAll());
}

int TMonitorTeste::ContarLinhas(const QString& aLinha) {
  DoLer();
  return int(FSaida.split(QLatin1Char('\n')).count(aLinha));
}

#pragma once
// Child processes and memory figures shared by the benchmarks that measure a peak in a process of its own.
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "Util.Excecao.h"

// Runs a program to its end and returns its output; with aSegundos, the output is discarded and the time
// it took is given instead. A program that fails or does not end within the hour raises EZelpo.
inline QString Executar(const QString& aPrograma, const QStringList& aArgumentos, const QString& aEntrada = {},
                        double* aSegundos = nullptr) {
  QProcess p;
  if (!aEntrada.isEmpty()) p.setStandardInputFile(aEntrada);
  if (aSegundos) p.setStandardOutputFile(QProcess::nullDevice());
  QElapsedTimer t;
  t.start();
  p.start(aPrograma, aArgumentos);
  if (!p.waitForFinished(3600000)) throw EZelpo(aPrograma + QStringLiteral(": não terminou"));
  const QByteArray saida = aSegundos ? QByteArray() : p.readAllStandardOutput();
  if (aSegundos) *aSegundos = t.nsecsElapsed() / 1e9;
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    throw EZelpo(aPrograma + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAllStandardError()));
  return QString::fromUtf8(saida);
}

// A field of /proc/self/status in kB ("VmHWM:", "VmRSS:").
inline long MemoriaKb(const char* aCampo) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& linha : status.readAll().split('\n'))
    if (linha.startsWith(aCampo)) return linha.mid(linha.indexOf(':') + 1).trimmed().split(' ').value(0).toLong();
  return 0;
}

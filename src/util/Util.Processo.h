#pragma once
// Starts a program as a process of its own, one that outlives the process that started it (no pipes,
// nothing killed at the starter's exit), and lets the starter watch it for a while: whether it is still
// running and how it ended. The self-update starts the new executable this way and watches that it
// comes up. POSIX: posix_spawn and waitpid; Windows: CreateProcess.
#include <QString>
#include <QStringList>
#include <memory>

class TProcesso {
 public:
  // Starts aPrograma with aArgumentos in the current working directory and environment. Raises EZelpo
  // with the system's reason when it cannot be started.
  static std::unique_ptr<TProcesso> Iniciar(const QString& aPrograma, const QStringList& aArgumentos = {});

  // Leaves the process running; one that has already ended is reaped.
  ~TProcesso();
  TProcesso(const TProcesso&) = delete;
  TProcesso& operator=(const TProcesso&) = delete;

  // Whether it has ended, without waiting; then aCodigo holds its exit code (128 + the signal's number
  // when a signal ended it).
  bool IsEncerrado(int& aCodigo);
  // Its process id.
  qint64 Pid() const;
  // Ends it at once (SIGKILL / TerminateProcess) and waits for it to be gone.
  void DoEncerrar();

 private:
  TProcesso() = default;

  struct TDados;
  std::unique_ptr<TDados> F;
};

#pragma once
// One MonitorZELPO per user session. The first start takes a lock file and listens on a local socket
// of the same name; a later start finds the lock held, asks the first one through the socket to show
// its window, and exits before it creates a window, reads a setting or writes a file. A lock left by a
// process that died is taken over (the lock holds the owner's process id). On Windows the named mutex
// "MonitorZELPO" (in the session's namespace: one per logged-on user) plays the lock's part, and the
// socket is a named pipe open to this user only; a mutex dies with its process.
#include <QLockFile>
#include <QObject>
#include <memory>

class QLocalServer;

class TInstanciaUnica : public QObject {
  Q_OBJECT
 public:
  // aNome: the lock and socket name (NomePadrao() for the program); both live in the user's private
  // folder (TPastaPrivada), where no other user can take them first. Raises EZelpo when that folder
  // cannot be had.
  explicit TInstanciaUnica(const QString& aNome, QObject* aPai = nullptr);
  ~TInstanciaUnica() override;

  // "MonitorZELPO-" + the user's name: one instance per user, never across users.
  static QString NomePadrao();

  bool IsPrimeira() const { return FPrimeira; }
  // Why the first instance could not listen on its socket (empty when it listens).
  const QString& ErroEscuta() const { return FErroEscuta; }
  // From a later start: asks the first one to show its window; true when it confirmed within the time.
  bool DoPedirParaMostrar(int aTempoLimiteMs = 5000);

 signals:
  // The first instance was asked (by a later start) to show its window.
  void MostrarSolicitado();

 private:
  void DoAtender();

  const QString FNome;
  std::unique_ptr<QLockFile> FTrava;
  void* FMutex = nullptr;  // Windows: the named mutex's handle while this is the first instance
  QLocalServer* FServidor = nullptr;
  bool FPrimeira = false;
  QString FErroEscuta;
};

#include "Instancia.Unica.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include "Util.PastaPrivada.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {
const QByteArray kPedido = "MOSTRAR\n";
const QByteArray kResposta = "OK\n";

#ifdef Q_OS_WIN
// The program's own instance holds the mutex "MonitorZELPO"; another name (a test's) its own mutex.
// Returns the handle when this process created it, nullptr when another process holds it.
void* DoTomarMutex(const QString& aNome) {
  const QString nome = aNome == TInstanciaUnica::NomePadrao() ? QStringLiteral("MonitorZELPO") : aNome;
  HANDLE mutex = CreateMutexW(nullptr, TRUE, reinterpret_cast<const wchar_t*>(nome.utf16()));
  if (mutex && GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    return nullptr;
  }
  // Without a mutex at all (no handle) the program still runs, as the one instance it most likely is.
  return mutex ? mutex : INVALID_HANDLE_VALUE;
}
#endif
}  // namespace

TInstanciaUnica::TInstanciaUnica(const QString& aNome, QObject* aPai)
    : QObject(aPai), FNome(TPastaPrivada::ToEndereco(aNome)) {
#ifdef Q_OS_WIN
  FMutex = DoTomarMutex(aNome);
  FPrimeira = FMutex != nullptr;
#else
  FTrava = std::make_unique<QLockFile>(QDir(TPastaPrivada::Pasta()).filePath(aNome + ".lock"));
  FTrava->setStaleLockTime(0);  // stale only when its process is gone
  FPrimeira = FTrava->tryLock(0);
#endif
  if (!FPrimeira) return;
  FServidor = new QLocalServer(this);
  FServidor->setSocketOptions(QLocalServer::UserAccessOption);
  connect(FServidor, &QLocalServer::newConnection, this, &TInstanciaUnica::DoAtender);
  // Holding the lock makes the socket ours: one left by a process that died is removed and taken.
  if (FServidor->listen(FNome)) return;
  QLocalServer::removeServer(FNome);
  if (FServidor->listen(FNome)) return;
  // The program still runs as the one instance (the lock says so); only a later start cannot reach it
  // to show the window.
  FErroEscuta = FServidor->errorString();
  qWarning("MonitorZELPO: socket local %s indisponível: %s", qUtf8Printable(FNome), qUtf8Printable(FErroEscuta));
}

TInstanciaUnica::~TInstanciaUnica() {
  if (FServidor) FServidor->close();
#ifdef Q_OS_WIN
  if (FMutex && FMutex != INVALID_HANDLE_VALUE) {
    ReleaseMutex(FMutex);
    CloseHandle(FMutex);
  }
#else
  if (FPrimeira) FTrava->unlock();
#endif
}

QString TInstanciaUnica::NomePadrao() {
  QString usuario = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
  usuario.removeIf([](QChar c) { return !c.isLetterOrNumber() && c != QLatin1Char('_') && c != QLatin1Char('-'); });
  return QStringLiteral("MonitorZELPO-") + (usuario.isEmpty() ? QStringLiteral("usuario") : usuario);
}

void TInstanciaUnica::DoAtender() {
  while (QLocalSocket* conexao = FServidor->nextPendingConnection()) {
    connect(conexao, &QLocalSocket::disconnected, conexao, &QObject::deleteLater);
    connect(conexao, &QLocalSocket::readyRead, this, [this, conexao] {
      if (!conexao->canReadLine()) return;
      if (conexao->readLine() == kPedido) {
        conexao->write(kResposta);
        conexao->flush();
        emit MostrarSolicitado();
      }
      conexao->disconnectFromServer();
    });
  }
}

bool TInstanciaUnica::DoPedirParaMostrar(int aTempoLimiteMs) {
  // The first instance may still be starting: its socket appears right after its lock.
  const QDeadlineTimer prazo(aTempoLimiteMs);
  while (!prazo.hasExpired()) {
    QLocalSocket socket;
    socket.connectToServer(FNome);
    if (socket.waitForConnected(int(qMin<qint64>(500, prazo.remainingTime())))) {
      socket.write(kPedido);
      if (!socket.waitForBytesWritten(int(prazo.remainingTime()))) return false;
      while (!socket.canReadLine() && socket.waitForReadyRead(int(prazo.remainingTime()))) {
      }
      return socket.canReadLine() && socket.readLine() == kResposta;
    }
    QThread::msleep(100);
  }
  return false;
}

#include "Instancia.Unica.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

namespace {
const QByteArray kPedido = "MOSTRAR\n";
const QByteArray kResposta = "OK\n";
}  // namespace

TInstanciaUnica::TInstanciaUnica(const QString& aNome, QObject* aPai)
    : QObject(aPai), FNome(aNome), FTrava(std::make_unique<QLockFile>(QDir::temp().filePath(aNome + ".lock"))) {
  FTrava->setStaleLockTime(0);  // stale only when its process is gone
  FPrimeira = FTrava->tryLock(0);
  if (!FPrimeira) return;
  // A socket left by a process that died would refuse the listen.
  QLocalServer::removeServer(FNome);
  FServidor = new QLocalServer(this);
  FServidor->setSocketOptions(QLocalServer::UserAccessOption);
  FServidor->listen(FNome);
  connect(FServidor, &QLocalServer::newConnection, this, &TInstanciaUnica::DoAtender);
}

TInstanciaUnica::~TInstanciaUnica() {
  if (FServidor) FServidor->close();
  if (FPrimeira) FTrava->unlock();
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

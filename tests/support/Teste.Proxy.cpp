/*
 * Runs tinyproxy as a child process for a test and reads its log to tell which requests went
 * through it. The constructor picks a port, writes the configuration, starts the program and
 * returns once a connection succeeds, so the proxy can be used straight away. Request lists are
 * parsed from the log file anew on each call. A separate guard changes an environment variable and
 * restores it when it goes out of scope.
 */
#include "Teste.Proxy.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QNetworkProxy>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <stdexcept>

namespace {
// The listening socket closes on return, which frees the port for tinyproxy to bind.
quint16 ToPortaLivre() {
  QTcpServer servidor;
  if (!servidor.listen(QHostAddress::LocalHost, 0)) throw std::runtime_error("nenhuma porta livre");
  return servidor.serverPort();
}
}  // namespace

TProxyTeste::TProxyTeste(const QString& aUsuario, const QString& aSenha)
    : FPasta(std::make_unique<QTemporaryDir>()), FProcesso(std::make_unique<QProcess>()) {
  FPorta = ToPortaLivre();
  const QString config = FPasta->filePath(QStringLiteral("tinyproxy.conf"));
  QFile arquivo(config);
  if (!arquivo.open(QIODevice::WriteOnly)) throw std::runtime_error("não gravou a configuração do proxy");
  // Without ConnectPort lines every port may be CONNECTed to (the simulator's is not 443).
  QString texto =
      QStringLiteral("Port %1\nListen 127.0.0.1\nTimeout 60\nMaxClients 20\nLogLevel Info\nLogFile \"%2\"\n")
          .arg(FPorta)
          .arg(FPasta->filePath(QStringLiteral("tinyproxy.log")));
  if (!aUsuario.isEmpty()) texto += QStringLiteral("BasicAuth %1 %2\n").arg(aUsuario, aSenha);
  arquivo.write(texto.toUtf8());
  // Closing flushes the text to disk before the child process reads it.
  arquivo.close();

  FProcesso->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // The -d option keeps tinyproxy in the foreground, so FProcesso is the proxy itself and its
  // state and kill() apply to it.
  FProcesso->start(QStringLiteral("tinyproxy"), {QStringLiteral("-d"), QStringLiteral("-c"), config});
  if (!FProcesso->waitForStarted(10000)) throw std::runtime_error("tinyproxy não iniciou (scripts/setup o instala)");
  // Ready when it accepts a connection; bounded by a deadline.
  const QDeadlineTimer prazo(15000);
  while (!prazo.hasExpired()) {
    QTcpSocket sonda;
    // The probe must reach the port directly, even if the application has a default proxy set.
    sonda.setProxy(QNetworkProxy::NoProxy);
    sonda.connectToHost(QHostAddress::LocalHost, FPorta);
    if (sonda.waitForConnected(500)) return;
    // A proxy that has already exited will not accept anything, so the wait ends before the
    // deadline.
    if (FProcesso->state() == QProcess::NotRunning) break;
    FProcesso->waitForFinished(100);  // a short wait that also notices an early exit
  }
  throw std::runtime_error("tinyproxy não aceitou conexões");
}

TProxyTeste::~TProxyTeste() {
  if (FProcesso->state() != QProcess::NotRunning) {
    FProcesso->kill();
    // The process is waited for here, before the members are destroyed and the folder with its log
    // is removed.
    FProcesso->waitForFinished(10000);
  }
}

QString TProxyTeste::Endereco() const {
  return QStringLiteral("127.0.0.1:%1").arg(FPorta);
}

QString TProxyTeste::Log() const {
  QFile f(FPasta->filePath(QStringLiteral("tinyproxy.log")));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

QStringList TProxyTeste::Pedidos() const {
  QStringList pedidos;
  static const QRegularExpression linha(QStringLiteral("Request \\(file descriptor \\d+\\): (\\S+ \\S+) HTTP"));
  for (auto it = linha.globalMatch(Log()); it.hasNext();) pedidos << it.next().captured(1);
  return pedidos;
}

QStringList TProxyTeste::Connects() const {
  QStringList alvos;
  for (const QString& pedido : Pedidos())
    if (pedido.startsWith(QLatin1String("CONNECT "))) alvos << pedido.mid(8);
  return alvos;
}

// The old value is read before the body changes it, and FExistia tells a variable that was empty
// from one that was not set. FNome keeps the pointer, so the name must outlive the object, as a
// string literal does.
TVariavelAmbiente::TVariavelAmbiente(const char* aNome, const QByteArray& aValor)
    : FNome(aNome), FAntigo(qgetenv(aNome)), FExistia(qEnvironmentVariableIsSet(aNome)) {
  if (aValor.isEmpty())
    qunsetenv(aNome);
  else
    qputenv(aNome, aValor);
}

TVariavelAmbiente::~TVariavelAmbiente() {
  if (FExistia)
    qputenv(FNome, FAntigo);
  else
    qunsetenv(FNome);
}

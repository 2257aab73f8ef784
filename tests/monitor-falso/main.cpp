// zelpo-monitor-falso: stands in for a MonitorZELPO executable in the self-update tests, so that no test
// ever replaces or restarts a real program. It appends its version to a file (which version started),
// takes the single-instance socket as the tray application does, answers the first "MOSTRAR\n" with
// "OK\n" and ends; unasked, it ends by itself after 30 seconds.
//
//   zelpo-monitor-falso <socket> <arquivo-registro> <versao>
#include <QCoreApplication>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 4) {
    std::fprintf(stderr, "uso: zelpo-monitor-falso <socket> <arquivo-registro> <versao>\n");
    return 64;
  }
  QFile registro(args.at(2));
  if (!registro.open(QIODevice::WriteOnly | QIODevice::Append)) return 2;
  registro.write(args.at(3).toUtf8() + '\n');
  registro.close();

  QLocalServer::removeServer(args.at(1));
  QLocalServer servidor;
  if (!servidor.listen(args.at(1))) return 3;
  QObject::connect(&servidor, &QLocalServer::newConnection, [&] {
    while (QLocalSocket* conexao = servidor.nextPendingConnection()) {
      QObject::connect(conexao, &QLocalSocket::readyRead, [conexao] {
        if (!conexao->canReadLine()) return;
        if (conexao->readLine() == "MOSTRAR\n") {
          conexao->write("OK\n");
          conexao->flush();
          conexao->waitForBytesWritten(1000);
          QCoreApplication::quit();
        }
      });
    }
  });
  QTimer::singleShot(30000, &app, &QCoreApplication::quit);
  return app.exec();
}

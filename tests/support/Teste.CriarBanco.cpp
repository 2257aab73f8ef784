/*
 * Fills a test database with the store's schema by running a bash script as a child process and
 * waiting for it to end. The kind of database decides the arguments: SQLite needs just a file,
 * while the server kinds also get the host, port and user of the test server, with the password in
 * the child's environment. A run that goes wrong becomes an EZelpo exception.
 */
#include "Teste.CriarBanco.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include "Conexao.Tipos.h"
#include "Teste.Bancos.h"
#include "Util.Excecao.h"

void TCriarBancoTeste::DoCriarLoja(int aTipoBanco, const QString& aBanco, bool aDemo, bool aSemIndices) {
  QStringList argumentos;
  QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
  if (aTipoBanco == tbSQLite) {
    argumentos = {QStringLiteral("sqlite"), aBanco};
  } else {
    const TServidorTeste s = TBancosTeste::Servidor(aTipoBanco);
    // A kind that is not SQLite, PostgreSQL or MySQL falls through to firebird.
    const QString tipo = aTipoBanco == tbPostgreSQL ? QStringLiteral("postgresql")
                         : aTipoBanco == tbMySQL    ? QStringLiteral("mariadb")
                                                    : QStringLiteral("firebird");
    argumentos = {tipo,
                  QStringLiteral("--banco"),
                  aBanco,
                  QStringLiteral("--host"),
                  s.Host,
                  QStringLiteral("--porta"),
                  QString::number(s.Porta),
                  QStringLiteral("--usuario"),
                  s.Usuario};
    ambiente.insert(QStringLiteral("ZELPO_BANCO_SENHA"), s.Senha);  // kept off the command line
  }
  if (aDemo) argumentos << QStringLiteral("--demo");
  if (aSemIndices) argumentos << QStringLiteral("--sem-indices");
  argumentos << QStringLiteral("--substituir");  // the empty database TBancosTeste made

  QProcess criar;
  criar.setProcessEnvironment(ambiente);
  criar.start(QStringLiteral("bash"),
              QStringList{QStringLiteral(ZELPO_SOURCE_DIR "/scripts/criar-banco")} + argumentos);
  // waitForFinished also returns false when bash could not start, so that case, a run over five
  // minutes, a crash and a non-zero exit code raise alike.
  if (!criar.waitForFinished(300000) || criar.exitStatus() != QProcess::NormalExit || criar.exitCode() != 0)
    throw EZelpo(QStringLiteral("criar-banco falhou: ") + QString::fromLocal8Bit(criar.readAllStandardError()));
}

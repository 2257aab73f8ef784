/*
 * Creates databases for tests and writes the connection settings that point at them.
 * DoGravarConexao calls DoCriarBanco when it is given no database; for server kinds that goes
 * through Servidor, which takes the details from the env file by way of ToAmbiente, and then runs
 * SQL over a Qt connection or, for Firebird, a script in isql-fb. SQLite skips all of this and
 * needs only an empty file. Databases are not dropped here, so each gets a name of its own.
 */
#include "Teste.Bancos.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <mutex>

#include "Conexao.Tipos.h"
#include "Util.Constantes.h"
#include "Util.Criptografia.h"
#include "Util.Excecao.h"
#include "Util.Ini.h"

namespace {

// Shared by database names and administrative connection names, so numbers in database names can
// skip: the first MySQL database takes 1, its connection takes 2 and the next database takes 3.
QAtomicInteger<int> gContador{0};

QHash<QString, QString> ToAmbiente() {
  static std::mutex mutex;
  static QHash<QString, QString> cache;
  static QString lido;
  std::lock_guard<std::mutex> trava(mutex);
  const QString caminho = TBancosTeste::ArquivoAmbiente();
  // A different path causes a new read, and so does an empty result, so a file filled in later is
  // still picked up. Edits to a file already read with entries go unnoticed until the path
  // changes.
  if (lido == caminho && !cache.isEmpty()) return cache;
  QFile f(caminho);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
    throw EZelpo(QStringLiteral("Test database servers are not running: %1 is missing (run the CTest fixture "
                                "dbservers.start, or scripts/dbservers start <dir> and set ZELPO_DBSERVERS_ENV)")
                     .arg(caminho));
  QHash<QString, QString> valores;
  while (!f.atEnd()) {
    const QString linha = QString::fromUtf8(f.readLine()).trimmed();
    // Splits at the first equals sign, so "PG_PASSWORD=a=b" gives the value "a=b". Lines with no
    // equals sign (-1) or with nothing before it (0) are skipped, and a repeated key keeps its
    // last value.
    const qsizetype igual = linha.indexOf(QLatin1Char('='));
    if (igual > 0) valores.insert(linha.left(igual), linha.mid(igual + 1));
  }
  cache = valores;
  lido = caminho;
  return cache;
}

// SQLite falls into the default and raises, since it has no server to describe.
QString ToPrefixo(int aTipoBanco) {
  switch (aTipoBanco) {
    case tbPostgreSQL:
      return QStringLiteral("PG");
    case tbMySQL:
      return QStringLiteral("MYSQL");
    case tbFirebird:
      return QStringLiteral("FB");
    default:
      throw EZelpo(QStringLiteral("No test server for database kind %1").arg(aTipoBanco));
  }
}

// The process id separates test processes running at once, the counter separates calls within one,
// and the random part covers a process id reused while older databases remain. Only lower-case
// letters, digits and underscores appear, as in "zt_4321_1_90210", so the name can go unquoted
// into CREATE DATABASE and PostgreSQL's case folding leaves it unchanged.
QString ToNomeUnico() {
  return QStringLiteral("zt_%1_%2_%3")
      .arg(QCoreApplication::applicationPid())
      .arg(++gContador)
      .arg(QRandomGenerator::global()->bounded(1000000));
}

// Runs one administrative statement on the server's own test database through Qt.
void DoExecutarAdministrativo(const QString& aDriver, const TServidorTeste& s, const QString& aSql) {
  const QString nome = QStringLiteral("zelpo_teste_admin_%1").arg(++gContador);
  {
    // The inner block ends the life of db before the final removeDatabase; Qt requires that no
    // handle to a connection is left when it is removed.
    QSqlDatabase db = QSqlDatabase::addDatabase(aDriver, nome);
    db.setHostName(s.Host);
    db.setPort(s.Porta);
    db.setUserName(s.Usuario);
    db.setPassword(s.Senha);
    db.setDatabaseName(s.Banco);
    if (!db.open()) {
      const QString erro = db.lastError().text();
      // A throw would skip the normal cleanup, so the handle is dropped and the connection removed
      // here, after the error text has been copied.
      db = QSqlDatabase();
      QSqlDatabase::removeDatabase(nome);
      throw EZelpo(QStringLiteral("Cannot reach the test server (%1): %2").arg(aDriver, erro));
    }
    QSqlQuery q(db);
    // Runs outside a transaction, which PostgreSQL demands for CREATE DATABASE.
    const bool ok = q.exec(aSql);
    const QString erro = q.lastError().text();
    // Releases the driver's result before the connection closes; the error text was saved just
    // above because this reset discards it.
    q = QSqlQuery();
    db.close();
    if (!ok) {
      db = QSqlDatabase();
      QSqlDatabase::removeDatabase(nome);
      throw EZelpo(QStringLiteral("%1 failed: %2").arg(aSql, erro));
    }
  }
  QSqlDatabase::removeDatabase(nome);
}

QString DoCriarBancoFirebird(const TServidorTeste& s) {
  // This path is resolved by the Firebird server, so the folder must exist and be writable there.
  const QString caminho = s.PastaFirebird + QLatin1Char('/') + ToNomeUnico() + QStringLiteral(".fdb");
  QProcess isql;
  // With -b isql stops at the first error and exits with a nonzero code, which the check below
  // depends on.
  isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-b")});
  if (!isql.waitForStarted(10000)) throw EZelpo(QStringLiteral("isql-fb could not be started"));
  // The password travels on standard input, not on the command line.
  const QString script = QStringLiteral(
                             "CREATE DATABASE '%1/%2:%3' USER '%4' PASSWORD '%5' DEFAULT CHARACTER SET UTF8;\n"
                             "COMMIT;\nEXIT;\n")
                             .arg(s.Host)
                             .arg(s.Porta)
                             .arg(caminho, s.Usuario, s.Senha);
  // The last arg call above fills path, user and password in one pass, so a percent sign in one of
  // them is not taken for a placeholder.
  isql.write(script.toUtf8());
  isql.closeWriteChannel();
  if (!isql.waitForFinished(60000) || isql.exitCode() != 0)
    throw EZelpo(QStringLiteral("isql-fb could not create %1: %2")
                     .arg(caminho, QString::fromLocal8Bit(isql.readAllStandardError() + isql.readAllStandardOutput())));
  return caminho;
}

}  // namespace

QString TBancosTeste::ArquivoAmbiente() {
  // A variable set to an empty value counts as unset.
  const QString outro = qEnvironmentVariable("ZELPO_DBSERVERS_ENV");
  if (!outro.isEmpty()) return outro;
  return QStringLiteral(ZELPO_BINARY_DIR "/dbservers/dbservers.env");
}

std::vector<int> TBancosTeste::Tipos() {
  return {tbSQLite, tbPostgreSQL, tbMySQL, tbFirebird};
}

QString TBancosTeste::NomeTipo(int aTipoBanco) {
  switch (aTipoBanco) {
    case tbFirebird:
      return QStringLiteral("Firebird");
    case tbPostgreSQL:
      return QStringLiteral("PostgreSQL");
    case tbSQLite:
      return QStringLiteral("SQLite");
    case tbSQLServer:
      return QStringLiteral("SQLServer");
    case tbMySQL:
      return QStringLiteral("MariaDB");
    default:
      // Unknown kinds get a label instead of an exception, so this can be used while building an
      // error message: 99 gives "Tipo99".
      return QStringLiteral("Tipo%1").arg(aTipoBanco);
  }
}

TServidorTeste TBancosTeste::Servidor(int aTipoBanco) {
  const QString p = ToPrefixo(aTipoBanco);
  const auto env = ToAmbiente();
  auto valor = [&](const char* aChave) {
    // Keys join the prefix and the field: tbMySQL with PORT looks up "MYSQL_PORT".
    const QString chave = p + QLatin1Char('_') + QLatin1String(aChave);
    if (!env.contains(chave)) throw EZelpo(QStringLiteral("%1 lacks %2").arg(ArquivoAmbiente(), chave));
    return env.value(chave);
  };
  TServidorTeste s;
  s.Host = valor("HOST");
  s.Porta = valor("PORT").toInt();
  s.Usuario = valor("USER");
  s.Senha = valor("PASSWORD");
  s.Banco = valor("DATABASE");
  // Only Firebird is asked for DIR, so the other servers need no such entry in the file.
  if (aTipoBanco == tbFirebird) s.PastaFirebird = valor("DIR");
  return s;
}

QString TBancosTeste::DoCriarBanco(int aTipoBanco) {
  switch (aTipoBanco) {
    case tbSQLite: {
      // An absolute path keeps the stored BANCO valid if the working directory changes later.
      const QString caminho = QDir::current().absoluteFilePath(ToNomeUnico() + QStringLiteral(".db"));
      QFile f(caminho);
      if (!f.open(QIODevice::WriteOnly)) throw EZelpo(QStringLiteral("Cannot create %1").arg(caminho));
      return caminho;  // an empty file is an empty SQLite database
    }
    case tbPostgreSQL: {
      const QString nome = ToNomeUnico();
      // PostgreSQL needs an existing database to connect to, hence the fixture's own. template0 is
      // used because copying template1 fails when its encoding differs from UTF8.
      DoExecutarAdministrativo(QStringLiteral("QPSQL"), Servidor(tbPostgreSQL),
                               QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(nome));
      return nome;
    }
    case tbMySQL: {
      const QString nome = ToNomeUnico();
      DoExecutarAdministrativo(QStringLiteral("QMYSQL"), Servidor(tbMySQL),
                               QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4").arg(nome));
      return nome;
    }
    case tbFirebird:
      return DoCriarBancoFirebird(Servidor(tbFirebird));
    default:
      throw EZelpo(QStringLiteral("No test database for kind %1").arg(aTipoBanco));
  }
}

QString TBancosTeste::DoGravarConexao(int aTipoBanco, int aEngine, const QString& aBanco) {
  // Creation comes before the first write, so a failure here leaves Config.ini as it was.
  const QString banco = aBanco.isEmpty() ? DoCriarBanco(aTipoBanco) : aBanco;
  const QString secao = Constantes::SECAO_CONEXAO;
  TUtilIni::doGravaInteger(secao, QStringLiteral("TIPO_BANCO"), aTipoBanco);
  TUtilIni::doGravaInteger(secao, QStringLiteral("TIPO_ENGINE"), aEngine);
  TUtilIni::doGravaString(secao, QStringLiteral("BANCO"), banco);
  if (aTipoBanco == tbSQLite) {
    // Blanks overwrite server details that an earlier call may have left in the same Config.ini.
    TUtilIni::doGravaString(secao, QStringLiteral("USUARIO"), QString());
    TUtilIni::doGravaString(secao, QStringLiteral("SENHA"), QString());
    TUtilIni::doGravaString(secao, QStringLiteral("PORTA"), QString());
    TUtilIni::doGravaString(secao, QStringLiteral("SERVIDOR"), QString());
    return banco;
  }
  const TServidorTeste s = Servidor(aTipoBanco);
  TUtilIni::doGravaString(secao, QStringLiteral("USUARIO"), s.Usuario);
  // Only teFireDAC gets the encrypted form; other engines get the password as plain text.
  TUtilIni::doGravaString(secao, QStringLiteral("SENHA"),
                          aEngine == teFireDAC ? TUtilCriptografia::doCriptografar(s.Senha) : s.Senha);
  TUtilIni::doGravaString(secao, QStringLiteral("PORTA"), QString::number(s.Porta));
  TUtilIni::doGravaString(secao, QStringLiteral("SERVIDOR"), s.Host);
  return banco;
}

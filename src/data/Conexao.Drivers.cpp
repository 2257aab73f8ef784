#include "Conexao.Drivers.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QUrl>

#include "Conexao.Tipos.h"
#include "Util.Excecao.h"
#include "Util.Ini.h"

namespace {

// Seconds a connection attempt may take before it fails, so a dead server never hangs a run.
constexpr int TEMPO_CONEXAO_PADRAO = 10;
// Seconds a statement waits for a lock held by the back office before the register fails: long enough
// for the back office's own short transactions, short enough that a forgotten one never holds a run.
constexpr int TEMPO_BLOQUEIO_PADRAO = 30;
// Seconds one statement may run at all.
constexpr int TEMPO_COMANDO_PADRAO = 300;

const QString kSecaoConexao = QStringLiteral("CONEXAO");

int ToSegundos(const char* aChave, int aPadrao) {
  const int segundos = TUtilIni::doLeInteger(kSecaoConexao, QString::fromLatin1(aChave), aPadrao);
  // 0 or negative would mean "wait forever" to most servers: the default instead.
  return segundos > 0 ? qMin(segundos, 24 * 3600) : aPadrao;
}

struct TIdentificador {
  const char* Nome;
  TDriverQt Driver;
};

// The identifiers of the three engines' default tables, the Qt names, and the common spellings.
const TIdentificador IDENTIFICADORES[] = {
    {"fb", TDriverQt::Firebird},           {"firebird", TDriverQt::Firebird},
    {"firebird-2.5", TDriverQt::Firebird}, {"firebird-3.0", TDriverQt::Firebird},
    {"interbase", TDriverQt::Firebird},    {"qibase", TDriverQt::Firebird},
    {"pg", TDriverQt::PostgreSQL},         {"postgresql", TDriverQt::PostgreSQL},
    {"postgres", TDriverQt::PostgreSQL},   {"postgresql-9", TDriverQt::PostgreSQL},
    {"qpsql", TDriverQt::PostgreSQL},      {"sqlite", TDriverQt::SQLite},
    {"sqlite-3", TDriverQt::SQLite},       {"qsqlite", TDriverQt::SQLite},
    {"mssql", TDriverQt::SQLServer},       {"sqlserver", TDriverQt::SQLServer},
    {"qodbc", TDriverQt::SQLServer},       {"mysql", TDriverQt::MySQL},
    {"mysqld-5", TDriverQt::MySQL},        {"mariadb", TDriverQt::MySQL},
    {"qmysql", TDriverQt::MySQL},
};

// The default port of the kind a driver serves; SQLite has none.
int ToPortaPadrao(TDriverQt aDriver) {
  switch (aDriver) {
    case TDriverQt::Firebird:
      return ToPortaPadraoTipo(tbFirebird);
    case TDriverQt::PostgreSQL:
      return ToPortaPadraoTipo(tbPostgreSQL);
    case TDriverQt::SQLServer:
      return ToPortaPadraoTipo(tbSQLServer);
    case TDriverQt::MySQL:
      return ToPortaPadraoTipo(tbMySQL);
    case TDriverQt::SQLite:
      return -1;
  }
  return -1;
}

QString ToValorOdbc(const QString& aValor) {
  QString v = aValor;
  v.replace(QLatin1Char('}'), QLatin1String("}}"));
  return QLatin1Char('{') + v + QLatin1Char('}');
}

}  // namespace

QString TParametrosFisicos::ToChavePool() const {
  const QChar sep(0x1F);
  const QString tudo = NomeDriverQt + sep + Servidor + sep + QString::number(Porta) + sep + Banco + sep + Usuario +
                       sep + Senha + sep + Opcoes + sep + QString::number(TempoBloqueio) + sep +
                       QString::number(TempoComando) + sep + QString::number(TempoResposta);
  return QString::fromLatin1(QCryptographicHash::hash(tudo.toUtf8(), QCryptographicHash::Sha256).toHex());
}

int TDriversConexao::ToTempoConexao() {
  return ToSegundos("TEMPO_CONEXAO", TEMPO_CONEXAO_PADRAO);
}
int TDriversConexao::ToTempoBloqueio() {
  return ToSegundos("TEMPO_BLOQUEIO", TEMPO_BLOQUEIO_PADRAO);
}
int TDriversConexao::ToTempoComando() {
  return ToSegundos("TEMPO_COMANDO", TEMPO_COMANDO_PADRAO);
}

QStringList TDriversConexao::ToComandosSessao(const TParametrosFisicos& aParametros) {
  switch (aParametros.Driver) {
    case TDriverQt::PostgreSQL:
      return {QStringLiteral("SET lock_timeout = %1").arg(qint64(aParametros.TempoBloqueio) * 1000),
              QStringLiteral("SET statement_timeout = %1").arg(qint64(aParametros.TempoComando) * 1000)};
    case TDriverQt::MySQL:
      // max_statement_time is MariaDB's (MySQL has none for every statement): inside a comment that
      // MariaDB 10.1.8 and later run and MySQL skips, so one statement serves both.
      return {QStringLiteral("SET SESSION innodb_lock_wait_timeout = %1, lock_wait_timeout = %1"
                             "/*M!100108 , max_statement_time = %2 */")
                  .arg(aParametros.TempoBloqueio)
                  .arg(aParametros.TempoComando)};
    case TDriverQt::SQLServer:
      return {QStringLiteral("SET LOCK_TIMEOUT %1").arg(qint64(aParametros.TempoBloqueio) * 1000)};
    case TDriverQt::Firebird:  // see TSessaoConexao: a watchdog cancels the statement
    case TDriverQt::SQLite:    // the busy time-out, a connect option
      return {};
  }
  return {};
}

TDriverQt TDriversConexao::ToDriver(const QString& aIdentificador) {
  const QString id = aIdentificador.trimmed().toLower();
  if (id.isEmpty()) throw EZelpo(QStringLiteral("Driver do banco de dados não informado (CONEXAO/DRIVER)."));
  for (const auto& item : IDENTIFICADORES)
    if (id == QLatin1String(item.Nome)) return item.Driver;
  throw EZelpo(QStringLiteral("Driver do banco de dados desconhecido: \"%1\".").arg(aIdentificador));
}

QString TDriversConexao::ToNomeDriverQt(TDriverQt aDriver) {
  switch (aDriver) {
    case TDriverQt::Firebird:
      return QStringLiteral("QIBASE");
    case TDriverQt::PostgreSQL:
      return QStringLiteral("QPSQL");
    case TDriverQt::SQLite:
      return QStringLiteral("QSQLITE");
    case TDriverQt::SQLServer:
      return QStringLiteral("QODBC");
    case TDriverQt::MySQL:
      return QStringLiteral("QMYSQL");
  }
  return QString();
}

TParametrosFisicos TDriversConexao::ToParametros(const QString& aDriver, const QString& aServidor,
                                                 const QString& aPorta, const QString& aBanco, const QString& aUsuario,
                                                 const QString& aSenha) {
  TParametrosFisicos p;
  p.Driver = ToDriver(aDriver);
  p.TempoBloqueio = ToTempoBloqueio();
  p.TempoComando = ToTempoComando();
  const int tempoConexao = ToTempoConexao();
  p.TempoResposta = p.TempoComando + tempoConexao;
  p.NomeDriverQt = ToNomeDriverQt(p.Driver);
  p.Servidor = aServidor.trimmed();
  // An empty server is this computer, reached over TCP as the boxes say ("PostgreSQL em localhost:5432"):
  // left empty, the PostgreSQL and MySQL clients would look for a local socket and Firebird for its
  // embedded engine. MySQL's client takes the name "localhost" itself for its socket, so it gets the address.
  if (p.Servidor.isEmpty())
    p.Servidor = p.Driver == TDriverQt::MySQL ? QStringLiteral("127.0.0.1") : QStringLiteral("localhost");
  p.Usuario = aUsuario;
  p.Senha = aSenha;

  const QString porta = aPorta.trimmed();
  if (porta.isEmpty() || porta == QLatin1String("0")) {
    p.Porta = ToPortaPadrao(p.Driver);
  } else {
    bool ok = false;
    p.Porta = porta.toInt(&ok);
    if (!ok || p.Porta <= 0 || p.Porta > 65535)
      throw EZelpo(QStringLiteral("Porta do banco de dados inválida: \"%1\".").arg(aPorta));
  }

  switch (p.Driver) {
    case TDriverQt::Firebird:
      p.Banco = aBanco;
      // UTF8 makes the server transliterate from whatever character set the store's database uses.
      p.Opcoes = QStringLiteral("ISC_DPB_LC_CTYPE=UTF8");
      break;
    case TDriverQt::PostgreSQL:
      p.Banco = aBanco;
      p.Opcoes = QStringLiteral("connect_timeout=%1").arg(tempoConexao);
      break;
    case TDriverQt::MySQL:
      p.Banco = aBanco;
      // The read and write time-outs end the wait on a server that vanished mid-statement.
      p.Opcoes = QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%2;MYSQL_OPT_WRITE_TIMEOUT=%2")
                     .arg(tempoConexao)
                     .arg(p.TempoResposta);
      break;
    case TDriverQt::SQLite: {
      // An empty path would be the working folder itself, "not found" under a name nobody typed.
      if (aBanco.trimmed().isEmpty()) throw EZelpo(QStringLiteral("Informe o arquivo do banco de dados"));
      p.Servidor.clear();
      p.Porta = -1;
      // Opened through a URI with mode=rw, so a mistyped path fails instead of creating an empty store.
      const QString caminho = QFileInfo(aBanco).absoluteFilePath();
      p.ArquivoSqlite = caminho;
      p.Banco = QUrl::fromLocalFile(caminho).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=rw");
      p.Opcoes = QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(qint64(p.TempoBloqueio) * 1000);
      break;
    }
    case TDriverQt::SQLServer:
      // The whole connection string travels as the database name; user and password are inside it.
      // FreeTDS's query time-out: the server has no statement time-out of its own, so the client cancels.
      p.Banco = ToStringConexaoSqlServer(p.Servidor, p.Porta, aBanco, aUsuario, aSenha) +
                QStringLiteral(";Timeout=%1").arg(p.TempoComando);
      p.Usuario.clear();
      p.Senha.clear();
      p.Opcoes = QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(tempoConexao);
      break;
  }
  return p;
}

QString TDriversConexao::ToStringConexaoSqlServer(const QString& aServidor, int aPorta, const QString& aBanco,
                                                  const QString& aUsuario, const QString& aSenha) {
  QString s = QStringLiteral("DRIVER={FreeTDS};SERVER=%1;PORT=%2;DATABASE=%3;TDS_Version=7.4;ClientCharset=UTF-8")
                  .arg(ToValorOdbc(aServidor))
                  .arg(aPorta > 0 ? aPorta : ToPortaPadraoTipo(tbSQLServer))
                  .arg(ToValorOdbc(aBanco));
  if (!aUsuario.isEmpty()) s += QStringLiteral(";UID=") + ToValorOdbc(aUsuario);
  if (!aSenha.isEmpty()) s += QStringLiteral(";PWD=") + ToValorOdbc(aSenha);
  return s;
}

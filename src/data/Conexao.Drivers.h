#pragma once
// Maps the driver identifiers stored in the settings ("FB", "postgresql-9", "Sqlite", "MSSQL" ...) onto
// the Qt SQL drivers that serve them, and turns the six connection fields into the parameters of one
// physical Qt connection. Used by the engine connection object (TConexaoMotor) when it connects.
#include <QString>
#include <QStringList>

enum class TDriverQt { Firebird, PostgreSQL, SQLite, SQLServer, MySQL };

// Everything needed to open one physical connection. Two connections with equal parameters may share
// pooled physical connections.
struct TParametrosFisicos {
  TDriverQt Driver = TDriverQt::PostgreSQL;
  QString NomeDriverQt;  // "QIBASE", "QPSQL", "QSQLITE", "QODBC", "QMYSQL"
  QString Servidor;
  int Porta = -1;  // -1: the driver's default
  QString Banco;   // database name, file path or (ODBC) the whole connection string
  QString Usuario;
  QString Senha;
  QString Opcoes;         // Qt connect options
  QString ArquivoSqlite;  // SQLite: the database file's full path
  // Seconds a statement waits for a row or table lock held by another connection (the back office's),
  // and seconds any one statement may run; both end with the database's error (TEMPO_BLOQUEIO and
  // TEMPO_COMANDO of "CONEXAO"). Applied per kind: see TDriversConexao::ToComandosSessao.
  int TempoBloqueio = 0;
  int TempoComando = 0;
  // Seconds the client waits for any answer before it takes the server for gone: the statement
  // time-out plus TEMPO_CONEXAO, so that a server that still runs always ends its own statement first.
  int TempoResposta = 0;

  // Identifies equal parameters in the pool: a digest, so it never holds the password itself.
  QString ToChavePool() const;
};

class TDriversConexao {
 public:
  // The Qt driver for a stored identifier, compared without regard to case; raises EZelpo for an empty
  // or unknown identifier.
  static TDriverQt ToDriver(const QString& aIdentificador);
  static QString ToNomeDriverQt(TDriverQt aDriver);

  // The physical parameters for the stored fields. aPorta empty or "0" takes the driver's default;
  // a port that is not a whole number raises EZelpo.
  static TParametrosFisicos ToParametros(const QString& aDriver, const QString& aServidor, const QString& aPorta,
                                         const QString& aBanco, const QString& aUsuario, const QString& aSenha);

  // The settings of "CONEXAO" that bound the database waits, in seconds, with their defaults: connecting
  // (TEMPO_CONEXAO), waiting on a lock (TEMPO_BLOQUEIO) and running one statement (TEMPO_COMANDO).
  static int ToTempoConexao();
  static int ToTempoBloqueio();
  static int ToTempoComando();
  // Statements run on every new physical connection so that its waits end: PostgreSQL's lock_timeout and
  // statement_timeout; MariaDB/MySQL's row lock wait (innodb_lock_wait_timeout), table and metadata lock
  // wait (lock_wait_timeout, LOCK TABLES of another session) and, on MariaDB, max_statement_time; SQL
  // Server's LOCK_TIMEOUT. SQLite's busy time-out, the read time-outs and SQL Server's query time-out are
  // connect options instead.
  static QStringList ToComandosSessao(const TParametrosFisicos& aParametros);

  // ODBC connection string for SQL Server through FreeTDS; every value is braced so that a ";" or "}"
  // in a password cannot add attributes.
  static QString ToStringConexaoSqlServer(const QString& aServidor, int aPorta, const QString& aBanco,
                                          const QString& aUsuario, const QString& aSenha);
};

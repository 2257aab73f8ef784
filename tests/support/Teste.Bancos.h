#pragma once
// Test databases of every kind. The "dbservers" CTest fixture (scripts/dbservers) runs PostgreSQL,
// MariaDB and Firebird on loopback and writes their details to <build>/dbservers/dbservers.env (or the
// file named by ZELPO_DBSERVERS_ENV). A suite asks for kind X: it gets a fresh, empty database of that
// kind and a "CONEXAO" section in the Config.ini of the current (scratch) folder pointing at it.
// Missing servers make the helper raise: tests fail, they never skip silently.
#include <QString>
#include <vector>

struct TServidorTeste {
  QString Host;
  int Porta = 0;
  QString Usuario;
  QString Senha;
  QString Banco;          // the fixture's own test database
  QString PastaFirebird;  // Firebird: the server-side folder where new databases may be created
};

class TBancosTeste {
 public:
  // The kinds the shared suites run on: tbSQLite, tbPostgreSQL, tbMySQL, tbFirebird.
  static std::vector<int> Tipos();
  // A short name for test names and messages: "SQLite", "PostgreSQL", "MariaDB", "Firebird".
  static QString NomeTipo(int aTipoBanco);

  // Details of the running server of a kind (tbPostgreSQL, tbMySQL, tbFirebird); raises EZelpo when
  // the fixture's file is missing or lacks that kind.
  static TServidorTeste Servidor(int aTipoBanco);

  // Creates a fresh, empty database and returns what goes into CONEXAO/BANCO: a database name on the
  // server, a server-side file path (Firebird) or a new empty file in the current folder (SQLite).
  static QString DoCriarBanco(int aTipoBanco);

  // Writes CONEXAO (TIPO_BANCO, TIPO_ENGINE, BANCO, USUARIO, SENHA, PORTA, SERVIDOR) into Config.ini in
  // the current folder; engine 0 gets the password encrypted, as installations store it. An empty
  // aBanco creates a fresh database first. Returns the database written.
  static QString DoGravarConexao(int aTipoBanco, int aEngine = 0, const QString& aBanco = QString());

  // The fixture's env file path.
  static QString ArquivoAmbiente();
};

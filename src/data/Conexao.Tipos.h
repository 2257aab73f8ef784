#pragma once
// The database kinds (TIPO_BANCO) and data-access engines (TIPO_ENGINE) of the "CONEXAO" settings.
// They are no process-wide state: each connection keeps the pair it was made for
// (iConexao::ToTipoBanco, iConexao::ToTipoEngine), and its datasets and SQL text follow it, so a
// second connection made from other settings never changes the dialect of the first.

enum : int { tbFirebird = 0, tbPostgreSQL = 1, tbSQLite = 2, tbSQLServer = 3, tbMySQL = 4 };
enum : int { teFireDAC = 0, teZeos = 1, teDBExpress = 2, teUniDAC = 3, teRESTDW = 4 };

// The server port of a database kind when the settings name none (PORTA empty, or "0" when
// connecting): the one table behind the connection's Porta default and the physical connection. SQL
// Server's is 1432, as installations' settings have always had it, not the server's own 1433: a store
// whose server listens on 1433 says so in PORTA. 0 for SQLite (a file, no server); -1 outside 0..4.
constexpr int ToPortaPadraoTipo(int aTipoBanco) {
  switch (aTipoBanco) {
    case tbFirebird:
      return 3050;
    case tbPostgreSQL:
      return 5432;
    case tbSQLite:
      return 0;
    case tbSQLServer:
      return 1432;
    case tbMySQL:
      return 3306;
    default:
      return -1;
  }
}

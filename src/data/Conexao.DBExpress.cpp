/*
 * Supplies the driver names of the teDBExpress engine and hands the stored fields to FConexao.
 */
#include "Conexao.DBExpress.h"

#include "Conexao.Tipos.h"

std::shared_ptr<iConexao> TConexaoDBExpress::New(int aTipoBanco) {
  return std::make_shared<TConexaoDBExpress>(aTipoBanco);
}

TConexaoDBExpress::TConexaoDBExpress(int aTipoBanco) : TConexaoBase(teDBExpress, aTipoBanco) {
  FConexao.DefinirCursorOcupado(true);
}

// Each name must match an entry that TDriversConexao::ToDriver knows, ignoring case: "Sqlite" is
// found as "sqlite". An empty one makes it raise EZelpo.
QString TConexaoDBExpress::ToDriverPadrao(int aTipoBanco) const {
  switch (aTipoBanco) {
    case tbFirebird:
      return QStringLiteral("Firebird");
    case tbSQLite:
      return QStringLiteral("Sqlite");
    case tbSQLServer:
      return QStringLiteral("MSSQL");
    case tbMySQL:
      return QStringLiteral("MySQL");
    default:
      return QString();  // PostgreSQL has no default driver on this engine
  }
}

// All six arguments are QString, so a swapped pair would still compile.
std::shared_ptr<iConexao> TConexaoDBExpress::LerParametros() {
  FConexao.DefinirParametros(FDriver, FServer, FPorta, FDatabase, FUser, FPassword);
  return shared_from_this();
}

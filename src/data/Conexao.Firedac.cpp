/*
 * Ties the common connection base to the teFireDAC engine: it turns on the busy pointer, names a
 * default driver for five database kinds and hands the collected settings to the engine object
 * FConexao.
 */
#include "Conexao.Firedac.h"

#include "Conexao.Tipos.h"

std::shared_ptr<iConexao> TConexaoFiredac::New(int aTipoBanco) {
  return std::make_shared<TConexaoFiredac>(aTipoBanco);
}

TConexaoFiredac::TConexaoFiredac(int aTipoBanco) : TConexaoBase(teFireDAC, aTipoBanco) {
  FConexao.DefinirCursorOcupado(true);
}

QString TConexaoFiredac::ToDriverPadrao(int aTipoBanco) const {
  switch (aTipoBanco) {
    case tbFirebird:
      return QStringLiteral("FB");
    case tbPostgreSQL:
      return QStringLiteral("PG");
    case tbSQLite:
      return QStringLiteral("SQLite");
    case tbSQLServer:
      return QStringLiteral("MSSQL");
    case tbMySQL:
      return QStringLiteral("MySQL");
    default:
      // A kind outside the list gives empty text instead of an exception.
      return QString();
  }
}

std::shared_ptr<iConexao> TConexaoFiredac::LerParametros() {
  // The port stays text here; a port that is not a number fails when connecting.
  FConexao.DefinirParametros(FDriver, FServer, FPorta, FDatabase, FUser, FPassword);
  // Needs an object already owned by a shared_ptr, as New creates it; a bare instance would throw
  // here.
  return shared_from_this();
}

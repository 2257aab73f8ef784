/*
 * Supplies the engine 1 connection's own parts: a default driver name for each database kind, and
 * a parameter step that checks the port before passing the settings on.
 */
#include "Conexao.Zeos.h"

#include "Conexao.Tipos.h"
#include "Util.Excecao.h"

std::shared_ptr<iConexao> TConexaoZeos::New(int aTipoBanco) {
  return std::make_shared<TConexaoZeos>(aTipoBanco);
}

TConexaoZeos::TConexaoZeos(int aTipoBanco) : TConexaoBase(teZeos, aTipoBanco) {}

QString TConexaoZeos::ToDriverPadrao(int aTipoBanco) const {
  switch (aTipoBanco) {
    case tbFirebird:
      return QStringLiteral("firebird-2.5");
    case tbPostgreSQL:
      return QStringLiteral("postgresql-9");
    case tbSQLite:
      return QStringLiteral("sqlite-3");
    case tbSQLServer:
      return QStringLiteral("mssql");
    case tbMySQL:
      return QStringLiteral("mysqld-5");
    default:
      return QString();
  }
}

std::shared_ptr<iConexao> TConexaoZeos::LerParametros() {
  bool ok = false;
  // Blanks around the port are dropped and the number is written anew, so " 05432 " goes on as
  // "5432"; an empty port raises before DefinirParametros is reached.
  const int porta = FPorta.trimmed().toInt(&ok);
  if (!ok) throw EZelpo(QStringLiteral("'%1' is not a valid integer value").arg(FPorta));
  FConexao.DefinirParametros(FDriver, FServer, QString::number(porta), FDatabase, FUser, FPassword);
  return shared_from_this();
}

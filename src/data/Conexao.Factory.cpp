/*
 * Reads the database kind and the engine from the settings, lets the engine pick the concrete
 * class, and feeds the other settings through the connection's setters. User and password are
 * treated differently by engine, so they are read inside the switch; port, server and driver are
 * common and follow it. LerParametros comes last, once all the values have been handed over.
 */
#include "Conexao.Factory.h"

#include "Conexao.DBExpress.h"
#include "Conexao.Firedac.h"
#include "Conexao.Tipos.h"
#include "Conexao.Zeos.h"
#include "Util.Constantes.h"
#include "Util.Criptografia.h"
#include "Util.Excecao.h"
#include "Util.Ini.h"

namespace {

QString ToLer(const char* aChave, const QString& aPadrao = QString()) {
  return TUtilIni::doLeString(Constantes::SECAO_CONEXAO, QLatin1String(aChave), aPadrao);
}

}  // namespace

std::shared_ptr<iConexao> TFactoryConexao::New() {
  // The kind is passed on unchecked, unlike the engine, whose unknown values end in an exception
  // in the switch.
  const int tipoBanco = TUtilIni::doLeInteger(Constantes::SECAO_CONEXAO, QStringLiteral("TIPO_BANCO"), tbPostgreSQL);
  const int tipoEngine = TUtilIni::doLeInteger(Constantes::SECAO_CONEXAO, QStringLiteral("TIPO_ENGINE"), teFireDAC);

  std::shared_ptr<iConexao> conexao;
  QString senha;
  switch (tipoEngine) {
    case teFireDAC:
      conexao = TConexaoFiredac::New(tipoBanco);
      conexao->DataBase(ToLer("BANCO"));
      // Only this engine falls back to a default user and decrypts the password; the other two
      // take both settings as written.
      conexao->User(ToLer("USUARIO", QStringLiteral("postgres")));
      senha = TUtilCriptografia::doDescriptografar(ToLer("SENHA"));
      break;
    case teZeos:
      conexao = TConexaoZeos::New(tipoBanco);
      conexao->DataBase(ToLer("BANCO"));
      conexao->User(ToLer("USUARIO"));
      senha = ToLer("SENHA");
      break;
    case teDBExpress:
      conexao = TConexaoDBExpress::New(tipoBanco);
      conexao->DataBase(ToLer("BANCO"));
      conexao->User(ToLer("USUARIO"));
      senha = ToLer("SENHA");
      break;
    case teUniDAC:
      throw EZelpo(QStringLiteral("Componente de Acesso UNIDAC não implementado !"));
    case teRESTDW:
      throw EZelpo(QStringLiteral("Componente de Acesso RESTDW não implementado !"));
    default:
      throw EZelpo(QStringLiteral("Componente de Acesso desconhecido (TIPO_ENGINE = %1) !").arg(tipoEngine));
  }
  conexao->Password(senha);
  conexao->Porta(ToLer("PORTA"));
  conexao->Server(ToLer("SERVIDOR"));
  conexao->Driver(ToLer("DRIVER"));
  conexao->LerParametros();
  return conexao;
}

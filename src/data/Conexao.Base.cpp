/*
 * Keeps the connection fields as text and forwards open, close and transaction calls to FConexao.
 * The setters only store: the values reach FConexao when the derived class's LerParametros runs,
 * so call it after the setters and before Conectar. Each chained call returns shared_from_this,
 * which requires the object to be owned by a shared_ptr.
 */
#include "Conexao.Base.h"

#include "Conexao.Tipos.h"

TConexaoBase::TConexaoBase(int aEngine, int aTipoBanco) : FConexao(aEngine), FTipoBanco(aTipoBanco) {}

// No port becomes empty text, not "-1": TDriversConexao::ToParametros takes empty as the default
// but rejects a negative number.
QString TConexaoBase::ToPortaPadrao(int aTipoBanco) {
  const int porta = ToPortaPadraoTipo(aTipoBanco);
  return porta < 0 ? QString() : QString::number(porta);
}

std::shared_ptr<iConexao> TConexaoBase::Conectar() {
  FConexao.Conectar();
  return shared_from_this();
}

std::shared_ptr<iConexao> TConexaoBase::Desconectar() {
  FConexao.Desconectar();
  return shared_from_this();
}

std::shared_ptr<iConexao> TConexaoBase::AbrirTransacao() {
  FConexao.AbrirTransacao();
  return shared_from_this();
}

std::shared_ptr<iConexao> TConexaoBase::FecharTransacao() {
  FConexao.FecharTransacao();
  return shared_from_this();
}

std::shared_ptr<iConexao> TConexaoBase::CancelarTransacao() {
  FConexao.CancelarTransacao();
  return shared_from_this();
}

bool TConexaoBase::isConectado() {
  return FConexao.IsConectado();
}

bool TConexaoBase::isTransacaoAberta() {
  return FConexao.IsTransacaoAberta();
}

std::shared_ptr<iConexao> TConexaoBase::DataBase(const QString& AValue) {
  FDatabase = AValue;
  return shared_from_this();
}

std::shared_ptr<iConexao> TConexaoBase::User(const QString& AValue) {
  FUser = AValue;
  return shared_from_this();
}

std::shared_ptr<iConexao> TConexaoBase::Password(const QString& AValue) {
  FPassword = AValue;
  return shared_from_this();
}

std::shared_ptr<iConexao> TConexaoBase::Server(const QString& AValue) {
  FServer = AValue;
  return shared_from_this();
}

// The default is filled in only if this is called, even with empty text. "8082" becomes "3050" for
// tbFirebird and stays "8082" for other kinds; nothing is validated here.
std::shared_ptr<iConexao> TConexaoBase::Porta(const QString& AValue) {
  if (AValue.isEmpty())
    FPorta = ToPortaPadrao(FTipoBanco);
  else if (FTipoBanco == tbFirebird && AValue == QLatin1String("8082"))
    FPorta = QStringLiteral("3050");  // 8082 is never a Firebird port: such settings mean the default one
  else
    FPorta = AValue;
  return shared_from_this();
}

// ToDriverPadrao is pure virtual here, so this setter must not be called from the TConexaoBase
// constructor.
std::shared_ptr<iConexao> TConexaoBase::Driver(const QString& AValue) {
  FDriver = AValue.isEmpty() ? ToDriverPadrao(FTipoBanco) : AValue;
  return shared_from_this();
}

// Connects first, so the caller need not, and leaves the connection open afterwards.
std::shared_ptr<iConexao> TConexaoBase::ExecuteSQLDireto(const QString& ASQL) {
  FConexao.Conectar();
  FConexao.Executar(ASQL, nullptr, nullptr, nullptr, false);
  return shared_from_this();
}

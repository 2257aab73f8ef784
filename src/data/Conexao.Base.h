#pragma once
// What the three engine connections share: the six text fields, their setters with the defaults of
// the database kind, and the logical open/close/transaction operations over TConexaoMotor. Each
// engine class adds its driver defaults and how LerParametros hands the fields over.
#include "Conexao.Interfaces.h"

class TConexaoBase : public iConexao, public std::enable_shared_from_this<TConexaoBase> {
 public:
  TConexaoMotor& RetornaConexao() override { return FConexao; }
  int ToTipoBanco() const override { return FTipoBanco; }
  int ToTipoEngine() const override { return FConexao.Engine(); }
  std::shared_ptr<iConexao> Conectar() override;
  std::shared_ptr<iConexao> Desconectar() override;
  std::shared_ptr<iConexao> AbrirTransacao() override;
  std::shared_ptr<iConexao> FecharTransacao() override;
  std::shared_ptr<iConexao> CancelarTransacao() override;
  bool isConectado() override;
  bool isTransacaoAberta() override;
  std::shared_ptr<iConexao> DataBase(const QString& AValue) override;
  std::shared_ptr<iConexao> User(const QString& AValue) override;
  std::shared_ptr<iConexao> Password(const QString& AValue) override;
  std::shared_ptr<iConexao> Server(const QString& AValue) override;
  std::shared_ptr<iConexao> Porta(const QString& AValue) override;
  std::shared_ptr<iConexao> Driver(const QString& AValue) override;
  std::shared_ptr<iConexao> ExecuteSQLDireto(const QString& ASQL) override;

  // The stored fields, for tests and diagnostics (the password is never shown anywhere).
  const QString& ToDatabase() const { return FDatabase; }
  const QString& ToUser() const { return FUser; }
  const QString& ToPassword() const { return FPassword; }
  const QString& ToPorta() const { return FPorta; }
  const QString& ToDriver() const { return FDriver; }
  const QString& ToServer() const { return FServer; }

  // The default port of a database kind as text (ToPortaPadraoTipo); empty outside 0..4.
  static QString ToPortaPadrao(int aTipoBanco);

 protected:
  TConexaoBase(int aEngine, int aTipoBanco);
  // The driver identifier this engine uses when DRIVER is empty; empty outside 0..4.
  virtual QString ToDriverPadrao(int aTipoBanco) const = 0;

  TConexaoMotor FConexao;
  QString FDatabase;
  QString FUser;
  QString FPassword;
  QString FPorta;
  QString FDriver;
  QString FServer;
  const int FTipoBanco;
};

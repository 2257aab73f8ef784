#pragma once
// iConexao: the one database connection of the program, shared by the main window, the importer and
// the exporter. Created by TFactoryConexao::New from the "CONEXAO" settings, closed until first used.
// It carries its own database kind and engine: whoever builds SQL text for it or creates a dataset
// over it asks the connection, never a process-wide setting. Setters and most operations return the
// same connection so that calls chain.
#include <QString>
#include <memory>

#include "Conexao.Motor.h"

class iConexao {
 public:
  virtual ~iConexao() = default;

  // The engine's own connection object, which a dataset of the same engine binds to.
  virtual TConexaoMotor& RetornaConexao() = 0;
  // The database kind (tbFirebird .. tbMySQL, or whatever other TIPO_BANCO value the settings held)
  // and the engine (teFireDAC, teZeos, teDBExpress) the connection was made for; fixed for its life.
  virtual int ToTipoBanco() const = 0;
  virtual int ToTipoEngine() const = 0;
  virtual std::shared_ptr<iConexao> Conectar() = 0;
  virtual std::shared_ptr<iConexao> Desconectar() = 0;
  virtual std::shared_ptr<iConexao> LerParametros() = 0;
  virtual std::shared_ptr<iConexao> AbrirTransacao() = 0;
  virtual std::shared_ptr<iConexao> FecharTransacao() = 0;
  virtual std::shared_ptr<iConexao> CancelarTransacao() = 0;
  virtual bool isConectado() = 0;
  virtual bool isTransacaoAberta() = 0;
  virtual std::shared_ptr<iConexao> DataBase(const QString& AValue) = 0;
  virtual std::shared_ptr<iConexao> User(const QString& AValue) = 0;
  virtual std::shared_ptr<iConexao> Password(const QString& AValue) = 0;
  virtual std::shared_ptr<iConexao> Server(const QString& AValue) = 0;
  virtual std::shared_ptr<iConexao> Porta(const QString& AValue) = 0;
  virtual std::shared_ptr<iConexao> Driver(const QString& AValue) = 0;
  // Connects when needed and runs ASQL as it is, without parameters and without a result; the
  // connection stays open.
  virtual std::shared_ptr<iConexao> ExecuteSQLDireto(const QString& ASQL) = 0;
};

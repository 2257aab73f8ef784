#pragma once
// Connection of engine 1 (Zeos in the settings' vocabulary): the password is used as stored, the port
// must be a whole number (LerParametros raises a conversion error otherwise), no busy pointer, and its
// datasets report a lost network link with the connection-lost message.
#include "Conexao.Base.h"

class TConexaoZeos : public TConexaoBase {
 public:
  // aTipoBanco: the database kind, which picks the defaults of Porta and Driver.
  static std::shared_ptr<iConexao> New(int aTipoBanco);
  explicit TConexaoZeos(int aTipoBanco);
  std::shared_ptr<iConexao> LerParametros() override;

 protected:
  QString ToDriverPadrao(int aTipoBanco) const override;
};

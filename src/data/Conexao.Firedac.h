#pragma once
// Connection of engine 0 (FireDAC in the settings' vocabulary): the default engine. Its password is
// stored encrypted (the factory decrypts it) and it shows the busy pointer while statements run.
#include "Conexao.Base.h"

class TConexaoFiredac : public TConexaoBase {
 public:
  // aTipoBanco: the database kind, which picks the defaults of Porta and Driver.
  static std::shared_ptr<iConexao> New(int aTipoBanco);
  explicit TConexaoFiredac(int aTipoBanco);
  std::shared_ptr<iConexao> LerParametros() override;

 protected:
  QString ToDriverPadrao(int aTipoBanco) const override;
};

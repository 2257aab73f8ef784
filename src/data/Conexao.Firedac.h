#pragma once
// Connection of engine 0 (FireDAC in the settings' vocabulary): the default engine. Its password is
// stored encrypted (the factory decrypts it) and it shows the busy pointer while statements run.
#include "Conexao.Base.h"

class TConexaoFiredac : public TConexaoBase {
 public:
  static std::shared_ptr<iConexao> New();
  TConexaoFiredac();
  std::shared_ptr<iConexao> LerParametros() override;

 protected:
  QString ToDriverPadrao(int aTipoBanco) const override;
};

#pragma once
// Connection of engine 2 (dbExpress in the settings' vocabulary): it connects and runs direct
// statements, but no dataset can be created over it, so no synchronization runs on this engine.
#include "Conexao.Base.h"

class TConexaoDBExpress : public TConexaoBase {
 public:
  // aTipoBanco: the database kind, which picks the defaults of Porta and Driver.
  static std::shared_ptr<iConexao> New(int aTipoBanco);
  explicit TConexaoDBExpress(int aTipoBanco);
  std::shared_ptr<iConexao> LerParametros() override;

 protected:
  QString ToDriverPadrao(int aTipoBanco) const override;
};

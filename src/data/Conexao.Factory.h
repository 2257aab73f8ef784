#pragma once
// Builds the configured connection from the "CONEXAO" settings, as they are at the call: the connection
// keeps the database kind and engine read here (iConexao::ToTipoBanco, ToTipoEngine), and building
// another one from other settings leaves it as it is. The connection comes back closed, its
// parameters applied.
#include "Conexao.Interfaces.h"

class TFactoryConexao {
 public:
  // Raises EZelpo for engines 3 and 4 (not implemented), for an engine outside 0..4, and for an
  // engine-0 password that cannot be decrypted or an engine-1 port that is not a number.
  static std::shared_ptr<iConexao> New();
};

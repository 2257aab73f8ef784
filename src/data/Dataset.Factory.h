#pragma once
// Creates the dataset of the connection's own engine (iConexao::ToTipoEngine) over it.
#include "Conexao.Interfaces.h"
#include "Dataset.Interfaces.h"

class TFactoryDataset {
 public:
  // Raises EZelpo for a missing connection, for engines 2, 3 and 4 (no datasets) and for an engine
  // outside 0..4.
  static std::shared_ptr<iDataset> New(std::shared_ptr<iConexao> AConexao);
};

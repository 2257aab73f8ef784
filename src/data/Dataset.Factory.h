#pragma once
// Creates the dataset of the configured engine (TipoEngine) over a connection.
#include "Conexao.Interfaces.h"
#include "Dataset.Interfaces.h"

class TFactoryDataset {
 public:
  // Raises EZelpo for engines 2, 3 and 4 (no datasets) and for an engine outside 0..4.
  static std::shared_ptr<iDataset> New(std::shared_ptr<iConexao> AConexao);
};

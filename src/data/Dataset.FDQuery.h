#pragma once
// Dataset of engine 0 (FireDAC in the settings' vocabulary); see TDatasetBase.
#include "Dataset.Base.h"

class TDatasetFDQuery : public TDatasetBase {
 public:
  static std::shared_ptr<iDataset> New(std::shared_ptr<iConexao> aConexao);
  explicit TDatasetFDQuery(std::shared_ptr<iConexao> aConexao);
};

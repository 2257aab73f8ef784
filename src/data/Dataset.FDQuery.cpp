/*
 * Binds the shared dataset code to engine 0 by passing teFireDAC, which the base constructor
 * checks against the connection.
 */
#include "Dataset.FDQuery.h"

#include "Conexao.Tipos.h"

std::shared_ptr<iDataset> TDatasetFDQuery::New(std::shared_ptr<iConexao> aConexao) {
  return std::make_shared<TDatasetFDQuery>(std::move(aConexao));
}

TDatasetFDQuery::TDatasetFDQuery(std::shared_ptr<iConexao> aConexao) : TDatasetBase(std::move(aConexao), teFireDAC) {}

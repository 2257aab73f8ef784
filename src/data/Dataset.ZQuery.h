#pragma once
// Dataset of engine 1 (Zeos in the settings' vocabulary); see TDatasetBase. A query that fails because
// the network link to the server is gone reports the connection-lost message instead.
#include "Dataset.Base.h"

class TDatasetZQuery : public TDatasetBase {
 public:
  static std::shared_ptr<iDataset> New(std::shared_ptr<iConexao> aConexao);
  explicit TDatasetZQuery(std::shared_ptr<iConexao> aConexao);

  // The six-line message shown when the link to the server is lost.
  static QString ToMensagemConexaoPerdida();

 protected:
  QString ToMensagemErroConsulta(const QString& aMensagem) const override;
};

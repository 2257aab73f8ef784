/*
 * Picks the dataset class from the engine number the connection reports, and hands the connection
 * over to it. An engine without a dataset raises an error here, so a caller that gets a result
 * never has to test it for null.
 */
#include "Dataset.Factory.h"

#include "Conexao.Tipos.h"
#include "Dataset.FDQuery.h"
#include "Dataset.ZQuery.h"
#include "Util.Excecao.h"

std::shared_ptr<iDataset> TFactoryDataset::New(std::shared_ptr<iConexao> AConexao) {
  if (!AConexao) throw EZelpo(QStringLiteral("Conexão com o banco de dados não criada."));
  // Kept in a local because the cases move AConexao away and the default message needs the number.
  const int engine = AConexao->ToTipoEngine();
  switch (engine) {
    case teFireDAC:
      return TDatasetFDQuery::New(std::move(AConexao));
    case teZeos:
      return TDatasetZQuery::New(std::move(AConexao));
    case teDBExpress:
      throw EZelpo(QStringLiteral("Componente de Acesso BDExpress não implementado !"));
    case teUniDAC:
      throw EZelpo(QStringLiteral("Componente de Acesso UNIDAC não implementado !"));
    case teRESTDW:
      throw EZelpo(QStringLiteral("Componente de Acesso RDW não implementado !"));
    default:
      // No dataset at all would only crash the caller later.
      throw EZelpo(QStringLiteral("Componente de Acesso desconhecido (TIPO_ENGINE = %1) !").arg(engine));
  }
}

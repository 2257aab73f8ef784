#pragma once
// The one implementation behind the datasets of engines 0 and 1 (TDatasetFDQuery, TDatasetZQuery):
// statement trace, parameter binding by name, execution on the connection's engine object, copying
// results, Save and the single-value selects. The engine classes only differ in how a failed query
// is reported.
#include "Conexao.Interfaces.h"
#include "Dataset.Interfaces.h"

class TDatasetBase : public iDataset, public std::enable_shared_from_this<TDatasetBase> {
 public:
  std::shared_ptr<iDataset> ExecSQL(const QString& ASQL, const TParams* AParametros = nullptr) override;
  std::shared_ptr<iDataset> Open(const TParams* AParametros = nullptr, TRecordSet* ACDS = nullptr) override;
  std::shared_ptr<iDataset> OpenSQL(const QString& ASQL, const TParams* AParametros = nullptr,
                                    TRecordSet* ACDS = nullptr) override;
  std::shared_ptr<iDataset> OpenCDS_Array(const QStringList& ASQL, const std::vector<TRecordSet*>& ACDS) override;
  std::unique_ptr<TRecordSet> OpenSQLToCDS(const QString& ASQL, const TParams* AParametros = nullptr) override;
  TRecordSet& Dataset() override { return FQuery; }
  std::shared_ptr<iDataset> Table(const QString& aTabela) override;
  std::shared_ptr<iDataset> PKField(const QString& aCampo, bool aAutoIncrement) override;
  std::shared_ptr<iDataset> BuildSql(const QString& aSQL) override;
  int Save(TParams& aParams) override;
  int RecordCount(const TParams* AParametros = nullptr, const QString& ASQL = QString()) override;
  int ToSelectInteger(const TParams* AParametros = nullptr, const QString& ASQL = QString()) override;
  double ToSelectDouble(const TParams* AParametros = nullptr, const QString& ASQL = QString()) override;
  QString ToSelectString(const TParams* AParametros = nullptr, const QString& ASQL = QString()) override;
  QDateTime ToSelectDate(const TParams* AParametros = nullptr, const QString& ASQL = QString()) override;

  // A key entry that stands for "no row yet": null, an integer of 0 or less, or empty text.
  static bool IsParamVazio(const TParam& aParam);

 protected:
  // Raises EZelpo when the connection is missing or belongs to another engine.
  TDatasetBase(std::shared_ptr<iConexao> aConexao, int aEngine);
  // The message of a failed query, given "Erro [EXECUTAR CONSULTA]: " + the database's message.
  virtual QString ToMensagemErroConsulta(const QString& aMensagem) const { return aMensagem; }

 private:
  void DoTrace(const QString& aSql, const TParams* aParametros) const;
  // Binds and runs on the connection (no trace, no open/close rules).
  void DoExecutar(const QString& aSql, const TParams* aParametros, TRecordSet* aDestino, QVariant* aUltimoId,
                  bool aLeitura);
  void DoExecSQL(const QString& ASQL, const TParams* AParametros, TRecordSet* aDestino, QVariant* aUltimoId);
  int ToNovaChaveInserida(TParams& aParams);
  int ToMaxChave();

  std::shared_ptr<iConexao> FConexao;
  TRecordSet FQuery;
  QString FSQL;
  QString FTabela;
  QString FCampoPrimaryKey;
  bool FPKAutoIncrement = false;
};

#pragma once
// iDataset: the query wrapper through which every part of the program reads and writes the store's
// database. It runs statements with ":name" parameters bound by name, copies results into record sets,
// saves a row from a parameter list (INSERT or UPDATE by its key) and fetches single values. It opens
// the shared connection on demand and closes it again after each data-changing statement outside a
// transaction. Callers create one per statement with TFactoryDataset::New.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "Dataset.RecordSet.h"
#include "Util.Params.h"

class iDataset {
 public:
  virtual ~iDataset() = default;

  // Runs a statement without result; an empty ASQL only connects.
  virtual std::shared_ptr<iDataset> ExecSQL(const QString& ASQL, const TParams* AParametros = nullptr) = 0;
  // Runs the statement given to BuildSql.
  virtual std::shared_ptr<iDataset> Open(const TParams* AParametros = nullptr, TRecordSet* ACDS = nullptr) = 0;
  // Runs a query (empty ASQL: the statement given to BuildSql) into ACDS, or into Dataset() when none.
  virtual std::shared_ptr<iDataset> OpenSQL(const QString& ASQL, const TParams* AParametros = nullptr,
                                            TRecordSet* ACDS = nullptr) = 0;
  // Runs line k of ASQL into record set k.
  virtual std::shared_ptr<iDataset> OpenCDS_Array(const QStringList& ASQL, const std::vector<TRecordSet*>& ACDS) = 0;
  // A new record set, owned by the caller, with the query's result.
  virtual std::unique_ptr<TRecordSet> OpenSQLToCDS(const QString& ASQL, const TParams* AParametros = nullptr) = 0;
  // The result of the last OpenSQL that was given no record set.
  virtual TRecordSet& Dataset() = 0;
  virtual std::shared_ptr<iDataset> Table(const QString& aTabela) = 0;
  virtual std::shared_ptr<iDataset> PKField(const QString& aCampo, bool aAutoIncrement) = 0;
  virtual std::shared_ptr<iDataset> BuildSql(const QString& aSQL) = 0;
  // Inserts (empty key) or updates (key present) one row of Table from aParams; returns its key.
  virtual int Save(TParams& aParams) = 0;
  virtual int RecordCount(const TParams* AParametros = nullptr, const QString& ASQL = QString()) = 0;
  virtual int ToSelectInteger(const TParams* AParametros = nullptr, const QString& ASQL = QString()) = 0;
  virtual double ToSelectDouble(const TParams* AParametros = nullptr, const QString& ASQL = QString()) = 0;
  virtual QString ToSelectString(const TParams* AParametros = nullptr, const QString& ASQL = QString()) = 0;
  virtual QDateTime ToSelectDate(const TParams* AParametros = nullptr, const QString& ASQL = QString()) = 0;
};

#pragma once
// iSql builds statement text line by line (each line ended by CR LF) and the INSERT/UPDATE text that
// Save runs. Arguments are SQL fragments the caller writes; nothing is quoted or validated here, so
// values always travel as ":name" parameters, never spliced into the text.
#include "Util.Params.h"
#include <QString>
#include <QStringList>
#include <memory>

class iSql {
public:
  virtual ~iSql() = default;
  virtual std::shared_ptr<iSql> Select(const QString& ASQL) = 0;
  virtual std::shared_ptr<iSql> SelectAdd(const QString& ASQL) = 0;
  virtual std::shared_ptr<iSql> From(const QString& ASQL) = 0;
  virtual std::shared_ptr<iSql> Join(const QString& ATabela, const QString& ACampoLeft, const QString& ACampoRight) = 0;
  virtual std::shared_ptr<iSql> LeftJoin(const QString& ATabela, const QString& ACampoLeft, const QString& ACampoRight) = 0;
  virtual std::shared_ptr<iSql> RightJoin(const QString& ATabela, const QString& ACampoLeft, const QString& ACampoRight) = 0;
  virtual std::shared_ptr<iSql> Where(const QString& ASQL) = 0;
  virtual std::shared_ptr<iSql> WhereAdd(const QString& ASQL) = 0;
  virtual std::shared_ptr<iSql> Limit(int ALimite) = 0;
  virtual std::shared_ptr<iSql> OrderDesc(const QString& ASQL) = 0;
  virtual std::shared_ptr<iSql> OrderAsc(const QString& ASQL) = 0;
  virtual std::shared_ptr<iSql> Group(const QString& ASQL) = 0;
  virtual std::shared_ptr<iSql> Having(const QString& ASQL) = 0;
  virtual std::shared_ptr<iSql> UnionAll() = 0;
  virtual std::shared_ptr<iSql> Concatenar(const QStringList& AValores, const QString& AApelido) = 0;
  virtual QString SQL() const = 0;
  virtual QString BuildSqlInsert(const QString& aTabela, const QString& aKey, const TParams& aParams) const = 0;
  virtual QString BuildSqlUpdate(const QString& aTabela, const QString& aKey, const TParams& aParams) const = 0;
};

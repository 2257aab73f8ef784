#pragma once
#include "Sql.Interfaces.h"

// The SQL text builder. Limit and Concatenar write the dialect of the database kind given to New,
// which is the kind of the connection the statement will run on (iConexao::ToTipoBanco): there is no
// process-wide kind to fall back on.
class TSql : public iSql, public std::enable_shared_from_this<TSql> {
public:
  static std::shared_ptr<iSql> New(int aTipoBanco);
  explicit TSql(int aTipoBanco) : FTipoBanco(aTipoBanco) {}

  std::shared_ptr<iSql> Select(const QString& ASQL) override;
  std::shared_ptr<iSql> SelectAdd(const QString& ASQL) override;
  std::shared_ptr<iSql> From(const QString& ASQL) override;
  std::shared_ptr<iSql> Join(const QString& ATabela, const QString& ACampoLeft, const QString& ACampoRight) override;
  std::shared_ptr<iSql> LeftJoin(const QString& ATabela, const QString& ACampoLeft, const QString& ACampoRight) override;
  std::shared_ptr<iSql> RightJoin(const QString& ATabela, const QString& ACampoLeft, const QString& ACampoRight) override;
  std::shared_ptr<iSql> Where(const QString& ASQL) override;
  std::shared_ptr<iSql> WhereAdd(const QString& ASQL) override;
  std::shared_ptr<iSql> Limit(int ALimite) override;
  std::shared_ptr<iSql> OrderDesc(const QString& ASQL) override;
  std::shared_ptr<iSql> OrderAsc(const QString& ASQL) override;
  std::shared_ptr<iSql> Group(const QString& ASQL) override;
  std::shared_ptr<iSql> Having(const QString& ASQL) override;
  std::shared_ptr<iSql> UnionAll() override;
  std::shared_ptr<iSql> Concatenar(const QStringList& AValores, const QString& AApelido) override;
  QString SQL() const override;
  QString BuildSqlInsert(const QString& aTabela, const QString& aKey, const TParams& aParams) const override;
  QString BuildSqlUpdate(const QString& aTabela, const QString& aKey, const TParams& aParams) const override;

private:
  std::shared_ptr<iSql> Linha(const QString& aTexto);
  const int FTipoBanco;
  QString FSQL;
};

/*
 * Builds SQL in two separate ways. The chained methods append lines to FSQL, in the order they are
 * called, and SQL() returns the text gathered so far; nothing reorders or checks the clauses, so
 * the caller must call them in SQL order, with Limit last. FTipoBanco, fixed at construction,
 * changes only Limit and Concatenar. BuildSqlInsert and BuildSqlUpdate do not touch FSQL: they
 * return a complete statement made from the parameter names.
 */
#include "Sql.DML.h"

#include "Conexao.Tipos.h"

std::shared_ptr<iSql> TSql::New(int aTipoBanco) {
  return std::make_shared<TSql>(aTipoBanco);
}

// Every chained clause is written here. shared_from_this needs an object already held by a
// shared_ptr, as New makes it; on a plain stack object it throws std::bad_weak_ptr.
std::shared_ptr<iSql> TSql::Linha(const QString& aTexto) {
  FSQL += aTexto;
  FSQL += QLatin1String("\r\n");
  return shared_from_this();
}

// The keyword must stay in capitals: Limit finds it by a case-sensitive search.
std::shared_ptr<iSql> TSql::Select(const QString& ASQL) {
  return Linha(QStringLiteral("SELECT  ") + ASQL);
}

std::shared_ptr<iSql> TSql::SelectAdd(const QString& ASQL) {
  return Linha(ASQL);
}

std::shared_ptr<iSql> TSql::From(const QString& ASQL) {
  return Linha(QStringLiteral("FROM ") + ASQL);
}

std::shared_ptr<iSql> TSql::Join(const QString& ATabela, const QString& ACampoLeft, const QString& ACampoRight) {
  return Linha(QStringLiteral("INNER JOIN  ") + ATabela + QStringLiteral(" ON ") + ACampoLeft + QStringLiteral(" = ") +
               ACampoRight);
}

std::shared_ptr<iSql> TSql::LeftJoin(const QString& ATabela, const QString& ACampoLeft, const QString& ACampoRight) {
  return Linha(QStringLiteral("LEFT JOIN  ") + ATabela + QStringLiteral(" ON ") + ACampoLeft + QStringLiteral(" = ") +
               ACampoRight);
}

std::shared_ptr<iSql> TSql::RightJoin(const QString& ATabela, const QString& ACampoLeft, const QString& ACampoRight) {
  return Linha(QStringLiteral("RIGHT JOIN  ") + ATabela + QStringLiteral(" ON ") + ACampoLeft + QStringLiteral(" = ") +
               ACampoRight);
}

// A blank condition writes nothing, not even the keyword, so an optional filter can be passed as
// empty text. WhereAdd adds no keyword of its own, so after a skipped Where its text has none.
std::shared_ptr<iSql> TSql::Where(const QString& ASQL) {
  if (ASQL.trimmed().isEmpty()) return shared_from_this();
  return Linha(QStringLiteral("WHERE ") + ASQL);
}

std::shared_ptr<iSql> TSql::WhereAdd(const QString& ASQL) {
  if (ASQL.trimmed().isEmpty()) return shared_from_this();
  return Linha(ASQL);
}

// Zero or a negative limit means no limit.
std::shared_ptr<iSql> TSql::Limit(int ALimite) {
  if (ALimite <= 0) return shared_from_this();
  switch (FTipoBanco) {
    case tbFirebird:
      // Rewrites every "SELECT" already written, sub-selects included: callers call Limit last.
      FSQL.replace(QStringLiteral("SELECT"), QStringLiteral("SELECT FIRST ") + QString::number(ALimite));
      break;
    case tbSQLServer:
      FSQL.replace(QStringLiteral("SELECT"), QStringLiteral("SELECT TOP ") + QString::number(ALimite));
      break;
    case tbPostgreSQL:
    case tbSQLite:
    case tbMySQL:
      // Here the limit is a trailing clause, so it must follow ORDER BY.
      Linha(QStringLiteral(" LIMIT ") + QString::number(ALimite));
      break;
    default:
      break;  // an unknown kind has no known row-limit syntax: the statement stays unlimited
  }
  return shared_from_this();
}

// DESC lands after the last column only: "a, b" sorts a ascending and b descending.
std::shared_ptr<iSql> TSql::OrderDesc(const QString& ASQL) {
  return Linha(QStringLiteral("ORDER BY  ") + ASQL + QStringLiteral(" DESC"));
}

std::shared_ptr<iSql> TSql::OrderAsc(const QString& ASQL) {
  return Linha(QStringLiteral("ORDER BY  ") + ASQL + QStringLiteral(" ASC"));
}

std::shared_ptr<iSql> TSql::Group(const QString& ASQL) {
  return Linha(QStringLiteral("GROUP BY ") + ASQL);
}

std::shared_ptr<iSql> TSql::Having(const QString& ASQL) {
  return Linha(QStringLiteral("HAVING ") + ASQL);
}

std::shared_ptr<iSql> TSql::UnionAll() {
  return Linha(QStringLiteral("UNION ALL"));
}

// {"a", "b"} with alias "x" gives "(a||b) AS x" or "CONCAT(a,b) AS x". No comma is written around
// it, so the neighbouring select-list text must bring its own.
std::shared_ptr<iSql> TSql::Concatenar(const QStringList& AValores, const QString& AApelido) {
  if (AValores.isEmpty()) return shared_from_this();
  switch (FTipoBanco) {
    case tbFirebird:
    case tbSQLite:
      return Linha(QStringLiteral("(") + AValores.join(QStringLiteral("||")) + QStringLiteral(") AS ") + AApelido);
    case tbPostgreSQL:
    case tbSQLServer:
    case tbMySQL:
      return Linha(QStringLiteral("CONCAT(") + AValores.join(QLatin1Char(',')) + QStringLiteral(") AS ") + AApelido);
    default:
      return shared_from_this();  // no known concatenation syntax for an unknown kind
  }
}

QString TSql::SQL() const {
  return FSQL;
}

namespace {

// Appends one item per parameter (skipping aExceto), separated by ", ". The statements of Save are
// built for every row an import writes, so they go straight into one reserved text.
template <typename TItem>
void DoAcrescentarLista(QString& aSql, const TParams& aParams, const QString& aExceto, TItem aItem) {
  bool primeiro = true;
  for (const TParam& p : aParams) {
    // Names are compared with case: a key "ID" does not exclude a parameter "id". An empty aExceto
    // excludes nothing.
    if (!aExceto.isEmpty() && p.Name() == aExceto) continue;
    if (!primeiro) aSql += QStringLiteral(", ");
    aItem(p.Name());
    // Cleared only after an item is written, so skipping the first parameter leaves no leading
    // comma.
    primeiro = false;
  }
}

qsizetype ToTamanhoNomes(const TParams& aParams) {
  qsizetype tamanho = 0;
  for (const TParam& p : aParams) tamanho += p.Name().size();
  return tamanho;
}

}  // namespace

// Parameters id and nome on table t give "INSERT INTO t (id, nome)VALUES(:id, :nome)".
QString TSql::BuildSqlInsert(const QString& aTabela, const QString& aKey, const TParams& aParams) const {
  QString sql;
  // Each name appears twice; the 5 covers two ", " separators and one ":", and the 32 covers the
  // fixed words.
  sql.reserve(aTabela.size() + 2 * ToTamanhoNomes(aParams) + 5 * aParams.Count() + 32);
  sql += QStringLiteral("INSERT INTO ") + aTabela + QStringLiteral(" (");
  DoAcrescentarLista(sql, aParams, QString(), [&](const QString& aNome) { sql += aNome; });
  sql += QStringLiteral(")VALUES(");
  DoAcrescentarLista(sql, aParams, QString(), [&](const QString& aNome) {
    sql += QLatin1Char(':');
    sql += aNome;
  });
  sql += QLatin1Char(')');
  return sql;
}

// The key is left out of SET but named in WHERE, so aParams must still carry it for binding: id
// and nome with key id give "UPDATE t SET nome = :nome WHERE id = :id".
QString TSql::BuildSqlUpdate(const QString& aTabela, const QString& aKey, const TParams& aParams) const {
  QString sql;
  sql.reserve(aTabela.size() + 2 * ToTamanhoNomes(aParams) + 6 * aParams.Count() + 2 * aKey.size() + 32);
  sql += QStringLiteral("UPDATE ") + aTabela + QStringLiteral(" SET ");
  DoAcrescentarLista(sql, aParams, aKey, [&](const QString& aNome) { sql += aNome + QStringLiteral(" = :") + aNome; });
  sql += QStringLiteral(" WHERE ") + aKey + QStringLiteral(" = :") + aKey;
  return sql;
}

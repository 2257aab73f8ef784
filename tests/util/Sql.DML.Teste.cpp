/*
 * Pins the exact text the TSql builder produces, down to doubled spaces and CRLF line ends.
 * Clauses are chained on a builder from TSql::New and SQL() returns what has accumulated, while
 * BuildSqlInsert and BuildSqlUpdate return a statement built straight from a parameter list. The
 * limit and the concatenation depend on the database type, so they run as one parameterized test
 * over a table of types.
 */
#include <gtest/gtest.h>

#include "Conexao.Tipos.h"
#include "Sql.DML.h"
#include "Teste.Impressao.h"

TEST(TSql, LinhasComCrLf) {
  // Clauses come out in call order, each ended by CRLF, so the two order calls give two full ORDER
  // BY lines rather than one list. The comparison is exact: the two spaces after SELECT, JOIN and
  // ORDER BY are part of the expected text.
  const QString sql = TSql::New(tbPostgreSQL)
                          ->Select("*")
                          ->SelectAdd(", x")
                          ->From("venda")
                          ->Join("item", "item.ven", "venda.ven_001")
                          ->LeftJoin("cli", "a", "b")
                          ->RightJoin("f", "c", "d")
                          ->Where("ven_001 = :id")
                          ->WhereAdd("AND x = 1")
                          ->Group("ven_002")
                          ->Having("COUNT(*) > 1")
                          ->OrderAsc("ven_001")
                          ->OrderDesc("ven_002")
                          ->UnionAll()
                          ->SQL();
  EXPECT_EQ(sql,
            "SELECT  *\r\n, x\r\nFROM venda\r\nINNER JOIN  item ON item.ven = venda.ven_001\r\n"
            "LEFT JOIN  cli ON a = b\r\nRIGHT JOIN  f ON c = d\r\nWHERE ven_001 = :id\r\nAND x = 1\r\n"
            "GROUP BY ven_002\r\nHAVING COUNT(*) > 1\r\nORDER BY  ven_001 ASC\r\nORDER BY  ven_002 DESC\r\n"
            "UNION ALL\r\n");
}

TEST(TSql, WhereEmBrancoNaoAcrescentaLinha) {
  EXPECT_EQ(TSql::New(tbPostgreSQL)->Where("")->Where("   ")->WhereAdd("\t ")->SQL(), "");
  // Text that is not blank keeps its outer spaces: WHERE with its own space, then the argument's
  // two, makes three before "a = 1".
  EXPECT_EQ(TSql::New(tbPostgreSQL)->Where("  a = 1 ")->WhereAdd(" AND b ")->SQL(), "WHERE   a = 1 \r\n AND b \r\n");
}

struct CasoTipo {
  int Tipo;
  const char* Limit1;       // Select emp_004, From empresas, Limit 1
  const char* Concatenado;  // a, b, c AS x
  const char* UmValor;      // a AS x
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to name the failing
// case; without it the struct would be printed as raw bytes.
void PrintTo(const CasoTipo& c, std::ostream* os) {
  *os << "TipoBanco " << c.Tipo;
}

class TSqlPorTipo : public ::testing::TestWithParam<CasoTipo> {};

TEST_P(TSqlPorTipo, LimitEConcatenar) {
  const CasoTipo c = GetParam();
  EXPECT_EQ(TSql::New(c.Tipo)->Select("emp_004")->From("empresas")->Limit(1)->SQL(), c.Limit1);
  // Zero and negative limits leave the statement without any limit text, in the Firebird and SQL
  // Server forms too, where a limit would go inside the SELECT line.
  for (int semEfeito : {0, -3})
    EXPECT_EQ(TSql::New(c.Tipo)->Select("emp_004")->From("empresas")->Limit(semEfeito)->SQL(),
              "SELECT  emp_004\r\nFROM empresas\r\n");
  EXPECT_EQ(TSql::New(c.Tipo)->Concatenar({"a", "b", "c"}, "x")->SQL(), c.Concatenado);
  EXPECT_EQ(TSql::New(c.Tipo)->Concatenar({"a"}, "x")->SQL(), c.UmValor);
  EXPECT_EQ(TSql::New(c.Tipo)->Concatenar({}, "x")->SQL(), "");
}

// The last row uses the bare number 7 to pin the fallback: the limit is left out and a
// concatenation gives an empty string.
INSTANTIATE_TEST_SUITE_P(Tipos, TSqlPorTipo,
                         ::testing::Values(CasoTipo{tbFirebird, "SELECT FIRST 1  emp_004\r\nFROM empresas\r\n",
                                                    "(a||b||c) AS x\r\n", "(a) AS x\r\n"},
                                           CasoTipo{tbPostgreSQL, "SELECT  emp_004\r\nFROM empresas\r\n LIMIT 1\r\n",
                                                    "CONCAT(a,b,c) AS x\r\n", "CONCAT(a) AS x\r\n"},
                                           CasoTipo{tbSQLite, "SELECT  emp_004\r\nFROM empresas\r\n LIMIT 1\r\n",
                                                    "(a||b||c) AS x\r\n", "(a) AS x\r\n"},
                                           CasoTipo{tbSQLServer, "SELECT TOP 1  emp_004\r\nFROM empresas\r\n",
                                                    "CONCAT(a,b,c) AS x\r\n", "CONCAT(a) AS x\r\n"},
                                           CasoTipo{tbMySQL, "SELECT  emp_004\r\nFROM empresas\r\n LIMIT 1\r\n",
                                                    "CONCAT(a,b,c) AS x\r\n", "CONCAT(a) AS x\r\n"},
                                           CasoTipo{7, "SELECT  emp_004\r\nFROM empresas\r\n", "", ""}));

// For Firebird the limit is put in by replacing the text SELECT wherever it occurs in upper case,
// not only in the leading keyword. So "SELECTED" becomes "SELECT FIRST 10ED" and the subquery in
// upper case is limited too, while the one in lower case stays as written.
TEST(TSql, LimitFirebirdReescreveTodoSelectMaiusculo) {
  EXPECT_EQ(TSql::New(tbFirebird)
                ->Select("SELECTED")
                ->From("t")
                ->Where("x IN (SELECT y FROM u) OR z IN (select w FROM v)")
                ->Limit(10)
                ->SQL(),
            "SELECT FIRST 10  SELECT FIRST 10ED\r\nFROM t\r\n"
            "WHERE x IN (SELECT FIRST 10 y FROM u) OR z IN (select w FROM v)\r\n");
}

TEST(TSql, InsertEUpdate) {
  TParams p;
  p.AddInteger("id", 1);
  p.AddString("nome", "n");
  p.AddInteger("status", 1);
  const auto sql = TSql::New(tbPostgreSQL);
  EXPECT_EQ(sql->BuildSqlInsert("mesa", "id", p), "INSERT INTO mesa (id, nome, status)VALUES(:id, :nome, :status)");
  EXPECT_EQ(sql->BuildSqlUpdate("mesa", "id", p), "UPDATE mesa SET nome = :nome, status = :status WHERE id = :id");
  // The two Build calls left nothing in the builder, which is why one instance can serve all the
  // checks of this test.
  EXPECT_EQ(sql->SQL(), "");

  TParams vazia;
  EXPECT_EQ(sql->BuildSqlInsert("mesa", "id", vazia), "INSERT INTO mesa ()VALUES()");

  TParams soChave;
  soChave.AddInteger("id", 1);
  EXPECT_EQ(sql->BuildSqlUpdate("mesa", "id", soChave), "UPDATE mesa SET  WHERE id = :id");

  // The key column is matched by case: "ID" is not taken for the key "id", so it stays in the SET
  // list while WHERE still uses the name passed in.
  TParams maiuscula;
  maiuscula.AddInteger("ID", 1);
  EXPECT_EQ(sql->BuildSqlUpdate("mesa", "id", maiuscula), "UPDATE mesa SET ID = :ID WHERE id = :id");
}

/*
 * Checks how TComandoSql turns named placeholders such as :id into positional ? marks. Each TCaso
 * holds one statement with the text and name lists expected from it, and a single parameterised
 * test compares all three results. A separate test covers the variant of the text that writes NULL
 * in place of a mark.
 */
#include <gtest/gtest.h>

#include "Dataset.Comando.h"
#include "Teste.Impressao.h"

namespace {

struct TCaso {
  const char* Nome;
  QString Sql;
  QString Posicional;
  // Distinct names, compared without regard to case and kept in their first spelling, while
  // Ocorrencias has one entry per placeholder as written: :x, :X, :y give {x, y} here and {x, X,
  // y} there.
  QStringList Nomes;
  QStringList Ocorrencias;
};

// gtest calls this to describe a failing case, which would otherwise be printed as raw bytes.
void PrintTo(const TCaso& aCaso, std::ostream* aSaida) {
  *aSaida << aCaso.Nome;
}

class TComandoSqlTeste : public ::testing::TestWithParam<TCaso> {};

TEST_P(TComandoSqlTeste, MarcadoresViramPosicionais) {
  const TCaso& c = GetParam();
  const TComandoSql comando(c.Sql);
  EXPECT_EQ(comando.TextoPosicional(), c.Posicional);
  EXPECT_EQ(comando.Nomes(), c.Nomes);
  EXPECT_EQ(comando.Ocorrencias(), c.Ocorrencias);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, TComandoSqlTeste,
    ::testing::Values(
        TCaso{"insert",
              "INSERT INTO mesa (id, nome)VALUES(:id, :nome)",
              "INSERT INTO mesa (id, nome)VALUES(?, ?)",
              {"id", "nome"},
              {"id", "nome"}},
        TCaso{"repetido",
              "SELECT 1 WHERE a = :x OR b = :X OR c = :y",
              "SELECT 1 WHERE a = ? OR b = ? OR c = ?",
              {"x", "y"},
              {"x", "X", "y"}},
        TCaso{"cast", "SELECT :v::integer, a::text FROM t", "SELECT ?::integer, a::text FROM t", {"v"}, {"v"}},
        TCaso{"literal",
              "SELECT ':nao', 'it''s :nao' FROM t WHERE h = '10:30' AND id = :id",
              "SELECT ':nao', 'it''s :nao' FROM t WHERE h = '10:30' AND id = ?",
              {"id"},
              {"id"}},
        TCaso{"identificador",
              "SELECT \"a:b\", `c:d`, [e:f] FROM t WHERE id=:id",
              "SELECT \"a:b\", `c:d`, [e:f] FROM t WHERE id=?",
              {"id"},
              {"id"}},
        TCaso{"comentarios",
              "SELECT 1 -- :nao\nFROM t /* :nao */ WHERE id = :id",
              "SELECT 1 -- :nao\nFROM t /* :nao */ WHERE id = ?",
              {"id"},
              {"id"}},
        TCaso{"atribuicao", "x := :valor", "x := ?", {"valor"}, {"valor"}},
        TCaso{"sem marcadores", "SELECT COALESCE(MAX(id), 0) FROM t", "SELECT COALESCE(MAX(id), 0) FROM t", {}, {}},
        TCaso{"literal sem fim", "SELECT ':x", "SELECT ':x", {}, {}},
        TCaso{"sublinhado e numeros",
              "UPDATE t SET usu_004 = :usu_004 WHERE usu_001 = :usu_001",
              "UPDATE t SET usu_004 = ? WHERE usu_001 = ?",
              {"usu_004", "usu_001"},
              {"usu_004", "usu_001"}}),
    [](const ::testing::TestParamInfo<TCaso>& i) {
      std::string n = i.param.Nome;
      // gtest accepts only letters, digits and underscores in a test name, so "sem marcadores"
      // becomes "sem_marcadores". Names must remain distinct after this replacement.
      for (auto& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(TComandoSqlTeste, NulosViramAPalavraNull) {
  const TComandoSql comando(QStringLiteral("INSERT INTO t (a, b, c)VALUES(:a, :b, :c)"));
  // Flags match placeholders by position: true in second place turns :b into NULL and leaves the
  // other two as ?.
  EXPECT_EQ(comando.ToTextoComNulos({false, true, false}), "INSERT INTO t (a, b, c)VALUES(?, NULL, ?)");
  EXPECT_EQ(comando.ToTextoComNulos({true, true, true}), "INSERT INTO t (a, b, c)VALUES(NULL, NULL, NULL)");
}

}  // namespace

/*
 * Checks that TParams finds and removes parameters by name whatever the case, and keeps null apart
 * from empty text.
 */
#include "Util.Excecao.h"
#include "Util.Params.h"
#include <gtest/gtest.h>

TEST(TParams, ProcuraPorNomeSemCaixaERemove) {
  TParams p;
  p.AddInteger("id", 7);
  p.AddString("nome", "Mesa 1");
  EXPECT_EQ(p.ParamByName("NOME").AsString(), "Mesa 1");
  EXPECT_TRUE(p.Remove("ID"));
  EXPECT_FALSE(p.Remove("id"));
  EXPECT_EQ(p.Count(), 1);
  // Remove reports an absent name with false, whereas ParamByName throws.
  EXPECT_THROW(p.ParamByName("id"), EZelpo);
}

TEST(TParams, NuloEValorVazioSaoDiferentes) {
  TParams p;
  p.AddNull("a", TFieldType::ftString);
  p.AddString("b", "");
  EXPECT_TRUE(p.ParamByName("a").IsNull());
  EXPECT_FALSE(p.ParamByName("b").IsNull());
}

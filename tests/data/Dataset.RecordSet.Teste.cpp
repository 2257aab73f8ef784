/*
 * Checks the in-memory record set: cursor movement, lookup of fields by name or index, and
 * conversion of stored values to the type a reader asks for. Columns must be defined before rows
 * are added, and values are then read through TCampo objects taken from the current row. Most
 * conversion tests go through a helper that builds a set with one column and one row.
 */
#include <gtest/gtest.h>

#include "Dataset.RecordSet.h"
#include "Teste.Impressao.h"
#include "Util.Excecao.h"

namespace {

// The column type is ftUnknown, so the conversions under test start from the QVariant alone.
// Readers take the value with Fields(0).
TRecordSet ToRecordSet(const std::vector<QVariant>& aValores) {
  TRecordSet r;
  r.DoDefinirCampos({{QStringLiteral("valor"), TFieldType::ftUnknown}});
  r.DoAdicionarLinha(aValores);
  return r;
}

TEST(TRecordSetTeste, CursorPercorreLinhasEFicaNaUltimaNoFim) {
  TRecordSet r;
  r.DoDefinirCampos({{QStringLiteral("id"), TFieldType::ftInteger}, {QStringLiteral("Nome"), TFieldType::ftString}});
  EXPECT_TRUE(r.Eof());
  EXPECT_EQ(r.RecNo(), 0);
  EXPECT_TRUE(r.FieldByName(QStringLiteral("nome")).IsNull());  // no rows: every field reads null
  r.DoAdicionarLinha({1, QStringLiteral("a")});
  r.DoAdicionarLinha({2, QStringLiteral("b")});
  // Adding rows is followed by First so that the loop starts at row 1.
  r.First();
  QStringList lidos;
  while (!r.Eof()) {
    lidos << r.FieldByName(QStringLiteral("NOME")).AsString();
    r.Next();
  }
  EXPECT_EQ(lidos, (QStringList{"a", "b"}));
  // The Next that sets Eof does not leave the last row: RecNo remains 2 and Fields(0) still reads
  // its id.
  EXPECT_EQ(r.RecNo(), 2);
  EXPECT_EQ(r.Fields(0).AsInteger(), 2);
  EXPECT_EQ(r.RecordCount(), 2);
  EXPECT_THROW(r.FieldByName(QStringLiteral("inexistente")), EZelpo);
  EXPECT_THROW(r.Fields(2), EZelpo);
}

TEST(TRecordSetTeste, NuloLeComoZeroVazioFalsoEDataZero) {
  const TRecordSet r = ToRecordSet({QVariant()});
  const TCampo c = r.Fields(0);
  EXPECT_TRUE(c.IsNull());
  EXPECT_EQ(c.AsInteger(), 0);
  EXPECT_EQ(c.AsFloat(), 0.0);
  EXPECT_EQ(c.AsString(), QString());
  EXPECT_FALSE(c.AsBoolean());
  // A null date reads as 1899-12-30 at midnight, the zero of Delphi's TDateTime.
  EXPECT_EQ(c.AsDateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
}

struct TConversao {
  QVariant Valor;
  // A negative number marks a value whose numeric read must throw; Fracao is then not compared.
  qint64 Inteiro;
  double Fracao;
  QString Texto;
  bool Booleano;
};

TEST(TRecordSetTeste, ConversoesDeCampo) {
  // Fractions round when read as integers, so 12.5 gives 13, and a comma is accepted as decimal
  // separator, so "3,25" gives 3 and 3.25. The text "S" counts as true although it has no numeric
  // value.
  const std::vector<TConversao> casos = {
      {QVariant(42), 42, 42.0, "42", true},
      {QVariant(qlonglong(5000000000)), 5000000000, 5e9, "5000000000", true},
      {QVariant(12.5), 13, 12.5, "12.5", true},
      {QVariant(QStringLiteral("7")), 7, 7.0, "7", true},
      {QVariant(QStringLiteral("0")), 0, 0.0, "0", false},
      {QVariant(QStringLiteral("3,25")), 3, 3.25, "3,25", true},
      {QVariant(true), 1, 1.0, "True", true},
      {QVariant(QStringLiteral("S")), -1, -1, "S", true},
      {QVariant(QByteArray("abc")), -1, -1, "abc", false},
  };
  for (const auto& c : casos) {
    const TRecordSet r = ToRecordSet({c.Valor});
    const TCampo f = r.Fields(0);
    SCOPED_TRACE(c.Valor.toString().toStdString());
    if (c.Inteiro >= 0) {
      EXPECT_EQ(f.AsLargeInt(), c.Inteiro);
      EXPECT_DOUBLE_EQ(f.AsFloat(), c.Fracao);
    } else {
      EXPECT_THROW(f.AsLargeInt(), EZelpo);
    }
    EXPECT_EQ(f.AsString(), c.Texto);
    EXPECT_EQ(f.AsBoolean(), c.Booleano);
  }
  // 32-bit reads refuse what does not fit instead of wrapping around.
  EXPECT_THROW(ToRecordSet({QVariant(qlonglong(5000000000))}).Fields(0).AsInteger(), EZelpo);
}

TEST(TRecordSetTeste, DatasEmTextoEDeOutrosTipos) {
  const QDateTime esperado(QDate(2024, 3, 5), QTime(18, 30));
  // Four spellings of one instant must agree; in the slashed form the day comes first, so
  // 05/03/2024 is 5 March.
  for (const QVariant& v :
       {QVariant(esperado), QVariant(QStringLiteral("2024-03-05 18:30:00")),
        QVariant(QStringLiteral("2024-03-05T18:30:00.000")), QVariant(QStringLiteral("05/03/2024 18:30:00"))})
    EXPECT_EQ(ToRecordSet({v}).Fields(0).AsDateTime(), esperado) << v.toString().toStdString();
  EXPECT_EQ(ToRecordSet({QVariant(QDate(2024, 3, 5))}).Fields(0).AsDateTime(),
            QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
  // A time without a date is placed on the zero date, just as a date without a time gets midnight.
  EXPECT_EQ(ToRecordSet({QVariant(QTime(10, 15))}).Fields(0).AsDateTime(),
            QDateTime(QDate(1899, 12, 30), QTime(10, 15)));
  EXPECT_THROW(ToRecordSet({QVariant(QStringLiteral("ontem"))}).Fields(0).AsDateTime(), EZelpo);
}

TEST(TRecordSetTeste, LiberarCamposTiraSomenteLeituraEObrigatorio) {
  TRecordSet r;
  // Both trailing flags start as true, so reading false afterwards depends on DoLiberarCampos.
  r.DoDefinirCampos({{QStringLiteral("id"), TFieldType::ftInteger, true, true}});
  r.DoLiberarCampos();
  EXPECT_FALSE(r.Definicao(0).SomenteLeitura);
  EXPECT_FALSE(r.Definicao(0).Obrigatorio);
}

}  // namespace

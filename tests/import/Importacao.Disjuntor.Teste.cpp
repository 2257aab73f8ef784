// The mass-change breaker judges the rows a register would really change: its share is of the rows active
// now, and a keyless element whose uuid several rows carry changes only the row the save picks (the
// smallest key).
#include <gtest/gtest.h>

#include "Conexao.Tipos.h"
#include "Importacao.Ambiente.h"
#include "Importacao.Disjuntor.h"
#include "Importacao.Registro.h"
#include "Teste.Impressao.h"  // before gtest: QString in failure messages

namespace {

QString ToUuid(int aNumero) {
  return QStringLiteral("00000000-0000-4000-8000-%1").arg(aNumero, 12, 10, QLatin1Char('0'));
}

TEST(DisjuntorImportacao, MedeOQueEstaEmRisco) {
  TAmbienteImportacao amb(tbSQLite);
  // Rows go in out of key order, so the table's own order is not the keys' order. 40 active rows: 20 with
  // uuids of their own (keys 200..219) and 20 (keys 101..120) whose uuid an older, inactive row with a
  // smaller key (1..20) carries too; the save of a keyless element updates that older row.
  amb.Executar("CREATE TABLE disjuntor (id INT NOT NULL PRIMARY KEY, uuid VARCHAR(40), sit_001 INTEGER)");
  for (int i = 1; i <= 20; ++i) {
    amb.Executar(QStringLiteral("INSERT INTO disjuntor VALUES (%1, '%2', 4)").arg(100 + i).arg(ToUuid(i)));
    amb.Executar(QStringLiteral("INSERT INTO disjuntor VALUES (%1, '%2', 4)").arg(199 + i).arg(ToUuid(100 + i)));
  }
  for (int i = 1; i <= 20; ++i)
    amb.Executar(QStringLiteral("INSERT INTO disjuntor VALUES (%1, '%2', 3)").arg(i).arg(ToUuid(i)));

  TRegistroImportacao registro;
  registro.Tabela = QStringLiteral("disjuntor");
  registro.ChavePrimaria = QStringLiteral("id");
  registro.Colunas = {{QStringLiteral("sit_001"), TFieldType::ftInteger, TLeitura::Situacao}};
  const auto inativos = [](int aPrimeiro) {
    QStringList elementos;
    for (int i = aPrimeiro; i < aPrimeiro + 20; ++i)
      elementos << QStringLiteral(R"({"uuid":"%1","sistema_codigo":0,"status":"INATIVO"})").arg(ToUuid(i));
    return TJsonValor::Parse(QLatin1Char('[') + elementos.join(QLatin1Char(',')) + QLatin1Char(']')).Itens();
  };

  // 20 of the 40 active rows (not of the table's 60) deactivated: past a 40 % limit.
  const auto proprios = TDisjuntorImportacao::ToRetencao(amb.Conexao(), registro, inativos(101), 40);
  ASSERT_TRUE(proprios.has_value());
  EXPECT_EQ(proprios->Afetados, 20);
  EXPECT_EQ(proprios->Linhas, 40);
  EXPECT_EQ(TDisjuntorImportacao::ToLinhaMemo("UNIDADES", *proprios, 40),
            "[UNIDADES] Retido: 20 de 40 registros ativos seriam desativados (limite 40%)");

  // The shared uuids: each save lands on the inactive row of key 1..20, so nothing active changes.
  EXPECT_FALSE(TDisjuntorImportacao::ToRetencao(amb.Conexao(), registro, inativos(1), 10).has_value());
}

}  // namespace

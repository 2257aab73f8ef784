// zelpo-sync migrar end to end on SQLite and PostgreSQL: the products reach the simulator in lots, the
// uuids it returns are written into the store, and a second run sends every row again.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "Conexao.Tipos.h"
#include "Exportacao.Ambiente.h"
#include "Teste.Impressao.h"
#include "Teste.Loja.h"

namespace {

class TMigrarTeste : public testing::TestWithParam<int> {
 protected:
  TAmbienteExportacao FAmb{GetParam()};

  // The store's uuid of each product key against the uuid the platform issued last for it.
  void DoConferirUuids() {
    QHash<QString, QString> emitidos;
    for (const QJsonValue& v : FAmb.Sim().Enviados("produtos"))
      emitidos.insert(v.toObject().value("id_local").toString(), v.toObject().value("uuid").toString());
    const auto linhas = FAmb.Consultar("SELECT mat_001, uuid FROM materiais ORDER BY mat_001");
    ASSERT_EQ(linhas.size(), 5u);
    for (const QVariantMap& linha : linhas) {
      const QString chave = linha.value("mat_001").toString();
      EXPECT_FALSE(linha.value("uuid").toString().isEmpty()) << chave.toStdString();
      EXPECT_EQ(linha.value("uuid").toString(), emitidos.value(chave)) << chave.toStdString();
    }
  }
};

TEST_P(TMigrarTeste, ProdutosGravamOsUuidsEUmSegundoEnvioReenviaTudo) {
  FAmb.DoCriarProdutos(5);
  FAmb.DoGravarConfig("QTDE_LOTE", "2");
  FAmb.DoGravarConfig("IDENTIFICACAO", TLojaSimulada::Cnpj);
  const QString saida =
      "Enviando Produtos ..\nEnviando Produtos - Lote 1 de 3 ..\nEnviando Produtos - Lote 2 de 3 ..\n"
      "Enviando Produtos - Lote 3 de 3 ..\nEnviando Imagens ..\nFinalizado !\n";

  const TSaidaProcesso primeira = ToExecutarZelpoSync(FAmb.Pasta().Pasta(), {"migrar", "produtos"});
  EXPECT_EQ(primeira.Codigo, 0) << primeira.Erro.toStdString();
  EXPECT_EQ(primeira.Saida, saida);
  EXPECT_TRUE(primeira.Erro.isEmpty()) << primeira.Erro.toStdString();
  const QList<QByteArray> lotes = FAmb.Corpos("/produtos");
  EXPECT_EQ(lotes.size(), 3);
  DoConferirUuids();

  const TSaidaProcesso segunda = ToExecutarZelpoSync(FAmb.Pasta().Pasta(), {"migrar", "produtos"});
  EXPECT_EQ(segunda.Codigo, 0) << segunda.Erro.toStdString();
  EXPECT_EQ(segunda.Saida, saida);
  // Every row again, with the same bodies: a migration does not skip rows that already carry a uuid.
  const QList<QByteArray> todos = FAmb.Corpos("/produtos");
  ASSERT_EQ(todos.size(), 6);
  EXPECT_EQ(todos.mid(3), lotes);
  EXPECT_EQ(FAmb.Sim().Enviados("produtos").size(), 10);
  DoConferirUuids();
}

INSTANTIATE_TEST_SUITE_P(Bancos, TMigrarTeste, testing::Values(tbSQLite, tbPostgreSQL),
                         [](const testing::TestParamInfo<int>& aInfo) {
                           return aInfo.param == tbSQLite ? std::string("SQLite") : std::string("PostgreSQL");
                         });

}  // namespace

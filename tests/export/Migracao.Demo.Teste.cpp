// zelpo-sync migrar --todos of the whole demo store on every database kind: every register is accepted,
// each identifier the platform issues lands in exactly one row, and a second migration sends every row
// again without an error.
#include <gtest/gtest.h>

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include "Conexao.Tipos.h"
#include "Exportacao.Ambiente.h"
#include "Teste.Bancos.h"
#include "Teste.Loja.h"

namespace {

// Every table the migration writes identifiers into.
const QStringList kTabelasComUuid = {"unidades",
                                     "categoria",
                                     "materiais",
                                     "desc_tamanho_material",
                                     "composicao",
                                     "materiais_composicao",
                                     "materiais_agenda",
                                     "materiais_ticket",
                                     "impressoras",
                                     "opcional",
                                     "opcional_categoria",
                                     "opcionais_composicao",
                                     "etapa",
                                     "etapa_opcoes",
                                     "etapa_produtos",
                                     "promocao",
                                     "promocao_agenda",
                                     "promocao_produto",
                                     "cupom",
                                     "cupom_agenda",
                                     "formapgto",
                                     "condicaopagamento",
                                     "mesa",
                                     "comanda",
                                     "tipo_justificativa",
                                     "observacoes",
                                     "clientes",
                                     "fornecedor",
                                     "usuarios"};

class TMigrarDemoTeste : public testing::TestWithParam<int> {
 protected:
  TAmbienteExportacao FAmb{GetParam(), true};

  // What the platform has received so far: register → its elements, oldest first.
  QJsonObject Enviados() { return FAmb.Sim().Controle("GET", "enviados").value("enviados").toObject(); }

  // How many rows of the store carry one of aUuids.
  int ContarLinhasCom(const QSet<QString>& aUuids) {
    int linhas = 0;
    for (const QString& tabela : kTabelasComUuid)
      for (const QVariantMap& linha : FAmb.Consultar("SELECT uuid FROM " + tabela))
        if (aUuids.contains(linha.value("uuid").toString())) ++linhas;
    return linhas;
  }
};

TEST_P(TMigrarDemoTeste, TodosOsCadastrosDuasVezesSemErro) {
  FAmb.DoGravarConfig("IDENTIFICACAO", TLojaSimulada::Cnpj);

  const TSaidaProcesso primeira = ToExecutarZelpoSync(FAmb.Pasta().Pasta(), {"migrar", "--todos"});
  EXPECT_EQ(primeira.Codigo, 0) << primeira.Erro.toStdString();
  EXPECT_FALSE(primeira.Erro.contains("ERRO")) << primeira.Erro.toStdString();
  EXPECT_TRUE(primeira.Saida.endsWith("Finalizado !\n")) << primeira.Saida.toStdString();
  const QJsonObject depoisDaPrimeira = Enviados();
  // One path per table that gets identifiers (the pictures' upload gets none): the demo store has rows in
  // each.
  ASSERT_EQ(depoisDaPrimeira.size(), kTabelasComUuid.size()) << QJsonDocument(depoisDaPrimeira).toJson().toStdString();

  const TSaidaProcesso segunda = ToExecutarZelpoSync(FAmb.Pasta().Pasta(), {"migrar", "--todos"});
  EXPECT_EQ(segunda.Codigo, 0) << segunda.Erro.toStdString();
  EXPECT_FALSE(segunda.Erro.contains("ERRO")) << segunda.Erro.toStdString();
  EXPECT_EQ(segunda.Saida, primeira.Saida);

  // The second migration sent every row of every register again, and the identifier it was given last
  // for each row sits in that row (the size names send five objects for one row: the last one stays).
  const QJsonObject depoisDaSegunda = Enviados();
  QHash<QString, QString> ultimoPorLinha;  // "register/id_local" -> uuid
  for (auto it = depoisDaPrimeira.begin(); it != depoisDaPrimeira.end(); ++it) {
    const int naPrimeira = static_cast<int>(it.value().toArray().size());
    const QJsonArray todos = depoisDaSegunda.value(it.key()).toArray();
    EXPECT_GT(naPrimeira, 0) << it.key().toStdString();
    EXPECT_EQ(todos.size(), 2 * naPrimeira) << it.key().toStdString();
    for (qsizetype i = naPrimeira; i < todos.size(); ++i) {
      const QJsonObject elemento = todos.at(i).toObject();
      ultimoPorLinha.insert(it.key() + "/" + elemento.value("id_local").toString(), elemento.value("uuid").toString());
    }
  }
  const QList<QString> uuids = ultimoPorLinha.values();
  const QSet<QString> emitidos(uuids.begin(), uuids.end());
  EXPECT_EQ(emitidos.size(), ultimoPorLinha.size());
  EXPECT_EQ(ContarLinhasCom(emitidos), ultimoPorLinha.size());
}

INSTANTIATE_TEST_SUITE_P(Bancos, TMigrarDemoTeste, testing::ValuesIn(TBancosTeste::Tipos()),
                         [](const testing::TestParamInfo<int>& aInfo) {
                           return TBancosTeste::NomeTipo(aInfo.param).toStdString();
                         });

}  // namespace

// The catalog registers sent from a small fixture store (fixtures/catalogo.sql) through the simulator:
// each body byte for byte against the file written by hand under fixtures/esperado, and the identifiers
// the platform returned written into the rows whose keys it confirmed.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "Conexao.Tipos.h"
#include "Dataset.RecordSet.h"
#include "Exportacao.Ambiente.h"
#include "Teste.Impressao.h"

namespace {

struct TCasoCatalogo {
  const char* Nome;
  TResultadoRegistro (TMigracaoPratix::*Enviar)();
  QString (TMigracaoPratix::*Exportar)();  // null for products (lots)
  const char* Registro;                    // the platform path without the slash; the expected file is <Registro>.json
  const char* Tabela;
  const char* Chave;
  int Linhas;  // rows sent
};

const TCasoCatalogo kCasos[] = {
    {"Unidades", &TMigracaoPratix::DoSendUnidades, &TMigracaoPratix::ToExportJsonUnidades, "unidades", "unidades",
     "uni_001", 3},
    {"Categorias", &TMigracaoPratix::DoSendCategorias, &TMigracaoPratix::ToExportJsonCategorias, "categorias",
     "categoria", "cat_001", 4},
    {"Produtos", &TMigracaoPratix::DoSendProdutos, nullptr, "produtos", "materiais", "mat_001", 3},
    {"Tamanhos", &TMigracaoPratix::DoSendTamanhos, &TMigracaoPratix::ToExportJsonTamanhos, "tamanhos",
     "desc_tamanho_material", "id_empresa", 1},  // two rows read, only the first one sent
    {"Ingredientes", &TMigracaoPratix::DoSendIngredientes, &TMigracaoPratix::ToExportJsonIngredientes, "ingredientes",
     "composicao", "id_composicao", 2},
    {"FichaTecnica", &TMigracaoPratix::DoSendFichaTecnica, &TMigracaoPratix::ToExportJsonFichaTecnica, "ficha-tecnica",
     "materiais_composicao", "id", 2},
    {"DisponibilidadeDia", &TMigracaoPratix::DoSendDisponibilidadeDia, &TMigracaoPratix::ToExportJsonDisponibilidadeDia,
     "disponibilidade-dia", "materiais_agenda", "id", 1},
    {"Ticket", &TMigracaoPratix::DoSendTicket, &TMigracaoPratix::ToExportJsonTicket, "tickets-impressao",
     "materiais_ticket", "id", 2},
    {"Impressoras", &TMigracaoPratix::DoSendImpressoras, &TMigracaoPratix::ToExportJsonImpressoras, "impressoras",
     "impressoras", "id", 2},
};

class TCatalogoExportacaoTeste : public testing::TestWithParam<TCasoCatalogo> {
 protected:
  void SetUp() override { FAmb.DoCarregar(QStringLiteral("catalogo.sql")); }

  TAmbienteExportacao FAmb{tbSQLite};
};

TEST_P(TCatalogoExportacaoTeste, CorpoExatoEIdentificadoresGravados) {
  const TCasoCatalogo& caso = GetParam();
  const QString registro = QString::fromUtf8(caso.Registro);
  const QByteArray esperado = TAmbienteExportacao::Esperado(registro + QStringLiteral(".json"));
  auto exportador = FAmb.NovoExportador();

  // The body builder alone, without a request.
  if (caso.Exportar) {
    EXPECT_EQ(((*exportador).*caso.Exportar)().toUtf8(), esperado);
  } else {
    TRecordSet produtos;
    exportador->DoLoadProdutos(produtos);
    produtos.First();
    EXPECT_EQ(exportador->ToExportJsonProdutos(produtos).toUtf8(), esperado);
    EXPECT_TRUE(produtos.Eof());
  }
  EXPECT_TRUE(FAmb.Sim().Diario().isEmpty());

  // The send posts exactly that body and writes each confirmed identifier into its row.
  const TResultadoRegistro resultado = ((*exportador).*caso.Enviar)();
  if (registro != QLatin1String("tamanhos")) {
    FAmb.DoConferirEnvio(registro, resultado, caso.Tabela, caso.Chave, caso.Linhas, 0);
    return;
  }
  // Size names: five objects for one row; the last confirmation's uuid stays and the second size row is
  // never sent.
  EXPECT_TRUE(resultado.Erro.isEmpty()) << resultado.Erro.toStdString();
  EXPECT_TRUE(FAmb.FrontEnd().Caixas().empty());
  EXPECT_EQ(resultado.Lidos, caso.Linhas);
  EXPECT_EQ(FAmb.Corpos(QStringLiteral("/tamanhos")), QList<QByteArray>{esperado});
  const QJsonArray enviados = FAmb.Sim().Enviados(registro);
  ASSERT_FALSE(enviados.isEmpty());
  for (const QJsonValue& v : enviados)
    EXPECT_EQ(FAmb.Valor(QStringLiteral("SELECT uuid FROM %1 WHERE %2 = %3")
                             .arg(caso.Tabela, caso.Chave, v.toObject().value("id_local").toString()))
                  .toString(),
              enviados.last().toObject().value("uuid").toString());
  EXPECT_EQ(FAmb.Valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE uuid IS NULL").arg(caso.Tabela)).toInt(), 1);
  EXPECT_EQ(resultado.Gravados, enviados.size());
}

// A category's picture is sent by its bare name whichever separator the path was stored with (the
// importer stores it with the platform's own).
TEST(CatalogoExportacao, ImagemDaCategoriaSoPeloNome) {
  TAmbienteExportacao amb(tbSQLite);
  for (const char* caminho : {"/loja/Imagens/categoria/pizza.png", "C:\\Loja\\Imagens\\categoria\\pizza.png",
                              "C:pizza.png", "pizza.png"}) {
    SCOPED_TRACE(caminho);
    amb.Executar("DELETE FROM categoria");
    amb.Executar(QStringLiteral("INSERT INTO categoria (cat_001, cat_002, arquivo_img) VALUES (1, 'Pizzas', '%1')")
                     .arg(QString::fromUtf8(caminho)));
    const QString corpo = amb.NovoExportador()->ToExportJsonCategorias();
    EXPECT_TRUE(corpo.contains("\"imagem\":\"pizza.png\"")) << corpo.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Registros, TCatalogoExportacaoTeste, testing::ValuesIn(kCasos),
                         [](const testing::TestParamInfo<TCasoCatalogo>& aInfo) { return aInfo.param.Nome; });

}  // namespace

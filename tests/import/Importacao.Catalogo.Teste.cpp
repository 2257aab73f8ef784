// The eight catalog registers, each received from the tests' fixture through the simulator and checked
// column by column in the store, with its confirmation body byte for byte, on SQLite and PostgreSQL.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "Conexao.Tipos.h"
#include "Importacao.Ambiente.h"
#include "Teste.Impressao.h"  // before gtest: QString in failure messages
#include "Util.Caminhos.h"

namespace {

// The parameter is the database kind. GoogleTest builds a new fixture object for each test and
// kind, so every test starts with its own environment and its own log lines.
class TCatalogoTeste : public testing::TestWithParam<int> {
 protected:
  TAmbienteImportacao FAmb{GetParam()};

  // The fixture's elements of one register.
  static QJsonArray Fixture(const QString& aRegistro) {
    // ZELPO_SOURCE_DIR is a string literal joined to the path when compiling. EXPECT is used
    // because ASSERT can't stand in a function that returns a value; if the file can't be opened,
    // the result is an empty array.
    QFile f(QStringLiteral(ZELPO_SOURCE_DIR "/tests/import/fixtures/catalogo/catalogo/") + aRegistro + ".json");
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(f.readAll()).object().value("registros").toArray();
  }
  // The newest log line, which is where a failed or empty receive leaves its message. With no
  // lines the index is -1, and value() then gives an empty string instead of failing.
  QString Ultima() const { return FAmb.Linhas().value(FAmb.Linhas().size() - 1); }
};

// Joins the parts below the executable's directory, which must already end in a separator. Each
// part gets a separator after it and chop removes the last one: "Imagens", "categoria",
// "pizza.png" end as Imagens/categoria/pizza.png on a system with "/". At least one part is
// needed, or chop would cut the directory itself.
QString Caminho(std::initializer_list<const char*> aPartes) {
  QString c = TUtilCaminhos::DiretorioExecutavel();
  for (const char* p : aPartes) c += QString::fromUtf8(p) + QDir::separator();
  c.chop(1);
  return c;
}

TEST_P(TCatalogoTeste, Categorias) {
  // No DefinirRegistros call comes first, so the simulator serves the elements of the fixture
  // files.
  FAmb.Importador().DoReceiveCategorias();

  const auto linhas = FAmb.Consultar("SELECT * FROM categoria ORDER BY cat_001");
  // ASSERT stops the test here, since the references below index rows 0 to 2 and would read past
  // the end of a shorter result.
  ASSERT_EQ(linhas.size(), 3u);
  const QVariantMap& pizzas = linhas[0];
  EXPECT_EQ(pizzas.value("cat_001").toInt(), 1);
  EXPECT_EQ(pizzas.value("cat_002").toString(), "Pizzas");
  EXPECT_EQ(pizzas.value("cat_003").toInt(), 1);
  EXPECT_TRUE(pizzas.value("nao_totaliza_cupom").toBool());
  EXPECT_EQ(pizzas.value("maximo_opcionais").toInt(), 3);
  EXPECT_EQ(pizzas.value("minimo_opcionais").toInt(), 0);
  EXPECT_TRUE(pizzas.value("exporta_integracao").toBool());
  EXPECT_EQ(pizzas.value("ordem_online").toInt(), 2);
  EXPECT_EQ(pizzas.value("exibe_touch").toInt(), 1);
  EXPECT_EQ(pizzas.value("exibe_comanda").toInt(), 0);
  EXPECT_EQ(pizzas.value("nao_fraciona_outra_categoria").toInt(), 1);
  EXPECT_EQ(pizzas.value("favorito").toInt(), 1);
  EXPECT_EQ(pizzas.value("emp_001").toInt(), 1);
  EXPECT_EQ(pizzas.value("uuid").toString(), "cat-0001");
  // The store keeps a full path below the executable's directory, not the bare file name, and the
  // icon flag goes with it: it is true here and false for the two rows without a stored picture.
  EXPECT_EQ(pizzas.value("arquivo_img").toString(), Caminho({"Imagens", "categoria", "pizza.png"}));
  EXPECT_TRUE(pizzas.value("b_exibir_icone").toBool());
  EXPECT_EQ(pizzas.value("cor").toString(), "$003c2b1a");
  // In sit_001, 4 stands for an active row and 3 for an inactive one; the other registers with
  // this column are checked with the same pair.
  EXPECT_EQ(pizzas.value("sit_001").toInt(), 4);

  const QVariantMap& bebidas = linhas[1];  // no picture, white, inactive
  EXPECT_FALSE(bebidas.value("nao_totaliza_cupom").toBool());
  EXPECT_FALSE(bebidas.value("exporta_integracao").toBool());
  EXPECT_EQ(bebidas.value("arquivo_img").toString(), "");
  EXPECT_FALSE(bebidas.value("b_exibir_icone").toBool());
  EXPECT_EQ(bebidas.value("cor").toString(), "");
  EXPECT_EQ(bebidas.value("sit_001").toInt(), 3);

  const QVariantMap& sobremesas = linhas[2];  // a picture name with a folder part; upper-case white
  // A refused picture name doesn't cost the category: the row is saved with no picture and no
  // icon, a log line names the refused value, and the element is still confirmed below.
  EXPECT_EQ(sobremesas.value("arquivo_img").toString(), "");
  EXPECT_FALSE(sobremesas.value("b_exibir_icone").toBool());
  // White is stored as an empty colour in the second row but kept here, so the comparison with
  // white depends on letter case. The digits keep the case they were sent in, as "$003c2b1a" above
  // shows.
  EXPECT_EQ(sobremesas.value("cor").toString(), "$00FFFFFF");
  EXPECT_TRUE(FAmb.Linhas().contains(
      QString::fromUtf8("Imagem de categoria ignorada (nome de arquivo inválido): ../../Windows/win.ini")));

  // The neighbouring raw literals join into one string with no gap, so the body has no spaces or
  // line breaks. The new key goes back as JSON text ("1"), not as a number, paired with the
  // element's uuid.
  EXPECT_EQ(FAmb.Confirmacao("/categorias-confirmation"),
            R"({"registros":[{"uuid":"cat-0001","sistema_codigo":"1"},{"uuid":"cat-0002","sistema_codigo":"2"},)"
            R"({"uuid":"cat-0003","sistema_codigo":"3"}]})");
}

TEST_P(TCatalogoTeste, CategoriaCorVazia) {
  // Two edge cases in one element: an absolute path as the picture name, which must leave
  // arquivo_img empty and the icon off, and an empty colour, which must stay empty rather than
  // become a "$00" value.
  FAmb.DefinirRegistros("categorias", R"([{"uuid":"c","sistema_codigo":0,"descricao":"X","categoria_nao_totaliza":0,
    "maximo_opcionais":0,"minimo_opcionais":0,"integra_balaio":false,"ordem_balaio":0,"exibe_tela_touch":0,
    "exibe_comanda_mobile":0,"nao_fraciona_outra_categoria":0,"favorito":0,"imagem":"/etc/passwd","cor_touch":"",
    "status":"ATIVO"}])");
  FAmb.Importador().DoReceiveCategorias();
  const auto linhas = FAmb.Consultar("SELECT arquivo_img, b_exibir_icone, cor FROM categoria");
  ASSERT_EQ(linhas.size(), 1u);
  EXPECT_EQ(linhas[0].value("arquivo_img").toString(), "");
  EXPECT_FALSE(linhas[0].value("b_exibir_icone").toBool());
  EXPECT_EQ(linhas[0].value("cor").toString(), "");
}

TEST_P(TCatalogoTeste, Ingredientes) {
  FAmb.Importador().DoReceiveIngredientes();
  const auto linhas = FAmb.Consultar("SELECT * FROM composicao ORDER BY id_composicao");
  ASSERT_EQ(linhas.size(), 2u);
  EXPECT_EQ(linhas[0].value("id_composicao").toInt(), 1);
  EXPECT_EQ(linhas[0].value("descricao").toString(), "Mussarela");
  // 32.9 has no exact binary form, so the comparison allows the few units of rounding that
  // EXPECT_DOUBLE_EQ accepts.
  EXPECT_DOUBLE_EQ(linhas[0].value("valor_custo").toDouble(), 32.9);
  EXPECT_DOUBLE_EQ(linhas[0].value("estoque").toDouble(), 12.5);  // a number sent as text
  EXPECT_DOUBLE_EQ(linhas[0].value("estoque_minimo").toDouble(), 2);
  EXPECT_EQ(linhas[0].value("id_empresa").toInt(), 1);
  EXPECT_EQ(linhas[0].value("uuid").toString(), "ing-0001");
  EXPECT_EQ(linhas[0].value("id_unidade").toInt(), 1);
  EXPECT_EQ(linhas[0].value("id_situacao").toInt(), 4);
  EXPECT_EQ(linhas[1].value("id_unidade").toInt(), 2);  // an integer sent as text
  EXPECT_EQ(linhas[1].value("id_situacao").toInt(), 3);
  EXPECT_EQ(FAmb.Confirmacao("/ingredientes-confirmation"),
            R"({"registros":[{"uuid":"ing-0001","sistema_codigo":"1"},{"uuid":"ing-0002","sistema_codigo":"2"}]})");
}

TEST_P(TCatalogoTeste, TamanhosAtualizamALinhaDaEmpresa) {
  // Seeds the company's row beforehand. The single row found after the receive proves that it was
  // updated, not joined by a second one.
  FAmb.Executar("INSERT INTO desc_tamanho_material (id_empresa, tamanho_p, uuid) VALUES (1, 'P', 'antigo')");
  FAmb.Importador().DoReceiveProdutoTamanho();
  const auto linhas = FAmb.Consultar("SELECT * FROM desc_tamanho_material");
  ASSERT_EQ(linhas.size(), 1u);
  EXPECT_EQ(linhas[0].value("id_empresa").toInt(), 1);
  EXPECT_EQ(linhas[0].value("tamanho_p").toString(), "Broto");
  EXPECT_EQ(linhas[0].value("tamanho_m").toString(), QString::fromUtf8("Média"));
  EXPECT_EQ(linhas[0].value("tamanho_g").toString(), "Grande");
  EXPECT_EQ(linhas[0].value("tamanho_gg").toString(), "Gigante");
  EXPECT_EQ(linhas[0].value("tamanho_extra").toString(), QString::fromUtf8("Família"));
  // The old uuid 'antigo' is cleared: five elements with five uuids share this row, so none of
  // them can be its uuid.
  EXPECT_EQ(linhas[0].value("uuid").toString(), "");
  // One confirmation per element, although only one row was written; all five therefore carry the
  // same sistema_codigo.
  EXPECT_EQ(FAmb.Confirmacao("/tamanhos-confirmation"),
            R"({"registros":[{"uuid":"tam-p","sistema_codigo":"1"},{"uuid":"tam-m","sistema_codigo":"1"},)"
            R"({"uuid":"tam-g","sistema_codigo":"1"},{"uuid":"tam-gg","sistema_codigo":"1"},)"
            R"({"uuid":"tam-x","sistema_codigo":"1"}]})");
}

TEST_P(TCatalogoTeste, TamanhosIncompletosOuVazios) {
  FAmb.Executar("INSERT INTO desc_tamanho_material (id_empresa, tamanho_p) VALUES (1, 'P')");
  // Three elements fill the indexes 0 to 2, while the register needs five sizes. The expected
  // message names index 4, the fifth size.
  FAmb.DefinirRegistros("tamanhos", R"([{"uuid":"a","sistema_codigo":0,"tamanho_descricao":"A"},
    {"uuid":"b","sistema_codigo":0,"tamanho_descricao":"B"},{"uuid":"c","sistema_codigo":0,"tamanho_descricao":"C"}])");
  FAmb.Importador().DoReceiveProdutoTamanho();
  EXPECT_TRUE(Ultima().startsWith(QString::fromUtf8("*** ERRO *** [SAVE TAMANHOS] Índice 4 fora do intervalo")))
      << Ultima().toStdString();
  // A short list changes nothing: the seeded 'P' is still there, not the "A" that was sent, and no
  // confirmation goes out, not even for the three elements that did arrive.
  EXPECT_EQ(FAmb.Valor("SELECT tamanho_p FROM desc_tamanho_material").toString(), "P");
  EXPECT_TRUE(FAmb.Confirmacoes("/tamanhos-confirmation").isEmpty());

  FAmb.LimparLinhas();
  // An empty list is a normal outcome with its own message, unlike the short list above, which is
  // an error.
  FAmb.DefinirRegistros("tamanhos", "[]");
  FAmb.Importador().DoReceiveProdutoTamanho();
  EXPECT_EQ(Ultima(), "Nenhum tamanho recebido ...");
}

// Products: every member of the first fixture element lands in its column.
struct TColunaProduto {
  // Column of the table materiais, in lower case, since it is used as the key into the row that
  // was read.
  const char* Coluna;
  // Member of the JSON element that feeds the column; the names often differ, so both are spelled
  // out.
  const char* Membro;
  // How the two sides are compared. TextoInteiro is a number sent as JSON text but stored as an
  // integer, and Flag is a number sent as 0 or non-zero but stored as a boolean.
  enum { Texto, Inteiro, TextoInteiro, Decimal, Flag } Tipo;
};

// Some pairs cross over and are easy to mix up: the column descricao takes the member composicao,
// while the member descricao goes to mat_003; valor_icms_retido takes the "st_retido" value, and
// valor_icms_substituto takes "icms_retido". Columns whose value is translated, such as
// tipo_producao and sit_001, are not listed here and are checked one by one in the test.
const std::vector<TColunaProduto> kColunasProduto = {
    {"mat_004", "codigo", TColunaProduto::Texto},
    {"gtin", "ean13", TColunaProduto::Texto},
    {"cat_001", "id_categoria", TColunaProduto::Inteiro},
    {"mat_003", "descricao", TColunaProduto::Texto},
    {"uni_001", "id_unidade", TColunaProduto::Inteiro},
    {"und_estoque", "id_unidade_estoque", TColunaProduto::Inteiro},
    {"conversao", "qtde_conversao", TColunaProduto::Decimal},
    {"sem_taxa_servico", "isento_taxa_servico", TColunaProduto::Flag},
    {"fracionado", "vende_fracionado", TColunaProduto::Flag},
    {"b_peso_balanca", "balanca_vende_por_peso", TColunaProduto::Flag},
    {"b_exporta_peso_balanca", "balanca_exporta_peso", TColunaProduto::Flag},
    {"mtp_001", "controla_estoque", TColunaProduto::Inteiro},
    {"mat_016", "estoque_atual", TColunaProduto::Decimal},
    {"mat_006", "valor_custo_ingrediente", TColunaProduto::Decimal},
    {"mat_012", "valor_custo", TColunaProduto::Decimal},
    {"mat_018", "percentual_lucro", TColunaProduto::Decimal},
    {"mat_008", "valor_venda", TColunaProduto::Decimal},
    {"valor_tam_m_delivery", "valor_tamanho_m_delivery", TColunaProduto::Decimal},
    {"valor_tabela2", "valor_prazo", TColunaProduto::Decimal},
    {"b_venda_tamanho", "vende_por_tamanho", TColunaProduto::Flag},
    {"valor_tam_p", "valor_tamanho_p", TColunaProduto::Decimal},
    {"valor_tam_m", "valor_tamanho_m", TColunaProduto::Decimal},
    {"valor_tam_g", "valor_tamanho_g", TColunaProduto::Decimal},
    {"valor_tam_gg", "valor_tamanho_gg", TColunaProduto::Decimal},
    {"valor_tam_extra", "valor_tamanho_extra", TColunaProduto::Decimal},
    {"valor_tam_p_delivery", "valor_tamanho_p_delivery", TColunaProduto::Decimal},
    {"valor_tam_g_delivery", "valor_tamanho_g_delivery", TColunaProduto::Decimal},
    {"valor_tam_gg_delivery", "valor_tamanho_gg_delivery", TColunaProduto::Decimal},
    {"valor_tam_extra_delivery", "valor_tamanho_extra_delivery", TColunaProduto::Decimal},
    {"tamanho_padrao", "tamanho_padrao", TColunaProduto::Texto},
    {"ncm", "fiscal_ncm", TColunaProduto::Texto},
    {"cest", "fiscal_cest", TColunaProduto::Texto},
    {"orm_codigo", "fiscal_origem_mercadoria", TColunaProduto::TextoInteiro},
    {"cfop_consumidor", "fiscal_cfop_venda_interna", TColunaProduto::Texto},
    {"cst_consumidor", "fiscal_icms_cst", TColunaProduto::TextoInteiro},
    {"cso_codigo", "fiscal_icms_csosn", TColunaProduto::TextoInteiro},
    {"csosn_nfe", "fiscal_icms_csosn_nfe", TColunaProduto::Texto},
    {"pis_codigo_saida", "fiscal_pis_cst", TColunaProduto::TextoInteiro},
    {"cof_codigo_saida", "fiscal_cofins_cst", TColunaProduto::TextoInteiro},
    {"icms", "fiscal_icms_aliquota", TColunaProduto::Decimal},
    {"cofins", "fiscal_cofins_aliquota", TColunaProduto::Decimal},
    {"pis", "fiscal_pis_aliquota", TColunaProduto::Decimal},
    {"codigo_anp", "fiscal_anp_codigo", TColunaProduto::Texto},
    {"descricao_anp", "fiscal_anp_descricao", TColunaProduto::Texto},
    {"icms_partida", "fiscal_anp_valor_partida_icms", TColunaProduto::Decimal},
    {"porcentagem_glp", "fiscal_anp_percentagem_glp", TColunaProduto::Decimal},
    {"porcentagem_gnn", "fiscal_anp_percentagem_gnn", TColunaProduto::Decimal},
    {"porcentagem_gni", "fiscal_anp_percentagem_gni", TColunaProduto::Decimal},
    {"quantidade_tributavel", "fiscal_qtde_tributavel", TColunaProduto::Decimal},
    {"und_tributavel", "id_unidade_tributavel", TColunaProduto::TextoInteiro},
    {"base_icms_retido", "fiscal_icms_bc_st_retido", TColunaProduto::Decimal},
    {"aliquota_icms_retido", "fiscal_icms_percentagem_st_retido", TColunaProduto::Decimal},
    {"valor_icms_retido", "fiscal_icms_valor_st_retido", TColunaProduto::Decimal},
    {"valor_icms_substituto", "fiscal_icms_valor_icms_retido", TColunaProduto::Decimal},
    {"mat_021", "impressao_impressora", TColunaProduto::Inteiro},
    {"imprime_delivery", "impressao_imprime_delivery", TColunaProduto::Flag},
    {"imprime_vale_produto", "impressao_imprime_vale_produto", TColunaProduto::Inteiro},
    {"imprime_revisao", "impressao_imprime_revisao", TColunaProduto::Inteiro},
    {"descricao", "composicao", TColunaProduto::Texto},
    {"modo_preparo", "modo_preparo", TColunaProduto::Texto},
    {"disponibilidade_por_dia", "integracao_disponivel_dia", TColunaProduto::Flag},
    {"exporta_integracao", "integracao_integra_delivery", TColunaProduto::Flag},
    {"status_integracao", "integracao_disponivel_online", TColunaProduto::Flag},
    {"id_produto_vinculado", "vinculo_sistema_codigo", TColunaProduto::TextoInteiro},
    {"qtde_conversao_vinculado", "vinculado_fator_baixado", TColunaProduto::Decimal},
    {"tempo_producao", "tempo_preparo", TColunaProduto::Inteiro},
    {"uuid", "uuid", TColunaProduto::Texto},
    {"destaque", "integracao_mais_vendido", TColunaProduto::Inteiro},
    {"novidade", "integracao_novidade", TColunaProduto::Inteiro},
};

TEST_P(TCatalogoTeste, Produtos) {
  FAmb.Importador().DoReceiveProdutos();
  const auto linhas = FAmb.Consultar("SELECT * FROM materiais ORDER BY mat_001");
  // The log is printed on failure, because an error during the save shows up there and not as an
  // exception in the test.
  ASSERT_EQ(linhas.size(), 2u) << FAmb.Linhas().join("\n").toStdString();
  // The expected values are read from the fixture file itself, so changing a number there needs no
  // change here. Only the first product is compared this way; the second covers the translated
  // columns.
  const QJsonObject elemento = Fixture("produtos").at(0).toObject();
  const QVariantMap& linha = linhas[0];
  for (const TColunaProduto& c : kColunasProduto) {
    // Adds the column name to the failure messages of this pass, which would otherwise all point
    // to the same few lines.
    SCOPED_TRACE(c.Coluna);
    const QVariant valor = linha.value(c.Coluna);
    const QJsonValue membro = elemento.value(c.Membro);
    // Without this stop, a member missing from the fixture would read as "" or 0 and could match
    // an empty column, so the pair would pass without being tested.
    ASSERT_FALSE(membro.isUndefined());
    switch (c.Tipo) {
      case TColunaProduto::Texto:
        EXPECT_EQ(valor.toString(), membro.toString());
        break;
      case TColunaProduto::Inteiro:
        EXPECT_EQ(valor.toInt(), membro.toInt());
        break;
      case TColunaProduto::TextoInteiro:
        // The text is read in base 10, so leading zeros drop out ("060" gives 60) and an empty
        // text gives 0, the value also expected in the column.
        EXPECT_EQ(valor.toInt(), membro.toString().toInt());
        break;
      case TColunaProduto::Decimal:
        // Decimals may pass through a database type with rounding of its own, so a difference of
        // up to 1e-9 is accepted.
        EXPECT_NEAR(valor.toDouble(), membro.toDouble(), 1e-9);
        break;
      case TColunaProduto::Flag:
        // The member must be a number in the fixture: toInt() on a JSON true would give 0 and the
        // flag would be expected as false.
        EXPECT_EQ(valor.toBool(), membro.toInt() != 0);
        break;
    }
  }
  EXPECT_EQ(linha.value("mat_001").toInt(), 1);
  EXPECT_EQ(linha.value("emp_001").toInt(), 1);
  EXPECT_EQ(linha.value("cst_consumidor").toInt(), 60);       // "060"
  EXPECT_EQ(linha.value("id_produto_vinculado").toInt(), 0);  // ""
  // Only the upper-case word gives "T"; the same word in lower case gives "P" in the second
  // product, so the match is exact.
  EXPECT_EQ(linha.value("tipo_producao").toString(), "T");    // "TERCEIROS"
  EXPECT_EQ(linha.value("sit_001").toInt(), 4);
  EXPECT_EQ(linhas[1].value("tipo_producao").toString(), "P");  // "terceiros"
  EXPECT_EQ(linhas[1].value("sit_001").toInt(), 3);
  EXPECT_EQ(FAmb.Confirmacao("/produtos-confirmation"),
            R"({"registros":[{"uuid":"prod-0001","sistema_codigo":"1"},{"uuid":"prod-0002","sistema_codigo":"2"}]})");
}

TEST_P(TCatalogoTeste, DisponibilidadePorDia) {
  FAmb.Importador().DoReceiveProdutoDisponibilidadeDia();
  const auto linhas = FAmb.Consultar("SELECT * FROM materiais_agenda");
  ASSERT_EQ(linhas.size(), 1u);
  EXPECT_EQ(linhas[0].value("id_produto").toInt(), 1);
  // The week is counted from Sunday as 1, which makes Friday 6; the failing element further down
  // pairs 1 with "Domingo" in the same way.
  EXPECT_EQ(linhas[0].value("dia_semana").toInt(), 6);
  EXPECT_EQ(linhas[0].value("dia_semana_extenso").toString(), "Sexta");
  EXPECT_EQ(linhas[0].value("hora_inicio").toTime(), QTime(18, 0));
  EXPECT_EQ(linhas[0].value("hora_fim").toTime(), QTime(23, 30));
  EXPECT_EQ(linhas[0].value("uuid").toString(), "disp-0001");
  // The key is read back from the row and put into the expected body, so the test doesn't depend
  // on which number the row was given.
  const int id = linhas[0].value("id").toInt();
  EXPECT_EQ(FAmb.Confirmacao("/disponibilidade-dia-confirmation"),
            QStringLiteral(R"({"registros":[{"uuid":"disp-0001","sistema_codigo":"%1"}]})").arg(id).toUtf8());

  // An inactive element deletes the row and is confirmed with -1; a time that is not a time fails all.
  FAmb.DefinirRegistros("disponibilidade-dia", R"([
    {"uuid":"disp-0001","sistema_codigo":1,"id_produto":1,"dia_semana":6,"dia_semana_extenso":"Sexta",
     "hora_inicio":"18:00","hora_fim":"23:30","status":"INATIVO"}])");
  // The second receive works on the row saved by the first, so these steps can't be reordered.
  // Confirmations pile up across the runs, hence last() below.
  FAmb.Importador().DoReceiveProdutoDisponibilidadeDia();
  EXPECT_EQ(FAmb.Valor("SELECT COUNT(*) FROM materiais_agenda").toInt(), 0);
  EXPECT_EQ(FAmb.Confirmacoes("/disponibilidade-dia-confirmation").last(),
            R"({"registros":[{"uuid":"disp-0001","sistema_codigo":"-1"}]})");

  FAmb.DefinirRegistros("disponibilidade-dia", R"([
    {"uuid":"x","sistema_codigo":0,"id_produto":1,"dia_semana":1,"dia_semana_extenso":"Domingo",
     "hora_inicio":"18h","hora_fim":"23:30","status":"ATIVO"}])");
  FAmb.Importador().DoReceiveProdutoDisponibilidadeDia();
  // The message gives the member and the offending value, so the faulty element can be found from
  // the log alone.
  EXPECT_EQ(Ultima(), QString::fromUtf8(
                          "*** ERRO *** [SAVE DISPONIBILIADE] Membro \"hora_inicio\": \"18h\" não é uma hora válida"));
  // Still the two confirmations of the earlier runs: the element with "18h" was not confirmed, so
  // the platform isn't told that it was stored.
  EXPECT_EQ(FAmb.Confirmacoes("/disponibilidade-dia-confirmation").size(), 2);
}

TEST_P(TCatalogoTeste, FichaTecnica) {
  FAmb.Importador().DoReceiveProdutoFichaTecnica();
  const auto linhas = FAmb.Consultar("SELECT * FROM materiais_composicao");
  ASSERT_EQ(linhas.size(), 1u);
  EXPECT_EQ(linhas[0].value("id_material").toInt(), 1);
  EXPECT_EQ(linhas[0].value("id_empresa").toInt(), 1);
  // 0.25 is exact in binary, so no rounding is involved here.
  EXPECT_DOUBLE_EQ(linhas[0].value("quantidade").toDouble(), 0.25);
  EXPECT_EQ(linhas[0].value("id_composicao").toInt(), 1);
  EXPECT_EQ(linhas[0].value("tipo").toString(), "I");
  EXPECT_EQ(linhas[0].value("uuid").toString(), "ft-0001");
  EXPECT_EQ(FAmb.Confirmacao("/ficha-tecnica-confirmation"),
            QStringLiteral(R"({"registros":[{"uuid":"ft-0001","sistema_codigo":"%1"}]})")
                .arg(linhas[0].value("id").toInt())
                .toUtf8());
}

TEST_P(TCatalogoTeste, FichaInativaApagaTodasAsLinhasDoUuid) {
  // Two rows share the uuid "dup" so that deleting by uuid has more than one row to remove. Quotes
  // are doubled because these values are pasted into the SQL text, which stores the last one with
  // its single quotes intact.
  for (const char* uuid : {"dup", "dup", "outra", "x' OR '1'='1"})
    FAmb.Executar(
        QStringLiteral("INSERT INTO materiais_composicao (id_material, id_empresa, quantidade, id_composicao, "
                       "tipo, uuid) VALUES (1, 1, 1, 1, 'I', '%1')")
            .arg(QString::fromUtf8(uuid).replace("'", "''")));
  // Three deletions: a uuid with two rows, one with none, and one holding quotes and OR, which
  // must be compared as plain text. Read as SQL it would match every row; as text it differs from
  // the seeded value in its first letter. Its status is in lower case and still counts as
  // inactive.
  FAmb.DefinirRegistros("ficha-tecnica", R"([
    {"uuid":"dup","sistema_codigo":5,"id_produto":1,"quantidade":1,"composicao_id":1,"composicao_tipo":"I","status":"INATIVO"},
    {"uuid":"nenhuma","sistema_codigo":0,"id_produto":1,"quantidade":1,"composicao_id":1,"composicao_tipo":"I","status":"INATIVO"},
    {"uuid":"y' OR '1'='1","sistema_codigo":0,"id_produto":1,"quantidade":1,"composicao_id":1,"composicao_tipo":"I","status":"inativo"}])");
  FAmb.Importador().DoReceiveProdutoFichaTecnica();

  // Both "dup" rows are gone; the hostile uuid matched nothing else.
  const auto restantes = FAmb.Consultar("SELECT uuid FROM materiais_composicao ORDER BY uuid");
  QStringList uuids;
  for (const auto& l : restantes) uuids << l.value("uuid").toString();
  // The list is compared whole, so it shows both that the "dup" rows are gone and that nothing
  // else was touched; ORDER BY keeps the order fixed.
  EXPECT_EQ(uuids, (QStringList{"outra", "x' OR '1'='1"}));
  // Each element is answered with -1, even those that matched no row, so deleting something the
  // store never had still counts as done. The 5 sent as sistema_codigo for "dup" doesn't come
  // back.
  EXPECT_EQ(FAmb.Confirmacao("/ficha-tecnica-confirmation"),
            R"({"registros":[{"uuid":"dup","sistema_codigo":"-1"},{"uuid":"nenhuma","sistema_codigo":"-1"},)"
            R"({"uuid":"y' OR '1'='1","sistema_codigo":"-1"}]})");
}

TEST_P(TCatalogoTeste, FichaComMembroAusenteUsaPrefixoSemEspaco) {
  // composicao_tipo is left out on purpose. The element is inactive and would only delete, yet the
  // member is still required.
  FAmb.DefinirRegistros("ficha-tecnica", R"([
    {"uuid":"a","sistema_codigo":0,"id_produto":1,"quantidade":1,"composicao_id":1,"status":"INATIVO"}])");
  FAmb.Importador().DoReceiveProdutoFichaTecnica();
  // This register's error prefix has no space before the bracket, unlike the "*** ERRO *** [" of
  // the sizes and the availability; the exact comparison pins that difference.
  EXPECT_EQ(Ultima(), QString::fromUtf8("*** ERRO ***[SAVE FICHA TÉCNICA] Membro \"composicao_tipo\" não encontrado"));
}

TEST_P(TCatalogoTeste, Tickets) {
  FAmb.Importador().DoReceiveProdutoTickets();
  const auto linhas = FAmb.Consultar("SELECT * FROM materiais_ticket");
  ASSERT_EQ(linhas.size(), 1u);
  EXPECT_EQ(linhas[0].value("id_produto").toInt(), 1);
  // The escaped quotes and the line break of the JSON text must arrive as real characters in the
  // column.
  EXPECT_EQ(linhas[0].value("texto").toString(), "Sem cebola \"extra\"\nlinha 2");
  EXPECT_EQ(linhas[0].value("codigo_impressora").toInt(), 2);
  EXPECT_EQ(linhas[0].value("uuid").toString(), "tk-0001");
  EXPECT_EQ(FAmb.Confirmacao("/tickets-impressao-confirmation"),
            QStringLiteral(R"({"registros":[{"uuid":"tk-0001","sistema_codigo":"%1"}]})")
                .arg(linhas[0].value("id").toInt())
                .toUtf8());

  // The text is empty here, which doesn't stop the deletion of an inactive ticket; the row saved
  // above must be gone afterwards.
  FAmb.DefinirRegistros("tickets-impressao", R"([
    {"uuid":"tk-0001","sistema_codigo":1,"id_produto":1,"texto":"","impressora_codigo":2,"status":"INATIVO"}])");
  FAmb.Importador().DoReceiveProdutoTickets();
  EXPECT_EQ(FAmb.Valor("SELECT COUNT(*) FROM materiais_ticket").toInt(), 0);
}

// Each test above runs once for every kind that TiposBancoImportacao() returns, with the kind's
// name at the end of the test name.
INSTANTIATE_TEST_SUITE_P(Bancos, TCatalogoTeste, testing::ValuesIn(TiposBancoImportacao()),
                         [](const auto& aInfo) { return NomeTipoBanco(aInfo.param); });

}  // namespace

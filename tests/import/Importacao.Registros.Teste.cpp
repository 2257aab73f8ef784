// The ordering-setup and auxiliary registers, one table row each: the fixture's element received through
// the simulator and checked column by column in the store, the confirmation body byte for byte in the
// simulator's journal, the memo lines, the empty-answer line and the save tag of a failing element. Runs on
// SQLite and PostgreSQL.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include "Importacao.Ambiente.h"
#include "Importacao.Valores.h"
#include "Teste.Impressao.h"

namespace {

using TColunas = std::vector<std::pair<const char*, TValorEsperado>>;

// One case feeds all four tests of TRegistroTeste, so a register added to the table is at once
// checked for its mapping, an empty answer, a failing element and a repeated delivery. The
// expected values describe the single element of the register's fixture file, and the two must be
// changed together.
struct TCasoRegistro {
  // The same text selects the simulator's answer, completes the fixture's file name and, with its
  // hyphens replaced, becomes part of the test name. It must therefore be unique among the cases.
  const char* Registro;  // simulator register and fixture file
  TResultadoRegistro (TImportacaoPratix::*Receber)();
  const char* Tabela;
  // Kept apart from Registro because it cannot always be derived from it: "comandas-catraca" is
  // confirmed at "/comandas-confirmation".
  const char* CaminhoConfirmacao;
  const char* LinhaConsulta;
  const char* LinhaVazia;
  // Ends with a space, because the test puts the word Membro directly behind it.
  const char* TagSave;
  // Together with Livres this must name every column of the table, since the mapping test fails on
  // a column found in neither list.
  TColunas Colunas;                 // every column of the table the register writes
  std::vector<const char*> Livres;  // the table's other columns, which the register leaves alone
  // Compared as raw bytes, so the order of the members and the absence of spaces count. The key is
  // 1 in all the bodies because each test stores its row in a store of its own.
  const char* Confirmacao;
};

// Builds the user register's columns in code, because the flags and the daily amounts follow a
// pattern that would be long and error-prone to write out. It relies on the fixture using the same
// pattern, so a value changed there has to be reflected here.
TColunas ColunasUsuario() {
  TColunas c = {
      {"usu_001", I(1)},
      {"usu_002", T("Maria Caixa")},
      {"usu_003", T("maria.caixa")},
      {"usu_004", T("Senh@-çã 2026")},
  };
  // The fixture's flags alternate 1, 0, 1, ... in the order of the columns below.
  const char* flags[] = {"b_acesso_caixa",
                         "b_cancelamento_mesa",
                         "b_transferencia_mesa",
                         "b_acesso_clientes",
                         "b_acesso_mov_caixa",
                         "b_acesso_abertura_caixa",
                         "b_alteracao_precou_venda",
                         "b_acesso_venda_balcao",
                         "b_acesso_venda_mesa",
                         "b_acesso_venda_comanda",
                         "b_acesso_venda_delivery",
                         "b_acesso_venda_touch",
                         "b_funcao_entregador",
                         "b_funcao_garcom",
                         "b_acesso_configuracao",
                         "b_cancelamento_delivery",
                         "b_acesso_venda_pdv",
                         "b_cancelamento_pdv",
                         "b_cancelamento_balcao",
                         "b_reabrir_mesa_comanda",
                         "b_acesso_graficos",
                         "b_acesso_relatorios",
                         "b_acesso_vendas",
                         "b_acesso_cadastros",
                         "b_acesso_caixa_atual",
                         "b_acesso_financeiro",
                         "b_acesso_suporte",
                         "b_acesso_estoque",
                         "b_agrupar_mesa",
                         "b_permite_desconto",
                         "b_permite_excluir_pagamento"};
  // An even position expects true: b_acesso_caixa at 0 is true and b_cancelamento_mesa at 1 is
  // false. The position is the only source of the value, so inserting or moving a name flips the
  // expectation of the names after it. b_acesso_configuracao sits at 14 and is true, which is why
  // the second column fed by the same member is true as well.
  for (size_t i = 0; i < std::size(flags); ++i) c.push_back({flags[i], B(i % 2 == 0)});
  // Fed by "f_permissao_acesso_configuracoes", like b_acesso_configuracao.
  c.push_back({"b_acesso_configuracao_sistema", B(true)});
  static const char* const dias[] = {"segunda", "terca", "quarta", "quinta", "sexta", "sabado", "domingo"};
  // The vector only grows. When it reallocates, the QByteArray objects move but their character
  // buffers stay where they are, so pointers taken earlier remain valid. A local vector would
  // leave the returned columns pointing at freed memory.
  static std::vector<QByteArray> nomes;  // keeps the generated names alive for the const char* pointers
  for (int i = 0; i < 7; ++i) {
    // Three prefixes for each of seven days give 21 columns. The amount is the prefix's base plus
    // the day's position, so no two columns expect the same value and a swapped day or prefix is
    // detected: taxa_casa_quarta expects 20.5 + 2 = 22.5 and valor_saida_domingo expects 30.75 + 6
    // = 36.75.
    for (const auto& [prefixo, base] : {std::pair{"diaria_", 10.25}, {"taxa_casa_", 20.5}, {"valor_saida_", 30.75}}) {
      nomes.push_back(QByteArray(prefixo) + dias[i]);
      // The pointer is taken from the element already stored in nomes. One taken from the
      // temporary name would not be tied to anything that outlives this statement.
      c.push_back({nomes.back().constData(), D(base + i)});
    }
  }
  c.push_back({"uuid", T("usu-0001")});
  c.push_back({"sit_001", I(4)});
  return c;
}

// The table is built on the first call and then shared, so references to its rows stay valid for
// the whole run and ColunasUsuario is called once from here. Tests refer to a case by its
// position, which makes the order of the rows irrelevant to the checks. Only
// "opcionais-categorias", "promocoes-agenda" and "promocoes-produto" have a status in their
// confirmation; the other bodies consist of uuid and key.
const std::vector<TCasoRegistro>& Casos() {
  static const std::vector<TCasoRegistro> casos = {
      {"opcionais",
       &TImportacaoPratix::DoReceiveOpcionais,
       "opcional",
       "/opcionais-confirmation",
       "Consultando Opcionais Online ...",
       "Nenhuma opcional recebido ...",
       "[SAVE OPCIONAIS] ",
       {{"id_opcional", I(1)},
        {"id_empresa", I(1)},
        {"descricao", T("Borda \"recheada\" de catupiry")},
        {"valor_custo", D(3.25)},
        {"valor", D(9.9)},
        {"exporta_integracao", B(true)},
        {"uuid", T("opc-0001")},
        {"id_situacao", I(4)}},
       {},
       R"({"registros":[{"uuid":"opc-0001","sistema_codigo":"1"}]})"},
      {"opcionais-categorias",
       &TImportacaoPratix::DoReceiveOpcionaisCategoria,
       "opcional_categoria",
       "/opcionais-categorias-confirmation",
       "Consultando Opcionais x Categorias Online ...",
       "Nenhuma opcional categoria recebido ...",
       "[SAVE OPCIONAIS X CATEGORIAS] ",
       {{"id", I(1)}, {"id_opcional", I(4)}, {"id_categoria", I(2)}, {"uuid", T("oc-0001")}},
       {},
       R"({"registros":[{"uuid":"oc-0001","sistema_codigo":"1","status":"ATIVO"}]})"},
      {"opcionais-ficha-tecnica",
       &TImportacaoPratix::DoReceiveOpcionalFichaTecnica,
       "opcionais_composicao",
       "/opcionais-ficha-tecnica-confirmation",
       "Consultando Opcionais Ficha Técnica Online ...",
       "Nenhuma ficha técnica de opcional recebida ...",
       "[SAVE FICHA TÉCNICA OPCIONAL] ",
       {{"id", I(1)},
        {"id_opcional", I(3)},
        {"id_empresa", I(1)},
        {"quantidade", D(0.125)},
        {"id_composicao", I(7)},
        {"tipo", T("I")},
        {"uuid", T("ofc-0001")}},
       {},
       R"({"registros":[{"uuid":"ofc-0001","sistema_codigo":"1"}]})"},
      {"etapas",
       &TImportacaoPratix::DoReceiveEtapas,
       "etapa",
       "/etapas-confirmation",
       "Consultando Etapas Online ...",
       "Nenhuma etapa recebida ...",
       "[SAVE ETAPAS] ",
       {{"id", I(1)},
        {"titulo", T("Escolha a borda")},
        {"resposta_minima", I(1)},
        {"resposta_maxima", I(2)},
        {"minimo_soma_qtde_etapa", I(1)},
        {"maximo_soma_qtde_etapa", I(3)},
        {"tipo_resposta", T("CHECK")},
        {"exibe_delivery", I(1)},
        {"exibe_salao", I(0)},
        {"resposta_obrigatoria", B(true)},
        {"uuid", T("eta-0001")},
        {"tipo", T("P")},   // "PQ"
        {"status", I(0)}},  // "INATIVO": saved inactive and confirmed
       {},
       R"({"registros":[{"uuid":"eta-0001","sistema_codigo":"1"}]})"},
      {"etapas-opcao",
       &TImportacaoPratix::DoReceiveEtapasOpcoes,
       "etapa_opcoes",
       "/etapas-opcao-confirmation",
       "Consultando Etapas Opções Online ...",
       "Nenhuma opção de etapa recebida ...",
       "[SAVE ETAPAS OPÇÕES] ",
       {{"id", I(1)},
        {"tipo", T("O")},
        {"tamanho", T("G")},
        {"titulo", T("Catupiry")},
        {"titulo_cozinha", T("CATUPIRY")},
        {"minimo_qtde", I(0)},
        {"maximo_qtde", I(2)},
        {"valor_normal", D(6.5)},
        {"valor_etapa", D(5)},
        {"exporta_integracao", B(false)},
        {"uuid", T("eo-0001")},
        {"id_etapa", I(1)},
        {"id_registro", T("4")},  // "opcional_id" for an option choice
        {"status", I(1)}},
       {},
       R"({"registros":[{"uuid":"eo-0001","sistema_codigo":"1"}]})"},
      {"etapas-produto",
       &TImportacaoPratix::DoReceiveEtapasProdutos,
       "etapa_produtos",
       "/etapas-produto-confirmation",
       "Consultando Etapas Produtos Online ...",
       "Nenhum produto vinculado com etapa recebido ...",
       "[SAVE ETAPAS PRODUTOS VINCULADOS] ",
       {{"id", I(1)},
        {"id_produto", T("007")},
        {"ordem", I(2)},
        {"uuid", T("ep-0001")},
        {"id_etapa", I(1)},
        {"status", I(1)}},
       {},
       R"({"registros":[{"uuid":"ep-0001","sistema_codigo":"1"}]})"},
      {"promocoes",
       &TImportacaoPratix::DoReceivePromocoes,
       "promocao",
       "/promocoes-confirmation",
       "Consultando Promoções Online ...",
       "Nenhuma promoção recebida ...",
       "[SAVE PROMOÇÕES] ",
       {{"id", I(1)},
        {"nome", T("Terça em dobro")},
        {"pdv", I(1)},
        {"balcao", I(0)},
        {"mesa", I(1)},
        {"comanda", I(0)},
        {"delivery", I(1)},
        {"balaio", I(0)},
        {"uuid", T("pro-0001")},
        {"status", I(1)}},
       {"data_hora"},
       R"({"registros":[{"uuid":"pro-0001","sistema_codigo":"1"}]})"},
      {"promocoes-agenda",
       &TImportacaoPratix::DoReceivePromocoesAgenda,
       "promocao_agenda",
       "/promocoes-agenda-confirmation",
       "Consultando Promoções Dias Online ...",
       "Nenhuma promoção x dia recebida ...",
       "[SAVE PROMOÇÕES DIA] ",
       {{"id", I(1)},
        {"dia_semana_extenso", T("Terça-feira")},
        {"dia_semana", I(3)},
        {"hora_inicio", H("1899-12-30T18:30:00")},  // a time of day on the zero date
        {"hora_fim", H("1899-12-30T23:59:59")},
        {"uuid", T("pa-0001")},
        {"id_promocao", I(1)}},
       {},
       R"({"registros":[{"uuid":"pa-0001","sistema_codigo":"1","status":"ATIVO"}]})"},
      {"promocoes-produto",
       &TImportacaoPratix::DoReceivePromocoesProdutos,
       "promocao_produto",
       "/promocoes-produto-confirmation",
       "Consultando Promoções Produtos Online ...",
       "Nenhuma promoção x produto recebida ...",
       "[SAVE PROMOÇÕES PRODUTOS] ",
       {{"id", I(1)},
        {"id_produto", I(12)},
        {"tamanho", T("G")},
        {"produto", T("Pizza Calabresa")},
        {"uuid", T("pp-0001")},
        {"id_promocao", I(1)},
        {"valor", D(39.9)}},
       {},
       R"({"registros":[{"uuid":"pp-0001","sistema_codigo":"1","status":"ATIVO"}]})"},
      {"cupons",
       &TImportacaoPratix::DoReceiveCupons,
       "cupom",
       "/cupons-confirmation",
       "Consultando Cupons Online ...",
       "Nenhum cupom recebido ...",
       "[SAVE CUPONS] ",
       {{"id", I(1)},
        {"nome", T("BEMVINDO")},
        {"descricao", T("R$ 12,50 na primeira compra")},
        {"qtde_cliente", I(1)},
        {"qtde_geral", I(0)},  // ""
        {"qtde_dia", I(25)},
        {"valor_minimo", D(50)},
        {"valor_cupom", D(12.5)},
        {"validade_inicio", H("2026-03-01T00:00:00")},
        {"validade_fim", H("2026-12-31T23:59:59")},  // "31/12/2026 23:59:59"
        {"uuid", T("cup-0001")},
        {"somente_primeira_compra", B(true)},
        {"status", I(1)}},
       {},
       R"({"registros":[{"uuid":"cup-0001","sistema_codigo":"1"}]})"},
      {"cupons-agenda",
       &TImportacaoPratix::DoReceiveCuponsAgenda,
       "cupom_agenda",
       "/cupons-agenda-confirmation",
       "Consultando Cupons x Dia Online ...",
       "Nenhum cupom x dia recebido ...",
       "[SAVE CUPONS DIA] ",
       {{"id", I(1)},
        {"id_cupom", I(1)},
        {"dia_semana", I(6)},
        {"dia_semana_extenso", T("Sexta-feira")},
        {"hora_inicio", H("1899-12-30T11:00:00")},
        {"hora_fim", H("1899-12-30T14:30:00")},
        {"uuid", T("ca-0001")}},
       {},
       R"({"registros":[{"uuid":"ca-0001","sistema_codigo":"1"}]})"},
      {"formas-pagamento",
       &TImportacaoPratix::DoReceiveFormaPagamento,
       "formapgto",
       "/formas-pagamento-confirmation",
       "Consultando Formas de Pagamento Online ...",
       "Nenhuma forma de pagamento recebida ...",
       "[SAVE FORMAS DE PAGAMENTO] ",
       {{"for_001", I(1)},
        {"emp_001", I(1)},
        {"for_002", T("Crediário da casa")},
        {"taxa_cartao", D(2.5)},
        {"b_fiado", B(true)},
        {"gera_fiscal", I(1)},
        {"bandeira_cartao", T("PROPRIA")},
        {"prazo_credito", I(30)},
        {"tef", I(1)},
        {"indice_tef", I(-1)},  // ""
        {"deliverymuch", T("DM-1")},
        {"ifood", T("IF-CRED")},
        {"exporta_integracao", B(false)},
        {"pix_anotaai", I(1)},
        {"uuid", T("fp-0001")},
        {"sfi_codigo", I(3)},  // "03"
        {"nfi_codigo", I(5)},  // "05"
        {"forma_padrao", B(true)},
        {"id_conta", I(12)},
        {"sit_001", I(4)}},
       {},
       R"({"registros":[{"uuid":"fp-0001","sistema_codigo":"1"}]})"},
      {"condicoes-pagamento",
       &TImportacaoPratix::DoReceiveCondicaoPagamento,
       "condicaopagamento",
       "/condicoes-pagamento-confirmation",
       "Consultando Condição Pagamento ...",
       "Nenhuma condição de pagamento recebida ...",
       "[SAVE CONDIÇÃO DE PAGAMENTO] ",
       {{"id_condicaopagamento", I(1)},
        {"descricao", T("Entrada + 2x")},
        {"numero_parcelas", I(3)},
        {"periodicidade", I(30)},
        {"periodicidade_inicio", I(0)},
        {"id_empresa", I(1)},
        {"possui_entrada", B(true)},
        {"uuid", T("cp-0001")},
        {"id_situacao", I(3)}},  // "INATIVO": saved with situation 3
       {},
       R"({"registros":[{"uuid":"cp-0001","sistema_codigo":"1"}]})"},
      {"mesas",
       &TImportacaoPratix::DoReceiveMesas,
       "mesa",
       "/mesas-confirmation",
       "Consultando Mesas cadastradas Online ...",
       "Nenhuma mesa recebida ...",
       "[SAVE MESAS] ",
       {{"mes_001", I(1)},
        {"mes_002", T("Mesa 7 (varanda)")},
        {"mes_003", I(7)},
        {"praca", I(2)},
        {"emp_001", I(1)},
        {"uuid", T("mes-0001")},
        {"sit_001", I(3)}},  // "INATIVO": saved with situation 3 and confirmed, not deleted
       {},
       R"({"registros":[{"uuid":"mes-0001","sistema_codigo":"1"}]})"},
      {"comandas-catraca",
       &TImportacaoPratix::DoReceiveComandasCatracas,
       "comanda",
       "/comandas-confirmation",
       "Consultando Comandas Catraca Online ...",
       "Nenhuma comanda de catraca recebida ...",
       "[SAVE COMANDAS CATRACAS] ",
       {{"id", I(1)}, {"codigo", T("C0042")}, {"numero", I(42)}, {"uuid", T("com-0001")}},
       {},
       R"({"registros":[{"uuid":"com-0001","sistema_codigo":"1"}]})"},
      {"justificativas",
       &TImportacaoPratix::DoReceiveJustificativa,
       "tipo_justificativa",
       "/justificativas-confirmation",
       "Consultando Justificativas Online ...",
       "Nenhuma justificativa recebida ...",
       "[SAVE JUSTIFICATIVAS] ",
       {{"id", I(1)},
        {"nome", T("Cliente desistiu")},
        {"tipo", T("CANCELAMENTO")},
        {"uuid", T("jus-0001")},
        {"status", I(0)}},
       {},
       R"({"registros":[{"uuid":"jus-0001","sistema_codigo":"1"}]})"},
      {"observacoes",
       &TImportacaoPratix::DoReceiveObservacoes,
       "observacoes",
       "/observacoes-confirmation",
       "Consultando Observações Online ...",
       "Nenhuma observação recebida ...",
       "[SAVE OBSERVACOES] ",
       {{"id", I(1)}, {"id_categoria", I(3)}, {"observacao", T("Sem cebola")}, {"uuid", T("obs-0001")}},
       {},
       R"({"registros":[{"uuid":"obs-0001","sistema_codigo":"1"}]})"},
      {"usuarios",
       &TImportacaoPratix::DoReceiveUsuarios,
       "usuarios",
       "/usuarios-confirmation",
       "Consultando Usuários ...",
       "Nenhum usuário recebido ...",
       "[SAVE USUÁRIOS] ",
       ColunasUsuario(),
       {"emp_001"},
       R"({"registros":[{"uuid":"usu-0001","sistema_codigo":"1"}]})"},
  };
  return casos;
}

// The parameter pairs a position in Casos() with a database type. A position is used rather than
// the case itself so that the parameter stays small and printable, and Caso() turns it back into
// the row.
class TRegistroTeste : public testing::TestWithParam<std::tuple<size_t, int>> {
 protected:
  const TCasoRegistro& Caso() const { return Casos()[std::get<0>(GetParam())]; }
  // Created anew for each test, which is why the expected keys can be fixed at 1. Without a call
  // to DefinirRegistros the simulator answers with the "pedidos" fixtures, and the mapping and
  // repeated delivery tests depend on that.
  TAmbienteImportacao FAmb{std::get<1>(GetParam()), QStringLiteral("pedidos")};

  void Receber() { (FAmb.Importador().*Caso().Receber)(); }
  // The register's element in the fixture, as a JSON array without its closing bracket.
  QByteArray ElementoDaFixture() const {
    QFile f(QStringLiteral(ZELPO_SOURCE_DIR "/tests/import/fixtures/pedidos/pedidos/") + Caso().Registro + ".json");
    // EXPECT is used because the ASSERT macros return without a value and so cannot be used in a
    // function that returns one. If the file does not open, the test is already marked as failed
    // and goes on with an empty array.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    // The file holds a whole answer, with the elements under "registros". Just that array is
    // taken, since DefinirRegistros is given the list of elements.
    const QJsonArray elementos = QJsonDocument::fromJson(f.readAll()).object().value("registros").toArray();
    QByteArray json = QJsonDocument(elementos).toJson(QJsonDocument::Compact);
    // Compact output ends exactly in the closing bracket, so removing one byte is enough. The
    // indented format ends in a line break, and the bracket would stay.
    json.chop(1);
    return json;
  }
};

// Works in both directions: each listed column must exist with the expected value, and each column
// of the stored row must have been listed. The second half catches a column added to the table
// that nobody decided about.
TEST_P(TRegistroTeste, GravaColunaPorColunaEConfirma) {
  const TCasoRegistro& caso = Caso();
  Receber();

  // The query takes all columns instead of the listed ones, as the search for unlisted columns
  // below needs the complete row.
  const auto linhas = FAmb.Consultar(QStringLiteral("SELECT * FROM %1").arg(caso.Tabela));
  ASSERT_EQ(linhas.size(), 1u) << FAmb.Linhas().join('\n').toStdString();
  const QVariantMap& linha = linhas[0];
  QSet<QString> conferidas;
  for (const auto& [coluna, esperado] : caso.Colunas) {
    SCOPED_TRACE(coluna);
    // A missing name would make value() return an empty QVariant, which could be mistaken for a
    // NULL column. The ASSERT reports the wrong name instead.
    ASSERT_TRUE(linha.contains(coluna));
    EXPECT_VALOR(linha.value(coluna), esperado);
    conferidas << coluna;
  }
  // These columns count as covered without their value being compared, for example data_hora of
  // promocao, which the register does not write.
  for (const char* livre : caso.Livres) conferidas << livre;
  QStringList semConferir;
  for (auto it = linha.begin(); it != linha.end(); ++it)
    if (!conferidas.contains(it.key())) semConferir << it.key();
  // The names are gathered first so that one failure lists all the uncovered columns. The remedy
  // is an entry in Colunas, or in Livres if the register does not write the column.
  EXPECT_TRUE(semConferir.isEmpty()) << "colunas sem conferência: " << semConferir.join(", ").toStdString();

  EXPECT_EQ(FAmb.Confirmacao(caso.CaminhoConfirmacao), QByteArray(caso.Confirmacao));
  // The whole memo is compared, so an additional line, a missing one or a different order fails
  // too. The count is 1 because the fixture has a single element.
  EXPECT_EQ(FAmb.Linhas(), (QStringList{QString::fromUtf8(caso.LinhaConsulta), "Lendo (1) registros ...",
                                        QString::fromUtf8("Sincronização confirmada ...")}));
}

// An empty answer must still be reported as read, with a count of 0, and must then end with the
// register's own line where a successful run says that the synchronisation was confirmed. No
// request may reach the confirmation path.
TEST_P(TRegistroTeste, RespostaVaziaNaoConfirma) {
  const TCasoRegistro& caso = Caso();
  FAmb.DefinirRegistros(caso.Registro, "[]");
  Receber();
  EXPECT_EQ(FAmb.Linhas(), (QStringList{QString::fromUtf8(caso.LinhaConsulta), "Lendo (0) registros ...",
                                        QString::fromUtf8(caso.LinhaVazia)}));
  EXPECT_TRUE(FAmb.Confirmacoes(caso.CaminhoConfirmacao).isEmpty());
}

TEST_P(TRegistroTeste, MembroAusenteEncerraComATagDoRegistro) {
  // The fixture's element is written and committed before the next one fails; nothing is confirmed.
  const TCasoRegistro& caso = Caso();
  // The second element has just a uuid and a key, so it fails at whichever required member the
  // register reads first. Placing it behind a complete element shows that the failure stops the
  // confirmation of the whole answer and not merely of the broken element.
  FAmb.DefinirRegistros(caso.Registro, ElementoDaFixture() + R"(,{"uuid":"sem-membros","sistema_codigo":0}])");
  Receber();
  const std::string ultima = FAmb.Linhas().value(FAmb.Linhas().size() - 1).toStdString();
  // Only the start of the line is compared, as the name of the missing member differs between
  // registers. For "mesas" the line must begin with *** ERRO *** [SAVE MESAS] Membro " and may
  // continue with any name.
  EXPECT_EQ(ultima.rfind("*** ERRO *** " + std::string(caso.TagSave) + "Membro \"", 0), 0u) << ultima;
  EXPECT_TRUE(FAmb.Confirmacoes(caso.CaminhoConfirmacao).isEmpty());
  // The count is 1, not 0 or 2: the first element's row outlives the error, and the incomplete
  // element leaves no row.
  EXPECT_EQ(FAmb.Valor(QStringLiteral("SELECT COUNT(*) FROM %1").arg(caso.Tabela)).toInt(), 1);
}

TEST_P(TRegistroTeste, ReentregaAposConfirmacaoPerdidaNaoDuplica) {
  // The confirmation is lost, so the platform offers the row again without a key: the row that already
  // carries its uuid is updated and confirmed under its key.
  const TCasoRegistro& caso = Caso();
  // Only the confirmation request is made to fail. Receiving and storing work as usual, which
  // leaves the row in the store while the platform has not learned its key.
  FAmb.DefinirResposta("PUT", caso.CaminhoConfirmacao, 500, R"({"mensagem":"falha"})");
  Receber();
  // contains is used because the position of the error line in the memo is not what matters here.
  EXPECT_TRUE(FAmb.Linhas().contains("*** ERRO *** [ENVIA REQUEST CONFIRMATION] Houve um erro ao confirmar ..."))
      << FAmb.Linhas().join('\n').toStdString();
  // The simulator still offers the fixture's element unchanged, so this call receives the same
  // uuid a second time. A register that looked only at the key would insert a second row, and the
  // count below would be 2.
  Receber();
  EXPECT_EQ(FAmb.Valor(QStringLiteral("SELECT COUNT(*) FROM %1").arg(caso.Tabela)).toInt(), 1);
  const QList<QByteArray> corpos = FAmb.Confirmacoes(caso.CaminhoConfirmacao);
  // The journal also keeps the request that was answered with 500, so two bodies are expected and
  // the one from the second delivery is at position 1. The size is asserted first because that
  // position is read next.
  ASSERT_EQ(corpos.size(), 2);
  // The body must name key 1 again. A key of 2 would mean that the row had been inserted anew, or
  // that the confirmation did not use the key of the row already stored.
  EXPECT_EQ(corpos[1], QByteArray(caso.Confirmacao));
}

// googletest accepts only letters, digits and underscores in these names, hence the replaced
// hyphens: "etapas-opcao" becomes etapas_opcao, followed by an underscore and the database's name.
// Register and database together make the name unique, which googletest also requires.
std::string NomeCaso(const testing::TestParamInfo<std::tuple<size_t, int>>& aInfo) {
  QString nome = QString::fromUtf8(Casos()[std::get<0>(aInfo.param)].Registro);
  nome.replace('-', '_');
  return nome.toStdString() + "_" + NomeTipoBanco(std::get<1>(aInfo.param));
}

// Every register is combined with every database type. The end of Range is exclusive, so the 18
// rows give positions 0 to 17, and a new row in Casos() is picked up without a change here.
INSTANTIATE_TEST_SUITE_P(Registros, TRegistroTeste,
                         testing::Combine(testing::Range<size_t>(0, Casos().size()),
                                          testing::ValuesIn(TiposBancoImportacao())),
                         NomeCaso);

}  // namespace

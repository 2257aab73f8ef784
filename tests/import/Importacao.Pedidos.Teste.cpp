// The rules of the ordering-setup registers beyond their mapping: the delete rule of the link and schedule
// registers with each way of choosing the confirmed key, the step type, a step choice's record, the fiscal
// payment codes, the TEF index default and the credit account left alone when the platform names none.
// Against the simulator, on SQLite and PostgreSQL.
#include <gtest/gtest.h>

#include "Importacao.Ambiente.h"
#include "Importacao.Valores.h"
#include "Teste.Impressao.h"

namespace {

// GetParam() is a database type, and googletest builds a new fixture object for every test and
// type, so no rows, memo lines or journal entries pass from one test to the next. Within one test
// everything goes through the same FAmb: a test sets the simulator's answer with DefinirRegistros,
// calls one receive method of the importer, then reads the store, the memo and the journal. A test
// that receives more than once has to clear what it is going to check again.
class TPedidosTeste : public testing::TestWithParam<int> {
 protected:
  TAmbienteImportacao FAmb{GetParam(), QStringLiteral("pedidos")};

  // The last memo line, as UTF-8 (readable in failure messages).
  std::string Ultima() const { return FAmb.Linhas().value(FAmb.Linhas().size() - 1).toStdString(); }
};

// ---- Delete rule ------------------------------------------------------------------------------------------

struct TChaveExclusao {
  // The text carries its own JSON quotes because it is spliced into the element unchanged: "7"
  // arrives as a string and not as a number.
  const char* SistemaCodigo;  // as sent, JSON text
  const char* Confirmacao;    // expected body, or nullptr when nothing is confirmed
};

// One register with the keys to try on it. The registers do not share one rule for choosing the
// confirmed key, so the expected body is stored beside each key instead of being computed by the
// test.
struct TRegistroExclusao {
  const char* Registro;
  // A pointer to member lets a single loop drive different receive methods on the importer that
  // FAmb owns.
  TResultadoRegistro (TImportacaoPratix::*Receber)();
  const char* Tabela;
  const char* CaminhoConfirmacao;
  // Compared only for keys whose Confirmacao is nullptr. The row of "opcionais-ficha-tecnica" can
  // leave it empty because both of its keys are confirmed.
  const char* LinhaVazia;
  // Written without a leading or trailing comma, since the test adds the commas on both sides.
  const char* Membros;  // the register's members, without uuid, sistema_codigo and status
  std::vector<TChaveExclusao> Chaves;
};

// The element's uuid holds a quote: it is bound as a parameter, so it reaches the statement as data.
#define UUID_EXCLUSAO "del-'x'"

// The rows differ in what a key without a usable number leads to. For "abc",
// "opcionais-categorias" confirms nothing while "promocoes-produto" confirms "-1", though "0" is
// left unconfirmed by both. "opcionais-ficha-tecnica" answers "-1" even for "7". The bodies of
// "opcionais-ficha-tecnica" and "cupons-agenda" carry no status, so a shared expected body would
// not fit.
const std::vector<TRegistroExclusao>& RegistrosExclusao() {
  static const std::vector<TRegistroExclusao> r = {
      {"opcionais-categorias",
       &TImportacaoPratix::DoReceiveOpcionaisCategoria,
       "opcional_categoria",
       "/opcionais-categorias-confirmation",
       "Nenhuma opcional categoria recebido ...",
       R"("opcional_id":1,"categoria_id":2)",
       {{R"("0")", nullptr},
        {R"("")", nullptr},
        {R"("abc")", nullptr},
        {R"("7")", R"({"registros":[{"uuid":"del-'x'","sistema_codigo":"7","status":"INATIVO"}]})"}}},
      {"opcionais-ficha-tecnica",
       &TImportacaoPratix::DoReceiveOpcionalFichaTecnica,
       "opcionais_composicao",
       "/opcionais-ficha-tecnica-confirmation",
       "",
       R"("id_opcional":1,"quantidade":1,"id_composicao":2,"composicao_tipo":"I")",
       {{R"("0")", R"({"registros":[{"uuid":"del-'x'","sistema_codigo":"-1"}]})"},
        {R"("7")", R"({"registros":[{"uuid":"del-'x'","sistema_codigo":"-1"}]})"}}},
      {"promocoes-agenda",
       &TImportacaoPratix::DoReceivePromocoesAgenda,
       "promocao_agenda",
       "/promocoes-agenda-confirmation",
       "Nenhuma promoção x dia recebida ...",
       R"("dia_semana_extenso":"Segunda","dia_semana":2,"hora_inicio":"18:00","hora_fim":"23:00","id_promocao":1)",
       {{R"("0")", nullptr},
        {R"("")", nullptr},
        {R"("7")", R"({"registros":[{"uuid":"del-'x'","sistema_codigo":"7","status":"INATIVO"}]})"}}},
      {"promocoes-produto",
       &TImportacaoPratix::DoReceivePromocoesProdutos,
       "promocao_produto",
       "/promocoes-produto-confirmation",
       "Nenhuma promoção x produto recebida ...",
       R"("id_produto":1,"tamanho":"","produto":"X","id_promocao":1,"valor":1)",
       {{R"("0")", nullptr},
        {R"("")", R"({"registros":[{"uuid":"del-'x'","sistema_codigo":"-1","status":"INATIVO"}]})"},
        {R"("abc")", R"({"registros":[{"uuid":"del-'x'","sistema_codigo":"-1","status":"INATIVO"}]})"},
        {R"("7")", R"({"registros":[{"uuid":"del-'x'","sistema_codigo":"7","status":"INATIVO"}]})"}}},
      {"cupons-agenda",
       &TImportacaoPratix::DoReceiveCuponsAgenda,
       "cupom_agenda",
       "/cupons-agenda-confirmation",
       "Nenhum cupom x dia recebido ...",
       R"("id_cupom":1,"dia_semana":2,"dia_semana_extenso":"Segunda","hora_inicio":"18:00","hora_fim":"23:00")",
       {{R"("0")", nullptr},
        {R"("")", nullptr},
        {R"("-1")", nullptr},  // key >= 1 on the delete branch too
        {R"("7")", R"({"registros":[{"uuid":"del-'x'","sistema_codigo":"7"}]})"}}},
  };
  return r;
}

// Deletion and confirmation are checked apart: the rows with the uuid must go for every key
// listed, whereas the key decides only whether a confirmation is sent and with which number.
TEST_P(TPedidosTeste, InativoApagaPeloUuidEConfirmaConformeARegra) {
  for (const TRegistroExclusao& reg : RegistrosExclusao()) {
    for (const TChaveExclusao& chave : reg.Chaves) {
      SCOPED_TRACE(std::string(reg.Registro) + " sistema_codigo " + chave.SistemaCodigo);
      const QString tabela = QString::fromLatin1(reg.Tabela);
      // All cases of the loop run on one database, and the previous case for this table leaves its
      // "outro" row behind. Without this the total below would be 2 instead of 1.
      FAmb.Executar("DELETE FROM " + tabela);
      // Doubled quotes are SQL escaping, so the stored uuid is del-'x', the same text that the
      // element sends. It is inserted twice to show that the delete removes every row with that
      // uuid and not just the first.
      FAmb.Executar("INSERT INTO " + tabela + " (uuid) VALUES ('del-''x''')");
      FAmb.Executar("INSERT INTO " + tabela + " (uuid) VALUES ('del-''x''')");
      FAmb.Executar("INSERT INTO " + tabela + " (uuid) VALUES ('outro')");
      // The journal and the memo grow with each receive, so both are emptied here. A confirmation
      // left from an earlier key of the same register would otherwise break the check that nothing
      // was confirmed.
      FAmb.Sim().LimparDiario();
      FAmb.LimparLinhas();
      // For the first case this gives
      // [{"uuid":"del-'x'","sistema_codigo":"0","opcional_id":1,"categoria_id":2,"status":"INATIVO"}].
      // The macro joins the neighbouring literals at compile time, while the remaining parts are
      // appended at run time.
      FAmb.DefinirRegistros(reg.Registro, QByteArray(R"([{"uuid":")" UUID_EXCLUSAO R"(","sistema_codigo":)") +
                                              chave.SistemaCodigo + "," + reg.Membros + R"(,"status":"INATIVO"}])");

      (FAmb.Importador().*reg.Receber)();

      EXPECT_EQ(FAmb.Valor("SELECT COUNT(*) FROM " + tabela + " WHERE uuid = 'del-''x'''").toInt(), 0);
      EXPECT_EQ(FAmb.Valor("SELECT COUNT(*) FROM " + tabela).toInt(), 1);  // the other row stays
      if (chave.Confirmacao) {
        EXPECT_EQ(FAmb.Confirmacao(reg.CaminhoConfirmacao), QByteArray(chave.Confirmacao));
      } else {
        EXPECT_TRUE(FAmb.Confirmacoes(reg.CaminhoConfirmacao).isEmpty());
        // The memo ends with the register's empty-answer line although an element was received and
        // its rows were deleted: with no key to confirm, the run finishes like one that received
        // nothing.
        EXPECT_EQ(Ultima(), std::string(reg.LinhaVazia));
      }
    }
  }
}

// "categoria_id" is left out of an element that is otherwise a valid delete. The row must survive,
// so an INATIVO status does not excuse an element from the member check.
TEST_P(TPedidosTeste, ElementoQueVaiSerApagadoAindaPrecisaDeTodosOsMembros) {
  FAmb.Executar("INSERT INTO opcional_categoria (uuid) VALUES ('oc-1')");
  FAmb.DefinirRegistros("opcionais-categorias",
                        R"([{"uuid":"oc-1","sistema_codigo":"3","opcional_id":1,"status":"INATIVO"}])");
  FAmb.Importador().DoReceiveOpcionaisCategoria();
  EXPECT_EQ(Ultima(), std::string("*** ERRO *** [SAVE OPCIONAIS X CATEGORIAS] Membro \"categoria_id\" não encontrado"));
  EXPECT_EQ(FAmb.Valor("SELECT COUNT(*) FROM opcional_categoria").toInt(), 1);
  EXPECT_TRUE(FAmb.Confirmacoes("/opcionais-categorias-confirmation").isEmpty());
}

TEST_P(TPedidosTeste, AtivoComChaveAtualizaOVinculoEConfirmaComStatus) {
  // The stored product and value differ from the ones sent (1 and 10 against 3 and 8.5), so an
  // update that did nothing would be noticed. A single row still numbered 7 afterwards rules out
  // an insert.
  FAmb.Executar("INSERT INTO promocao_produto (id, id_produto, valor, uuid) VALUES (7, 1, 10, 'pp-7')");
  FAmb.DefinirRegistros("promocoes-produto", R"([{"uuid":"pp-7","sistema_codigo":"7","id_produto":3,"tamanho":"M",
    "produto":"Pizza","id_promocao":2,"valor":8.5,"status":"ATIVO"}])");
  FAmb.Importador().DoReceivePromocoesProdutos();
  const auto linhas = FAmb.Consultar("SELECT id, id_produto, tamanho, valor FROM promocao_produto");
  ASSERT_EQ(linhas.size(), 1u);
  EXPECT_VALOR(linhas[0].value("id"), I(7));
  EXPECT_VALOR(linhas[0].value("id_produto"), I(3));
  EXPECT_VALOR(linhas[0].value("valor"), D(8.5));
  EXPECT_EQ(FAmb.Confirmacao("/promocoes-produto-confirmation"),
            R"({"registros":[{"uuid":"pp-7","sistema_codigo":"7","status":"ATIVO"}]})");
}

// ---- Steps ------------------------------------------------------------------------------------------------

TEST_P(TPedidosTeste, TipoDaEtapa) {
  // Pairs of the type sent and the type stored. Just the exact texts "PS" and "PQ" are shortened
  // to "P". Lower case, a leading space or an extra letter prevents the match, and the text is
  // then stored unchanged.
  const std::vector<std::pair<const char*, const char*>> casos = {
      {"PS", "P"}, {"PQ", "P"}, {"ps", "ps"}, {"pq", "pq"}, {"P", "P"}, {"PSX", "PSX"}, {"", ""}, {" PS", " PS"}};
  QByteArray elementos = "[";
  for (size_t i = 0; i < casos.size(); ++i) {
    if (i) elementos += ",";
    // The index makes each uuid different (eta-0, eta-1, ...). With a shared uuid and no key,
    // later elements would update the first row instead of adding their own.
    elementos += QByteArray(R"({"uuid":"eta-)") + QByteArray::number(qulonglong(i)) +
                 R"(","sistema_codigo":0,"titulo":"T","resposta_minima":0,"resposta_maxima":1,)"
                 R"("minimo_soma_qtde_etapa":0,"maximo_soma_qtde_etapa":0,"tipo_resposta":"CHECK","exibe_delivery":1,)"
                 R"("exibe_salao":1,"resposta_obrigatoria":0,"tipo":")" +
                 casos[i].first + R"(","status":"ATIVO"})";
  }
  FAmb.DefinirRegistros("etapas", elementos + "]");
  FAmb.Importador().DoReceiveEtapas();
  // Keys are handed out in the order of the elements, so sorting by id lines row i up with
  // casos[i].
  const auto linhas = FAmb.Consultar("SELECT tipo FROM etapa ORDER BY id");
  // This has to be an ASSERT, because the loop below indexes linhas by the size of casos. The memo
  // is printed on failure since it holds the importer's error line.
  ASSERT_EQ(linhas.size(), casos.size()) << FAmb.Linhas().join('\n').toStdString();
  for (size_t i = 0; i < casos.size(); ++i)
    EXPECT_EQ(linhas[i].value("tipo").toString(), QString::fromLatin1(casos[i].second)) << "tipo " << casos[i].first;
}

// id_registro comes from "opcional_id" for type "O", from "produto_id" for type "P", and is empty
// for the other types tried. Element "m" still carries an "opcional_id" of "5", so a comparison
// that ignored case would show up as "5" in its row.
TEST_P(TPedidosTeste, RegistroDaOpcaoDeEtapa) {
  // Only the member that the choice's type names is read: the others may be missing.
  FAmb.DefinirRegistros("etapas-opcao", R"([
    {"uuid":"o","sistema_codigo":0,"tipo":"O","tamanho":"","titulo":"A","titulo_cozinha":"A","minimo_qtde":0,
     "maximo_qtde":1,"valor_normal":0,"valor_etapa":0,"exporta_integracao":0,"etapa_id":1,"opcional_id":"4","status":"ATIVO"},
    {"uuid":"p","sistema_codigo":0,"tipo":"P","tamanho":"G","titulo":"B","titulo_cozinha":"B","minimo_qtde":0,
     "maximo_qtde":1,"valor_normal":0,"valor_etapa":0,"exporta_integracao":0,"etapa_id":1,"produto_id":77,"status":"ATIVO"},
    {"uuid":"v","sistema_codigo":0,"tipo":"","tamanho":"","titulo":"C","titulo_cozinha":"C","minimo_qtde":0,
     "maximo_qtde":1,"valor_normal":0,"valor_etapa":0,"exporta_integracao":0,"etapa_id":1,"status":"ATIVO"},
    {"uuid":"m","sistema_codigo":0,"tipo":"o","tamanho":"","titulo":"D","titulo_cozinha":"D","minimo_qtde":0,
     "maximo_qtde":1,"valor_normal":0,"valor_etapa":0,"exporta_integracao":0,"etapa_id":1,"opcional_id":"5","status":"INATIVO"}])");
  FAmb.Importador().DoReceiveEtapasOpcoes();
  const auto linhas = FAmb.Consultar("SELECT uuid, id_registro, status FROM etapa_opcoes ORDER BY id");
  ASSERT_EQ(linhas.size(), 4u) << FAmb.Linhas().join('\n').toStdString();
  EXPECT_VALOR(linhas[0].value("id_registro"), T("4"));
  EXPECT_VALOR(linhas[1].value("id_registro"), T("77"));  // a number read as its text
  EXPECT_VALOR(linhas[2].value("id_registro"), T(""));
  EXPECT_VALOR(linhas[3].value("id_registro"), T(""));  // "o" is not "O"
  // An INATIVO choice is kept with status 0. This register does not follow the delete rule of the
  // link registers.
  EXPECT_VALOR(linhas[3].value("status"), I(0));
  EXPECT_VALOR(FAmb.Valor("SELECT tamanho FROM etapa_opcoes WHERE uuid = 'v'"), T(""));  // "" is not NULL

  // A choice of an option without "opcional_id" fails the register.
  FAmb.LimparLinhas();
  // The element does carry a "produto_id", which shows that the importer does not fall back on the
  // other member when the one named by the type is absent.
  FAmb.DefinirRegistros("etapas-opcao", R"([{"uuid":"x","sistema_codigo":0,"tipo":"O","tamanho":"","titulo":"A",
    "titulo_cozinha":"A","minimo_qtde":0,"maximo_qtde":1,"valor_normal":0,"valor_etapa":0,"exporta_integracao":0,
    "etapa_id":1,"produto_id":"9","status":"ATIVO"}])");
  FAmb.Importador().DoReceiveEtapasOpcoes();
  EXPECT_EQ(Ultima(), std::string("*** ERRO *** [SAVE ETAPAS OPÇÕES] Membro \"opcional_id\" não encontrado"));
}

// ---- Payment methods --------------------------------------------------------------------------------------

TEST(TCodigoPagamentoFiscal, CodigoParaIndice) {
  // Both conversions share this table. Codes 01 to 05 keep their number, 10 to 13 become 6 to 9,
  // and 15 to 19 become 11 to 15. "90", "99" and the empty text give 10, and any other text listed
  // falls to 1. Matching is on the exact text: read as numbers, "3", " 03" and "003" would give 3
  // rather than 1.
  const std::vector<std::pair<const char*, int>> casos = {
      {"01", 1}, {"02", 2},  {"03", 3},  {"04", 4},  {"05", 5},  {"10", 6},  {"11", 7},  {"12", 8},
      {"13", 9}, {"15", 11}, {"16", 12}, {"17", 13}, {"18", 14}, {"19", 15}, {"90", 10}, {"99", 10},
      {"", 10},  {"14", 1},  {"20", 1},  {"89", 1},  {"3", 1},   {" 03", 1}, {"003", 1}, {"xx", 1},
  };
  for (const auto& [codigo, indice] : casos) {
    EXPECT_EQ(TImportacaoPratix::ToCodigoSATParaIndice(QString::fromLatin1(codigo)), indice) << codigo;
    EXPECT_EQ(TImportacaoPratix::ToCodigoNFCeParaIndice(QString::fromLatin1(codigo)), indice) << codigo;
  }
}

// Builds one complete payment method element in which only the members under test vary. The text
// arguments are placed between quotes without escaping, so they must not contain quotes or
// backslashes. An empty aSistemaCodigo stands for a method that has no key yet, and aConta is sent
// as a bare number.
QByteArray FormaPagamento(const char* aUuid, const char* aSistemaCodigo, const char* aSat, const char* aNfce,
                          const char* aTefIndice, int aConta) {
  return QByteArray(R"({"uuid":")") + aUuid + R"(","sistema_codigo":")" + aSistemaCodigo +
         R"(","titulo":"Forma","taxa":0,"crediario":0,"gera_fiscal_automaticamente":0,"bandeira":"",)"
         R"("f_prazo_credito":0,"f_tef":0,"f_tef_indice":")" +
         aTefIndice +
         R"(","f_integracao_deliverymuch":"","f_integracao_ifood":"","f_integracao_balaio":0,)"
         R"("f_integracao_anotaai_pix":0,"codigo_sat":")" +
         aSat + R"(","codigo_nfce":")" + aNfce + R"(","f_forma_padrao":0,"f_plano_conta_crediario_id":)" +
         QByteArray::number(aConta) + R"(,"status":"ATIVO"})";
}

TEST_P(TPedidosTeste, FormasDePagamentoCodigosFiscaisEIndiceTef) {
  // Element "b" covers the values that cannot be used as they come: a TEF index that is not a
  // number is stored as -1, and a negative account is stored as NULL, just like account 0.
  FAmb.DefinirRegistros("formas-pagamento", "[" + FormaPagamento("a", "", "14", "", "", 0) + "," +
                                                FormaPagamento("b", "", "90", "99", "abc", -4) + "," +
                                                FormaPagamento("c", "", "17", "04", "3", 0) + "]");
  FAmb.Importador().DoReceiveFormaPagamento();
  const auto linhas =
      FAmb.Consultar("SELECT sfi_codigo, nfi_codigo, indice_tef, id_conta FROM formapgto ORDER BY for_001");
  ASSERT_EQ(linhas.size(), 3u) << FAmb.Linhas().join('\n').toStdString();
  // One row per element in the order sent, with the values in the order of colunas below. For "c",
  // "17" gives index 13, "04" gives 4 and the TEF text "3" gives 3.
  const std::vector<std::vector<TValorEsperado>> esperados = {
      {I(1), I(10), I(-1), N()},  // "14" is no code; "" means other; "" TEF index is -1; no account
      {I(10), I(10), I(-1), N()},
      {I(13), I(4), I(3), N()},
  };
  const char* colunas[] = {"sfi_codigo", "nfi_codigo", "indice_tef", "id_conta"};
  for (size_t i = 0; i < esperados.size(); ++i)
    for (size_t c = 0; c < 4; ++c) {
      SCOPED_TRACE(std::to_string(i) + " " + colunas[c]);
      EXPECT_VALOR(linhas[i].value(colunas[c]), esperados[i][c]);
    }
}

TEST_P(TPedidosTeste, ContaDoCrediarioSoQuandoAPlataformaInformaUma) {
  // Both methods start with an account. The first is sent account 0 and must keep 33, while the
  // second is sent 12, which must replace 44.
  FAmb.Executar("INSERT INTO formapgto (for_001, for_002, id_conta, uuid) VALUES (5, 'Antiga', 33, 'fp-5')");
  FAmb.Executar("INSERT INTO formapgto (for_001, for_002, id_conta, uuid) VALUES (6, 'Outra', 44, 'fp-6')");
  FAmb.DefinirRegistros("formas-pagamento", "[" + FormaPagamento("fp-5", "5", "01", "01", "-1", 0) + "," +
                                                FormaPagamento("fp-6", "6", "01", "01", "-1", 12) + "]");
  FAmb.Importador().DoReceiveFormaPagamento();
  const auto linhas = FAmb.Consultar("SELECT for_001, for_002, id_conta FROM formapgto ORDER BY for_001");
  ASSERT_EQ(linhas.size(), 2u);
  EXPECT_VALOR(linhas[0].value("for_002"), T("Forma"));  // updated ...
  EXPECT_VALOR(linhas[0].value("id_conta"), I(33));      // ... but its account kept
  EXPECT_VALOR(linhas[1].value("id_conta"), I(12));
  EXPECT_EQ(FAmb.Confirmacao("/formas-pagamento-confirmation"),
            R"({"registros":[{"uuid":"fp-5","sistema_codigo":"5"},{"uuid":"fp-6","sistema_codigo":"6"}]})");

  // The member is required even though its value may be ignored.
  FAmb.LimparLinhas();
  QByteArray semConta = FormaPagamento("fp-7", "", "01", "01", "-1", 0);
  // The search text must match what FormaPagamento writes, including the 0 passed above and the
  // trailing comma. If either changed, nothing would be removed and the element would arrive
  // complete.
  semConta.replace(R"("f_plano_conta_crediario_id":0,)", "");
  FAmb.DefinirRegistros("formas-pagamento", "[" + semConta + "]");
  FAmb.Importador().DoReceiveFormaPagamento();
  EXPECT_EQ(
      Ultima(),
      std::string("*** ERRO *** [SAVE FORMAS DE PAGAMENTO] Membro \"f_plano_conta_crediario_id\" não encontrado"));
}

// ---- Coupons ----------------------------------------------------------------------------------------------

TEST_P(TPedidosTeste, CupomComDataInvalidaEncerraORegistro) {
  // The day/month/year form is itself accepted by this register, so "c2" fails because 31 February
  // does not exist. "c1" comes first to show how loosely the counts are read: "x" and "" both
  // become 0, and an empty "somente_primeira_compra" becomes false.
  FAmb.DefinirRegistros("cupons", R"([
    {"uuid":"c1","sistema_codigo":0,"nome":"A","descricao":"","qtde_cliente":"x","qtde_geral":"2","qtde_dia":"",
     "valor_minimo":0,"valor_cupom":1,"validade_inicio":"2026-01-01 00:00:00","validade_fim":"2026-01-31 23:59:59",
     "somente_primeira_compra":"","status":"INATIVO"},
    {"uuid":"c2","sistema_codigo":0,"nome":"B","descricao":"","qtde_cliente":"1","qtde_geral":"2","qtde_dia":"3",
     "valor_minimo":0,"valor_cupom":1,"validade_inicio":"31/02/2026 00:00:00","validade_fim":"2026-01-31 23:59:59",
     "somente_primeira_compra":"0","status":"ATIVO"}])");
  FAmb.Importador().DoReceiveCupons();
  // rfind with position 0 tests for a prefix, and the rest of the message after the rejected value
  // is left open.
  EXPECT_EQ(Ultima().rfind("*** ERRO *** [SAVE CUPONS] Membro \"validade_inicio\": \"31/02/2026 00:00:00\"", 0), 0u)
      << Ultima();
  // The first coupon stays written (not confirmed, so the platform offers it again).
  const auto linhas = FAmb.Consultar("SELECT qtde_cliente, qtde_dia, somente_primeira_compra, status FROM cupom");
  // One row means that "c1" was stored and nothing of "c2" was, even though both came in the same
  // answer.
  ASSERT_EQ(linhas.size(), 1u);
  EXPECT_VALOR(linhas[0].value("qtde_cliente"), I(0));
  EXPECT_VALOR(linhas[0].value("qtde_dia"), I(0));
  EXPECT_VALOR(linhas[0].value("somente_primeira_compra"), B(false));
  EXPECT_VALOR(linhas[0].value("status"), I(0));
  EXPECT_TRUE(FAmb.Confirmacoes("/cupons-confirmation").isEmpty());
}

// Runs every TEST_P above once per database type and ends each test name with the type's name. The
// conversion test is a plain TEST because its static functions need no store.
INSTANTIATE_TEST_SUITE_P(Bancos, TPedidosTeste, testing::ValuesIn(TiposBancoImportacao()),
                         [](const testing::TestParamInfo<int>& aInfo) { return NomeTipoBanco(aInfo.param); });

}  // namespace

// The receive and row-writing patterns every register shares, exercised on the units register against the
// simulator over loopback, on a SQLite store and on PostgreSQL.
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonObject>

#include "Conexao.Tipos.h"
#include "Importacao.Ambiente.h"
#include "Importacao.Registro.h"
#include "Log.Texto.h"
#include "Teste.Impressao.h"  // before gtest: QString in failure messages
#include "Util.Ini.h"
#include "Util.Json.h"
#include "Util.Relogio.h"
#include "Util.System.h"

namespace {

const QString kConfirmacao = QStringLiteral("/unidades-confirmation");

class TMotorImportacaoTeste : public testing::TestWithParam<int> {
 protected:
  TAmbienteImportacao FAmb{GetParam()};

  TResultadoRegistro Unidades(const QByteArray& aElementos) {
    FAmb.DefinirRegistros("unidades", aElementos);
    return FAmb.Importador().DoReceiveUnidade();
  }
  std::vector<QVariantMap> Linhas() {
    return FAmb.Consultar("SELECT uni_001, uni_002, uni_003, emp_001, uuid, sit_001 FROM unidades ORDER BY uni_001");
  }
};

TEST_P(TMotorImportacaoTeste, RecebeGravaEConfirma) {
  const TResultadoRegistro resultado = FAmb.Importador().DoReceiveUnidade();
  EXPECT_FALSE(resultado.IsFalha()) << resultado.Erro.toStdString();
  EXPECT_TRUE(resultado.Confirmado);

  const auto linhas = Linhas();
  ASSERT_EQ(linhas.size(), 2u);
  EXPECT_EQ(linhas[0].value("uni_001").toInt(), 1);
  EXPECT_EQ(linhas[0].value("uni_002").toString(), "Unidade");
  EXPECT_EQ(linhas[0].value("uni_003").toString(), "UN");
  EXPECT_EQ(linhas[0].value("emp_001").toInt(), 1);
  EXPECT_EQ(linhas[0].value("uuid").toString(), "uni-0001");
  EXPECT_EQ(linhas[0].value("sit_001").toInt(), 4);
  EXPECT_EQ(linhas[1].value("uni_001").toInt(), 2);
  EXPECT_EQ(linhas[1].value("uni_002").toString(), "Quilograma");
  EXPECT_EQ(linhas[1].value("sit_001").toInt(), 3);  // "INATIVO" is saved as inactive, not deleted

  EXPECT_EQ(FAmb.Confirmacao(kConfirmacao),
            R"({"registros":[{"uuid":"uni-0001","sistema_codigo":"1"},{"uuid":"uni-0002","sistema_codigo":"2"}]})");
  EXPECT_EQ(FAmb.Linhas(), (QStringList{"Consultando Unidades Online ...", "Lendo (2) registros ...",
                                        QString::fromUtf8("Sincronização confirmada ...")}));

  // The fetch carries the identification headers in their order, then the load kind and content type.
  const QJsonArray gets = FAmb.Sim().Requisicoes("GET", "/api/unidades");
  ASSERT_EQ(gets.size(), 1);
  QStringList nomes;
  for (const auto& [nome, valor] : TSimuladorPlataforma::CabecalhosDe(gets[0].toObject()))
    if (nome.startsWith("X-") || nome == "Content-Type") nomes << QString::fromLatin1(nome + ": " + valor);
  EXPECT_EQ(nomes, (QStringList{"X-Token: SEFTSFRFU1RFMTIz", "X-Device: " + TUtilSystem::ToNomeComputador(),
                                "X-Cnpj: 12345678000199", "X-Carga: PARCIAL", "Content-Type: application/json"}));

  // Two request-log blocks in the hour's file: the fetch and the confirmation.
  const QString log = FAmb.LogRecebidas();
  EXPECT_EQ(log.count(QString::fromUtf8("Ação:        Importação de Dados")), 1);
  EXPECT_EQ(log.count(QString::fromUtf8("Ação:        Confirmação")), 1);
  EXPECT_TRUE(log.contains("URL:        " + FAmb.Sim().UrlApi() + "/unidades\r\n"));
  EXPECT_TRUE(log.contains("StatusCode: 202\r\n"));
  EXPECT_FALSE(log.contains(TAmbienteImportacao::Hash));
}

TEST_P(TMotorImportacaoTeste, ChaveDecideEntreNovaLinhaEAtualizacao) {
  FAmb.Executar(
      "INSERT INTO unidades (uni_001, uni_002, uni_003, emp_001, uuid, sit_001) "
      "VALUES (17, 'Antiga', 'AN', 1, 'uni-17', 4)");
  Unidades(R"([
    {"uuid":"a","sistema_codigo":"0","descricao":"Zero","sigla":"Z","status":"ATIVO"},
    {"uuid":"b","sistema_codigo":"","descricao":"Vazia","sigla":"V","status":"ATIVO"},
    {"uuid":"c","sistema_codigo":"abc","descricao":"Letras","sigla":"L","status":"ATIVO"},
    {"uuid":"uni-17","sistema_codigo":"17","descricao":"Dezessete","sigla":"DZ","status":"ATIVO"},
    {"uuid":"d","sistema_codigo":42,"descricao":"Sumiu","sigla":"S","status":"ATIVO"}])");

  const auto linhas = Linhas();
  QStringList resumo;
  for (const auto& l : linhas) resumo << l.value("uni_001").toString() + "=" + l.value("uni_002").toString();
  EXPECT_EQ(resumo, (QStringList{"17=Dezessete", "18=Zero", "19=Vazia", "20=Letras"}));
  // A key that no longer exists writes nothing and is still confirmed.
  EXPECT_EQ(FAmb.Confirmacao(kConfirmacao),
            R"({"registros":[{"uuid":"a","sistema_codigo":"18"},{"uuid":"b","sistema_codigo":"19"},)"
            R"({"uuid":"c","sistema_codigo":"20"},{"uuid":"uni-17","sistema_codigo":"17"},)"
            R"({"uuid":"d","sistema_codigo":"42"}]})");
}

TEST_P(TMotorImportacaoTeste, ListaVaziaNaoConfirma) {
  Unidades("[]");
  EXPECT_EQ(FAmb.Linhas(), (QStringList{"Consultando Unidades Online ...", "Lendo (0) registros ...",
                                        "Nenhuma unidade recebida ..."}));
  EXPECT_TRUE(FAmb.Confirmacoes(kConfirmacao).isEmpty());
  EXPECT_EQ(FAmb.LogRecebidas().count(QString::fromUtf8("Ação:        Confirmação")), 0);
}

TEST_P(TMotorImportacaoTeste, MembroAusenteTerminaORegistroSemConfirmar) {
  Unidades(R"([
    {"uuid":"a","sistema_codigo":0,"descricao":"Primeira","sigla":"P","status":"ATIVO"},
    {"uuid":"b","sistema_codigo":0,"descricao":"Sem sigla","status":"ATIVO"},
    {"uuid":"c","sistema_codigo":0,"descricao":"Terceira","sigla":"T","status":"ATIVO"}])");

  const auto linhas = Linhas();
  ASSERT_EQ(linhas.size(), 1u);  // the row before the failing element stays written
  EXPECT_EQ(linhas[0].value("uuid").toString(), "a");
  EXPECT_TRUE(FAmb.Confirmacoes(kConfirmacao).isEmpty());
  EXPECT_EQ(FAmb.Linhas().last(), QString::fromUtf8("*** ERRO *** [SAVE UNIDADES] Membro \"sigla\" não encontrado"));
}

// Elements are written one at a time as they are decoded, but only from an answer that is JSON to its
// end: one cut short after its first elements writes none of them.
TEST_P(TMotorImportacaoTeste, RespostaCortadaDepoisDosPrimeirosElementosNaoGravaNada) {
  FAmb.DefinirResposta("GET", "/unidades", 200,
                       R"({"registros":[{"uuid":"a","sistema_codigo":0,"descricao":"Primeira","sigla":"P",)"
                       R"("status":"ATIVO"},{"uuid":"b","sistema_codigo":0,"descricao":"Segun)");
  const TResultadoRegistro resultado = FAmb.Importador().DoReceiveUnidade();
  EXPECT_EQ(resultado.Erro, QString::fromUtf8("[SAVE UNIDADES] Não foi possível processar o retorno"));
  EXPECT_TRUE(Linhas().empty());
  EXPECT_EQ(FAmb.Linhas(),
            (QStringList{"Consultando Unidades Online ...",
                         QString::fromUtf8("*** ERRO *** [SAVE UNIDADES] Não foi possível processar o retorno")}));
  EXPECT_TRUE(FAmb.Confirmacoes(kConfirmacao).isEmpty());
}

// The confirmation is written out as rows are saved; its bytes on the wire are those of the same objects
// written as JSON values, whatever the uuids hold.
TEST(TConfirmacoes, MesmosBytesQueOsObjetosJson) {
  const QStringList uuids = {"a",
                             "",
                             "aspas \" barra / invertida \\",
                             "tab\t nova\nlinha \x01 \x1f",
                             QString::fromUtf8("ação 😀 €"),
                             QString(QChar(0xD800)) + "x"};
  TConfirmacoes confirmacoes;
  TJsonValor itens = TJsonValor::NovoArray();
  int chave = -1;
  for (const QString& uuid : uuids) {
    confirmacoes.DoAdicionar(uuid, chave);
    itens.Append(TJsonValor::NovoObjeto().Add("uuid", uuid).Add("sistema_codigo", QString::number(chave)));
    confirmacoes.DoAdicionar(uuid, chave, uuid);
    itens.Append(
        TJsonValor::NovoObjeto().Add("uuid", uuid).Add("sistema_codigo", QString::number(chave)).Add("status", uuid));
    confirmacoes.DoAdicionarCodigo(uuid);
    itens.Append(TJsonValor::NovoObjeto().Add("codigo", uuid));
    chave += 1000;
  }
  EXPECT_EQ(confirmacoes.Count(), 18);
  EXPECT_EQ(confirmacoes.ToJson().toUtf8(), TJsonValor::NovoObjeto().Add("registros", itens).ToJson().toUtf8());
}

TEST_P(TMotorImportacaoTeste, ErroDoBancoMantemAsLinhasAnteriores) {
  // A statement the database refuses in the middle of the register (PostgreSQL then aborts the whole
  // transaction unless the element's savepoint is rolled back).
  if (GetParam() == tbSQLite)
    FAmb.Executar(
        "CREATE TRIGGER tg_falha BEFORE INSERT ON unidades WHEN NEW.uni_002 = 'FALHA' "
        "BEGIN SELECT RAISE(ABORT, 'falha provocada'); END");
  else
    FAmb.Executar("ALTER TABLE unidades ADD CONSTRAINT ck_falha CHECK (uni_002 <> 'FALHA')");
  Unidades(R"([
    {"uuid":"a","sistema_codigo":0,"descricao":"Primeira","sigla":"P","status":"ATIVO"},
    {"uuid":"b","sistema_codigo":0,"descricao":"FALHA","sigla":"F","status":"ATIVO"},
    {"uuid":"c","sistema_codigo":0,"descricao":"Terceira","sigla":"T","status":"ATIVO"}])");

  const auto linhas = Linhas();
  ASSERT_EQ(linhas.size(), 1u);
  EXPECT_EQ(linhas[0].value("uuid").toString(), "a");
  EXPECT_TRUE(FAmb.Confirmacoes(kConfirmacao).isEmpty());
  EXPECT_TRUE(FAmb.Linhas().last().startsWith("*** ERRO *** [SAVE UNIDADES] Erro [SAVE]: "))
      << FAmb.Linhas().last().toStdString();

  // The connection is usable afterwards: the next register is written.
  FAmb.LimparLinhas();
  Unidades(R"([{"uuid":"d","sistema_codigo":0,"descricao":"Depois","sigla":"D","status":"ATIVO"}])");
  EXPECT_EQ(Linhas().size(), 2u);
}

TEST_P(TMotorImportacaoTeste, RespostasDaPlataformaQueFalham) {
  struct TCaso {
    const char* Metodo;
    const char* Caminho;
    int Status;
    QByteArray Corpo;
    QStringList Fim;  // the last memo lines
  };
  const std::vector<TCaso> casos = {
      {"GET",
       "/unidades",
       404,
       R"({"mensagem":"não encontrado"})",
       {QString::fromUtf8("*** ERRO *** 404 - {\"mensagem\":\"não encontrado\"}")}},
      {"GET", "/unidades", 204, "", {"*** ERRO *** 204 - "}},
      {"GET",
       "/unidades",
       200,
       "<html>erro</html>",
       {QString::fromUtf8("*** ERRO *** [SAVE UNIDADES] Não foi possível processar o retorno")}},
      {"GET",
       "/unidades",
       200,
       R"([1,2])",
       {QString::fromUtf8("*** ERRO *** [SAVE UNIDADES] O retorno não é um objeto JSON")}},
      {"GET",
       "/unidades",
       200,
       R"({"registros":{}})",
       {QString::fromUtf8("*** ERRO *** [SAVE UNIDADES] O retorno não possui a lista \"registros\"")}},
      {"PUT",
       "/unidades-confirmation",
       200,
       R"({"mensagem":"ok"})",
       {"Houve um erro ao confirmar ...", "*** ERRO *** [ENVIA REQUEST CONFIRMATION] Houve um erro ao confirmar ..."}},
  };
  for (const TCaso& caso : casos) {
    SCOPED_TRACE(std::string(caso.Metodo) + " " + std::to_string(caso.Status) + " " + caso.Corpo.toStdString());
    FAmb.LimparLinhas();
    FAmb.DefinirResposta(caso.Metodo, caso.Caminho, caso.Status, caso.Corpo);
    const TResultadoRegistro resultado = FAmb.Importador().DoReceiveUnidade();
    EXPECT_EQ(FAmb.Linhas().mid(FAmb.Linhas().size() - caso.Fim.size()), caso.Fim);
    // The outcome carries the failure the memo shows, without the memo's prefix.
    EXPECT_EQ("*** ERRO *** " + resultado.Erro, caso.Fim.last());
    EXPECT_FALSE(resultado.Confirmado);
  }
}

TEST_P(TMotorImportacaoTeste, PlataformaInalcancavel) {
  TUtilIni::doGravaString("ZELPO_ONLINE", "URL_LOCAL", "http://127.0.0.1:1/api");
  FAmb.Importador().DoReceiveUnidade();
  const QStringList linhas = FAmb.Linhas();
  ASSERT_EQ(linhas.size(), 3);
  EXPECT_FALSE(linhas[1].isEmpty());
  EXPECT_EQ(linhas[2], "*** ERRO *** [ENVIA REQUEST] " + linhas[1]);
  EXPECT_TRUE(FAmb.LogRecebidas().contains("StatusCode: 0\r\n"));
}

TEST_P(TMotorImportacaoTeste, SemCallbackDeLog) {
  auto importador = FAmb.NovoImportador();
  EXPECT_FALSE(importador->DoReceiveUnidade().IsFalha());
  EXPECT_EQ(Linhas().size(), 2u);
  EXPECT_EQ(FAmb.Confirmacoes(kConfirmacao).size(), 1);
}

TEST_P(TMotorImportacaoTeste, HashVazioNaoEnviaToken) {
  TUtilIni::doGravaString("ZELPO_ONLINE", "HASH", "");
  FAmb.NovoImportador()->DoReceiveUnidade();
  const QJsonArray gets = FAmb.Sim().Requisicoes("GET", "/api/unidades");
  ASSERT_EQ(gets.size(), 1);
  for (const auto& [nome, valor] : TSimuladorPlataforma::CabecalhosDe(gets[0].toObject()))
    EXPECT_NE(nome.toLower(), "x-token");
}

TEST_P(TMotorImportacaoTeste, ReenvioSemChaveAtualizaEmVezDeDuplicar) {
  // The first confirmation is lost (the platform answers 500), so the platform still has no key for the
  // rows and offers them again with "sistema_codigo" 0.
  FAmb.DefinirResposta("PUT", "/unidades-confirmation", 500, "{}");
  FAmb.Importador().DoReceiveUnidade();
  ASSERT_EQ(Linhas().size(), 2u);

  Unidades(R"([{"uuid":"uni-0001","sistema_codigo":0,"descricao":"Unidade nova","sigla":"UN","status":"ATIVO"},
               {"uuid":"uni-0003","sistema_codigo":0,"descricao":"Caixa","sigla":"CX","status":"ATIVO"}])");
  const auto linhas = Linhas();
  ASSERT_EQ(linhas.size(), 3u);
  EXPECT_EQ(linhas[0].value("uuid").toString(), "uni-0001");
  EXPECT_EQ(linhas[0].value("uni_002").toString(), "Unidade nova");
  EXPECT_EQ(linhas[2].value("uuid").toString(), "uni-0003");
  EXPECT_EQ(FAmb.Confirmacoes(kConfirmacao).last(),
            R"({"registros":[{"uuid":"uni-0001","sistema_codigo":"1"},{"uuid":"uni-0003","sistema_codigo":"3"}]})");
}

TEST_P(TMotorImportacaoTeste, SenhaRecebidaNaoChegaAoLog) {
  // Members the register does not read are ignored; a password among them is masked in the log block.
  Unidades(R"([{"uuid":"a","sistema_codigo":0,"descricao":"U","sigla":"U","status":"ATIVO",
               "senha_local":"c2VncmVkb1NlY3JldG8="}])");
  EXPECT_EQ(Linhas().size(), 1u);
  const QString log = FAmb.LogRecebidas();
  EXPECT_TRUE(log.contains(R"("senha_local":"********")")) << log.toStdString();
  EXPECT_FALSE(log.contains("c2VncmVkb1NlY3JldG8="));
}

// The fetch's block is written while its answer is parsed; a block that cannot be written still fails the
// register before any row is written or confirmed, with the log's own error, also when the answer does not
// parse either.
TEST_P(TMotorImportacaoTeste, BlocoDeLogQueNaoGravaFalhaORegistroAntesDasLinhas) {
  TRelogio::Fixar(QDateTime(QDate(2025, 3, 4), QTime(10, 15)));
  // A folder where the hour's log file would go: the block cannot be appended.
  ASSERT_TRUE(
      QDir().mkpath(TLogTexto::ToPastaLog(QStringLiteral("recebidas")) + QStringLiteral("log_IMPORT_0403202510.txt")));
  for (const QByteArray& resposta :
       {QByteArray(R"({"registros":[{"uuid":"u","sistema_codigo":0,"descricao":"U","sigla":"U","status":"ATIVO"}]})"),
        QByteArray("{\"registros\":[")}) {
    FAmb.DefinirResposta("GET", "/unidades", 200, resposta);
    const TResultadoRegistro resultado = FAmb.Importador().DoReceiveUnidade();
    EXPECT_TRUE(resultado.IsFalha()) << resposta.constData();
    EXPECT_FALSE(resultado.Erro.contains(QString::fromUtf8("Não foi possível processar o retorno")))
        << resultado.Erro.toStdString();
    EXPECT_TRUE(Linhas().empty()) << resposta.constData();
    EXPECT_TRUE(FAmb.Confirmacoes(kConfirmacao).isEmpty()) << resposta.constData();
  }
  TRelogio::Liberar();
}

TEST_P(TMotorImportacaoTeste, ToIdLocalLigaOUuidComoParametro) {
  FAmb.Importador().DoReceiveUnidade();
  EXPECT_EQ(FAmb.Importador().ToIdLocal("unidades", "uni-0002", "uni_001"), 2);
  EXPECT_EQ(FAmb.Importador().ToIdLocal("unidades", "x' OR '1'='1", "uni_001"), 0);
  EXPECT_EQ(FAmb.Importador().ToIdLocal("unidades", "nenhum", "uni_001"), 0);
}

TEST_P(TMotorImportacaoTeste, JsonCredenciais) {
  EXPECT_EQ(FAmb.Importador().ToJsonRequest(), R"({"cnpj":"12345678000199","token":"SEFTSFRFU1RFMTIz","device":")" +
                                                   TUtilSystem::ToNomeComputador() + R"(","carga":"PARCIAL"})");
}

INSTANTIATE_TEST_SUITE_P(Bancos, TMotorImportacaoTeste, testing::ValuesIn(TiposBancoImportacao()),
                         [](const auto& aInfo) { return NomeTipoBanco(aInfo.param); });

}  // namespace

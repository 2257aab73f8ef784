// The engine every sent register runs, on SQLite and PostgreSQL against the simulator: lots and their
// status lines, empty tables, every way an answer can fail (status, not JSON, no list, elements not OK,
// an element without "id_local"), identifiers matched by "id_local", the nested tags of a failed load, the
// request's headers and its log block.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "Conexao.Tipos.h"
#include "Exportacao.Ambiente.h"
#include "Teste.Impressao.h"
#include "Util.Caminhos.h"
#include "Util.System.h"

namespace {

// Each TEST_P below runs once for each database given at the end of the file, with a new
// environment each time. The tests check a send from several sides: the result it returns, the
// rows read back by SQL, the requests the simulator recorded, and the log.
class TMotorExportacaoTeste : public testing::TestWithParam<int> {
 protected:
  TAmbienteExportacao FAmb{GetParam()};

  // The rows are inserted without a uuid, so a value found there later was written by the send or
  // by the test itself.
  void DoCriarUnidades() {
    FAmb.Executar("INSERT INTO unidades (uni_001, uni_002, uni_003, sit_001) VALUES (1, 'Unidade', 'UN', 4)");
    FAmb.Executar("INSERT INTO unidades (uni_001, uni_002, uni_003, sit_001) VALUES (2, 'Quilo', 'KG', 4)");
    FAmb.Executar("INSERT INTO unidades (uni_001, uni_002, uni_003, sit_001) VALUES (3, 'Litro', 'L', 4)");
  }
  // uuid of each unit, by key ("" for none).
  QStringList UuidsUnidades() {
    QStringList uuids;
    // The order by key ties position to row: element 0 is unit 1 and element 2 is unit 3. A NULL
    // uuid turns into an empty string.
    for (const QVariantMap& l : FAmb.Consultar("SELECT uuid FROM unidades ORDER BY uni_001"))
      uuids << l.value("uuid").toString();
    return uuids;
  }
  // Counts NULL only; a row holding an empty string would not be counted.
  int ProdutosSemUuid() { return FAmb.Valor("SELECT COUNT(*) FROM materiais WHERE uuid IS NULL").toInt(); }
  QStringList Erros() {
    QStringList erros;
    for (const auto& caixa : FAmb.FrontEnd().Caixas()) erros << caixa.Tipo + ": " + caixa.Mensagem;
    return erros;
  }
  // Rows per POST to /produtos.
  std::vector<int> LinhasPorLote() {
    // One number for each request, in the order recorded. A body that is not JSON, or has no
    // "registros", counts as 0 rows.
    std::vector<int> linhas;
    for (const QByteArray& corpo : FAmb.Corpos("/produtos"))
      linhas.push_back(int(QJsonDocument::fromJson(corpo).object().value("registros").toArray().size()));
    return linhas;
  }
};

// Linhas holds the rows expected in each lot, so its length is the expected number of lots and its
// sum equals Produtos.
struct TCasoLote {
  int Produtos;
  int Lote;
  std::vector<int> Linhas;
};

TEST_P(TMotorExportacaoTeste, ProdutosEmLotesComALinhaDeSituacaoDeCadaLote) {
  // 250 products in lots of 100 end with a partial lot of 50; exactly 100 must not be followed by
  // an empty lot; 101 leaves a lot of one row. A lot size of 0 is used as 1, so 3 products make 3
  // requests.
  for (const TCasoLote& caso : {TCasoLote{250, 100, {100, 100, 50}}, TCasoLote{100, 100, {100}},
                                TCasoLote{101, 100, {100, 1}}, TCasoLote{3, 0, {1, 1, 1}}}) {
    SCOPED_TRACE(testing::Message() << caso.Produtos << " produtos, lote " << caso.Lote);
    // The four cases share one environment. Without clearing the recorded requests and status
    // lines, the second case would also see the first one's three lots.
    FAmb.Sim().LimparDiario();
    FAmb.FrontEnd().LimparStatus();
    // The checks on Lidos and on missing uuids hold only if exactly this case's products are in
    // the table afterwards, not those of the case before as well.
    FAmb.DoCriarProdutos(caso.Produtos);
    FAmb.DoGravarConfig("QTDE_LOTE", QString::number(caso.Lote));

    const TResultadoRegistro resultado = FAmb.NovoExportador()->DoSendProdutos();

    EXPECT_EQ(LinhasPorLote(), caso.Linhas);
    QStringList status;
    // Lots are numbered from 1 in the status line: the first of three reads "Lote 1 de 3".
    for (size_t i = 1; i <= caso.Linhas.size(); ++i)
      status << QStringLiteral("Enviando Produtos - Lote %1 de %2 ..").arg(i).arg(caso.Linhas.size());
    EXPECT_EQ(FAmb.FrontEnd().StatusLinhas(), status);
    EXPECT_TRUE(Erros().isEmpty()) << Erros().join('\n').toStdString();
    EXPECT_EQ(resultado.Lidos, caso.Produtos);
    EXPECT_EQ(resultado.Gravados, caso.Produtos);
    EXPECT_EQ(ProdutosSemUuid(), 0);
  }
  // A lot size below 1 written by hand is used as 1, and the log says so.
  EXPECT_TRUE(TAmbienteExportacao::LogExportacao().contains("QTDE_LOTE = 0 é menor que 1"));
}

// An empty product table sends nothing and shows no status line, yet is no failure. Units behave
// differently, as the next test shows.
TEST_P(TMotorExportacaoTeste, TabelaVaziaDeProdutosNaoEnviaNada) {
  const TResultadoRegistro resultado = FAmb.NovoExportador()->DoSendProdutos();
  EXPECT_TRUE(FAmb.Sim().Diario().isEmpty());
  EXPECT_TRUE(FAmb.FrontEnd().StatusLinhas().isEmpty());
  EXPECT_TRUE(Erros().isEmpty());
  EXPECT_FALSE(resultado.IsFalha());
}

// Units go out in one request even when there is nothing to send: the body is empty, the
// platform's 200 counts as confirmation, and no row is read.
TEST_P(TMotorExportacaoTeste, TabelaVaziaDeUnidadesEnviaUmaVezSemCorpo) {
  const TResultadoRegistro resultado = FAmb.NovoExportador()->DoSendUnidades();
  const QJsonArray envios = FAmb.Sim().Requisicoes("POST", "/api/unidades");
  ASSERT_EQ(envios.size(), 1);
  EXPECT_TRUE(TSimuladorPlataforma::CorpoDe(envios.at(0).toObject()).isEmpty());
  EXPECT_EQ(envios.at(0).toObject().value("status").toInt(), 200);
  EXPECT_TRUE(Erros().isEmpty());
  EXPECT_TRUE(resultado.Confirmado);
  EXPECT_EQ(resultado.Lidos, 0);
}

struct TCasoResposta {
  const char* Nome;
  int Status;
  const char* Corpo;
  const char* ContentType;
  const char* Erro;      // the box ("" for none)
  const char* Uuids[3];  // each unit's uuid afterwards
};

// Only status 200 counts as accepted, so 201 fails like 500; both carry the send tag alone, while
// a 200 whose content cannot be used adds the write-back tag. Elements are taken in turn and only
// an exact "OK" is written, so "ok" is skipped without an error. A bad element stops the rest: in
// SemIdLocal unit 1 gets u1 but unit 3 stays empty, although its element is valid. "id_local" may
// be text or a number, and "1 OR 1=1" is refused instead of being read as 1.
const TCasoResposta kRespostas[] = {
    {"Status201", 201, "criado", "text/plain", "[SEND UNIDADES] 201 - criado", {"", "", ""}},
    {"Status500",
     500,
     "{\"mensagem\":\"fora do ar\"}",
     "application/json",
     "[SEND UNIDADES] 500 - {\"mensagem\":\"fora do ar\"}",
     {"", "", ""}},
    {"NaoJson",
     200,
     "<html>ok</html>",
     "text/html",
     "[SEND UNIDADES] [SAVE UUID UNIDADES] Não foi possível processar o retorno",
     {"", "", ""}},
    {"NaoObjeto",
     200,
     "[]",
     "application/json",
     "[SEND UNIDADES] [SAVE UUID UNIDADES] O retorno não é um objeto JSON",
     {"", "", ""}},
    {"SemMensagem",
     200,
     "{\"registros\":[]}",
     "application/json",
     "[SEND UNIDADES] [SAVE UUID UNIDADES] O retorno não possui a lista \"mensagem\": nenhum identificador foi gravado",
     {"", "", ""}},
    {"NenhumOK",
     200,
     "{\"mensagem\":[{\"uuid\":\"u1\",\"id_local\":\"1\",\"status\":\"ERRO\"},"
     "{\"uuid\":\"u2\",\"id_local\":\"2\",\"status\":\"ok\"}]}",
     "application/json",
     "",
     {"", "", ""}},
    {"SemIdLocal",
     200,
     "{\"mensagem\":[{\"uuid\":\"u1\",\"id_local\":\"1\",\"status\":\"OK\"},{\"uuid\":\"u2\",\"status\":\"OK\"},"
     "{\"uuid\":\"u3\",\"id_local\":\"3\",\"status\":\"OK\"}]}",
     "application/json",
     "[SEND UNIDADES] [SAVE UUID UNIDADES] Membro \"id_local\" não encontrado",
     {"u1", "", ""}},
    {"PeloIdLocalNaoPelaPosicao",
     200,
     "{\"mensagem\":[{\"uuid\":\"u3\",\"id_local\":\"3\",\"status\":\"OK\"},"
     "{\"uuid\":\"u1\",\"id_local\":1,\"status\":\"OK\"}]}",
     "application/json",
     "",
     {"u1", "", "u3"}},
    {"IdLocalQueNaoENumero",
     200,
     "{\"mensagem\":[{\"uuid\":\"u2\",\"id_local\":\"2\",\"status\":\"OK\"},"
     "{\"uuid\":\"u1\",\"id_local\":\"1 OR 1=1\",\"status\":\"OK\"}]}",
     "application/json",
     "[SEND UNIDADES] [SAVE UUID UNIDADES] \"id_local\" inválido: \"1 OR 1=1\"",
     {"", "u2", ""}},
};

TEST_P(TMotorExportacaoTeste, RespostasDaPlataforma) {
  DoCriarUnidades();
  for (const TCasoResposta& caso : kRespostas) {
    SCOPED_TRACE(caso.Nome);
    // The rows are shared by all the cases, so identifiers written by one case must be wiped
    // before the next.
    FAmb.Executar("UPDATE unidades SET uuid = NULL");
    FAmb.FrontEnd().LimparCaixas();
    FAmb.DefinirResposta("POST", "/unidades", caso.Status, caso.Corpo, caso.ContentType);

    const TResultadoRegistro resultado = FAmb.NovoExportador()->DoSendUnidades();

    // The failure is returned for the migration to show; the engine shows no box itself.
    EXPECT_TRUE(Erros().isEmpty()) << Erros().join('\n').toStdString();
    // For the cases that are not failures the expected text is empty, so this also proves that no
    // error was returned.
    EXPECT_EQ(resultado.Erro, QString::fromUtf8(caso.Erro));
    EXPECT_EQ(UuidsUnidades(), (QStringList{caso.Uuids[0], caso.Uuids[1], caso.Uuids[2]}));
  }
}

// An element the write-back cannot trust ends it, and changes no row: the rows before it take their
// identifiers, every other row keeps the one it had.
struct TCasoUuidIlegivel {
  const char* Nome;
  const char* Uuid;  // the second element's "uuid", as JSON
  // Holds only the part after the tags; the test puts the two tags in front.
  const char* Erro;
};

TEST_P(TMotorExportacaoTeste, UuidIlegivelEncerraAGravacaoSemTocarAsOutrasLinhas) {
  DoCriarUnidades();
  for (const TCasoUuidIlegivel& caso :
       {TCasoUuidIlegivel{"Nulo", "null", "\"uuid\" inválido: null"},
        TCasoUuidIlegivel{"Vazio", "\"\"", "\"uuid\" inválido: \"\""},
        TCasoUuidIlegivel{"Objeto", "{\"id\":\"u2\"}", "\"uuid\" inválido: {\"id\":\"u2\"}"},
        TCasoUuidIlegivel{"Numero", "7", "\"uuid\" inválido: 7"}}) {
    SCOPED_TRACE(caso.Nome);
    // A known old value, unlike NULL, tells a row left alone from one that was overwritten or
    // cleared.
    FAmb.Executar("UPDATE unidades SET uuid = 'antigo'");
    // The unreadable uuid sits between two valid elements, so the test sees both sides: what was
    // written before it and what is no longer written after it.
    FAmb.DefinirResposta("POST", "/unidades", 200,
                         QByteArray("{\"mensagem\":[{\"uuid\":\"u1\",\"id_local\":\"1\",\"status\":\"OK\"},"
                                    "{\"uuid\":") +
                             caso.Uuid +
                             ",\"id_local\":\"2\",\"status\":\"OK\"},"
                             "{\"uuid\":\"u3\",\"id_local\":\"3\",\"status\":\"OK\"}]}");

    const TResultadoRegistro resultado = FAmb.NovoExportador()->DoSendUnidades();

    EXPECT_EQ(resultado.Erro, QStringLiteral("[SEND UNIDADES] [SAVE UUID UNIDADES] ") + QString::fromUtf8(caso.Erro));
    // Unit 3 keeps the old value although its own element was valid, because the write-back had
    // already ended at unit 2.
    EXPECT_EQ(UuidsUnidades(), (QStringList{"u1", "antigo", "antigo"}));
  }
}

// A lot's answer writes only the rows that lot carried: an "id_local" of an earlier lot, or of a row never
// sent (a customer without a name), changes nothing and is logged; an "id_online" that is not a scalar ends
// the write-back.
TEST_P(TMotorExportacaoTeste, RespostaDeUmLoteSoGravaAsLinhasDoLote) {
  FAmb.Executar("INSERT INTO clientes (cli_001, cli_002, sit_001) VALUES (1, 'Ana', 4)");
  FAmb.Executar("INSERT INTO clientes (cli_001, cli_002, sit_001) VALUES (2, 'Bia', 4)");
  // The row without a name is never sent. Its known uuid and id_online show whether an answer can
  // still change it.
  FAmb.Executar("INSERT INTO clientes (cli_001, cli_002, sit_001, uuid, id_online) VALUES (3, NULL, 4, 'antigo', 30)");
  // With one row in each lot, Ana and Bia travel in separate requests.
  FAmb.DoGravarConfig("QTDE_LOTE", "1");
  // The first lot gets the platform's own answer; the second a fixed one naming rows it did not carry.
  FAmb.Sim().AdicionarFalha(QJsonObject{
      {"metodo", "POST"}, {"caminho", "/api/clientes"}, {"tipo", "atraso"}, {"atraso_ms", 1}, {"vezes", 1}});
  // Of the three elements only the last names the row this lot carried: row 1 went in the first
  // lot and row 3 was never sent. Placing the valid one last shows that the other two are passed
  // over without ending the write-back.
  FAmb.DefinirResposta("POST", "/clientes", 200,
                       "{\"mensagem\":[{\"uuid\":\"intruso\",\"id_local\":\"1\",\"id_online\":91,\"status\":\"OK\"},"
                       "{\"uuid\":\"nunca\",\"id_local\":\"3\",\"id_online\":93,\"status\":\"OK\"},"
                       "{\"uuid\":\"u2\",\"id_local\":\"2\",\"id_online\":92,\"status\":\"OK\"}]}");

  const TResultadoRegistro resultado = FAmb.NovoExportador()->DoSendClientes();

  // Elements for rows outside the lot are logged but do not make the send fail.
  EXPECT_TRUE(resultado.Erro.isEmpty()) << resultado.Erro.toStdString();
  // One row for each lot; the two elements passed over are not counted.
  EXPECT_EQ(resultado.Gravados, 2);
  const QString uuid1 = FAmb.Valor("SELECT uuid FROM clientes WHERE cli_001 = 1").toString();
  EXPECT_FALSE(uuid1.isEmpty());
  // The first lot's uuid is made by the simulator and not known here, so the test can only require
  // that there is one and that it is not the fixed answer's.
  EXPECT_NE(uuid1, "intruso");
  EXPECT_EQ(FAmb.Valor("SELECT uuid FROM clientes WHERE cli_001 = 2").toString(), "u2");
  EXPECT_EQ(FAmb.Valor("SELECT id_online FROM clientes WHERE cli_001 = 2").toString(), "92");
  EXPECT_EQ(FAmb.Valor("SELECT uuid FROM clientes WHERE cli_001 = 3").toString(), "antigo");
  EXPECT_EQ(FAmb.Valor("SELECT id_online FROM clientes WHERE cli_001 = 3").toString(), "30");
  const QString log = TAmbienteExportacao::LogExportacao();
  EXPECT_TRUE(log.contains("\"id_local\" 1 não foi enviado neste lote")) << log.toStdString();
  EXPECT_TRUE(log.contains("\"id_local\" 3 não foi enviado neste lote"));
  // The answer's block comes before the notes of its handling, though the next lot was already posted.
  EXPECT_LT(log.indexOf("{\"uuid\":\"intruso\""), log.indexOf("\"id_local\" 1 não foi enviado neste lote"));

  // Puts a known value back, so that the next send can be seen to leave the row alone.
  FAmb.Executar("UPDATE clientes SET uuid = 'antigo' WHERE cli_001 = 2");
  // Removes the answers set above, so that the one defined next is the one in force.
  FAmb.Sim().LimparFalhas();
  FAmb.DefinirResposta("POST", "/clientes", 200,
                       "{\"mensagem\":[{\"uuid\":\"u2\",\"id_local\":\"2\",\"id_online\":{\"x\":1},\"status\":\"OK\"}]}");
  EXPECT_EQ(FAmb.NovoExportador()->DoSendClientes().Erro,
            "[SEND CLIENTES] [SAVE UUID CLIENTES] \"id_online\" inválido: {\"x\":1}");
  // The uuid in that element was readable, but the invalid id_online keeps it from being stored
  // too: an element is written whole or not at all.
  EXPECT_EQ(FAmb.Valor("SELECT uuid FROM clientes WHERE cli_001 = 2").toString(), "antigo");
}

TEST_P(TMotorExportacaoTeste, FalhaNumLoteEncerraOsProdutosEGuardaOsLotesAnteriores) {
  // No lot size is set in this test, so the expected counts rest on lots of 100 being in force.
  // The 250 products would make three lots.
  FAmb.DoCriarProdutos(250);
  // Faults apply in the order they were added: the first lot passes untouched, the second gets a 500.
  FAmb.Sim().AdicionarFalha(QJsonObject{
      {"metodo", "POST"}, {"caminho", "/api/produtos"}, {"tipo", "atraso"}, {"atraso_ms", 1}, {"vezes", 1}});
  FAmb.DefinirResposta("POST", "/produtos", 500, "fora do ar", "text/plain");

  const TResultadoRegistro resultado = FAmb.NovoExportador()->DoSendProdutos();

  // The second lot was posted and refused; the third is never posted, nor announced in the status
  // lines.
  EXPECT_EQ(LinhasPorLote(), (std::vector<int>{100, 100}));
  EXPECT_EQ(resultado.Erro, "[SEND PRODUTOS] 500 - fora do ar");
  EXPECT_EQ(FAmb.FrontEnd().StatusLinhas(),
            (QStringList{"Enviando Produtos - Lote 1 de 3 ..", "Enviando Produtos - Lote 2 de 3 .."}));
  // 250 products less the 100 of the accepted lot leaves 150. The next check adds that those 100
  // are keys 1 to 100, so the lots follow the order of the key.
  EXPECT_EQ(ProdutosSemUuid(), 150);
  EXPECT_EQ(FAmb.Valor("SELECT COUNT(*) FROM materiais WHERE uuid IS NOT NULL AND mat_001 <= 100").toInt(), 100);
  EXPECT_EQ(resultado.Gravados, 100);
}

TEST_P(TMotorExportacaoTeste, SemHashNaoEnviaXToken) {
  DoCriarUnidades();
  // An empty hash must leave the header out altogether, not send it with an empty value.
  FAmb.DoGravarConfig("HASH", "");
  const TResultadoRegistro resultado = FAmb.NovoExportador()->DoSendUnidades();
  const QJsonArray envios = FAmb.Sim().Requisicoes("POST", "/api/unidades");
  ASSERT_EQ(envios.size(), 1);
  QStringList nomes;
  for (const auto& [nome, valor] : TSimuladorPlataforma::CabecalhosDe(envios.at(0).toObject())) nomes << nome;
  EXPECT_FALSE(nomes.contains("X-Token")) << nomes.join(',').toStdString();
  EXPECT_TRUE(nomes.contains("X-Cnpj"));
  // The simulator refuses the request with 401, which is reported like any other status: the
  // number and then the body as received.
  EXPECT_EQ(resultado.Erro, "[SEND UNIDADES] 401 - {\"mensagem\":\"Token não informado\"}");
}

TEST_P(TMotorExportacaoTeste, CabecalhosNaOrdemEBlocoDeLog) {
  DoCriarUnidades();
  FAmb.NovoExportador()->DoSendUnidades();
  const QJsonObject envio = FAmb.Sim().Requisicoes("POST", "/api/unidades").at(0).toObject();
  TCabecalhosHttp cabecalhos = TSimuladorPlataforma::CabecalhosDe(envio);
  cabecalhos.erase(cabecalhos.begin());  // Host
  // Keeps the five headers under test and drops those after them. On a shorter list resize would
  // add empty pairs, and the comparison would then fail.
  cabecalhos.resize(5);
  TCabecalhosHttp esperados = TSimuladorPlataforma::CabecalhosIdentificacao(
      TLojaSimulada::Cnpj, TUtilSystem::ToNomeComputador(), TLojaSimulada::Hash, "COMPLETA");
  esperados.emplace_back("Content-Type", "application/json");
  // Compares order as well as names and values, so a header moved to another place fails the test.
  EXPECT_EQ(cabecalhos, esperados);

  const QString log = TAmbienteExportacao::LogExportacao();
  // Taken from the request the simulator recorded, so the log is compared with what was actually
  // received.
  const QString corpo = QString::fromUtf8(TSimuladorPlataforma::CorpoDe(envio));
  EXPECT_TRUE(log.contains("Ação:        Exportação de Dados\r\nURL:        " + FAmb.Sim().UrlApi() +
                           "/unidades\r\nStatusCode: 200\r\nEnviado:    " + corpo + "\r\nRecebido:   {\"mensagem\":["))
      << log.toStdString();
  // A send that succeeds still has its exception line, with nothing after the label.
  EXPECT_TRUE(log.contains("\r\nException:  \r\n"));
  EXPECT_FALSE(log.contains(TLojaSimulada::Hash));
}

TEST_P(TMotorExportacaoTeste, SenhasEmBrancoNoBlocoDeLog) {
  const QString corpo =
      "{\"registros\":[{\"sistema_codigo\":\"1\",\"login\":\"YW5h\",\"senha\":\"c2VncmVkbzE=\"},"
      "{\"sistema_codigo\":\"2\",\"senha\":\"b3V0cmE=\"}]}";
  QString resposta;
  // Calls the request step directly with a body written here, so no database rows are involved.
  EXPECT_EQ(FAmb.NovoExportador()->DoEnviaRequest("/usuarios", corpo, resposta), 200);
  // The platform must get the body with its passwords unchanged; only the copy written to the log
  // has them blanked.
  EXPECT_EQ(FAmb.Corpos("/usuarios"), QList<QByteArray>{corpo.toUtf8()});
  const QString log = TAmbienteExportacao::LogExportacao();
  // Each "senha" in the list is emptied, not just the first, while "login" and the remaining text
  // stay as sent.
  EXPECT_TRUE(
      log.contains("Enviado:    {\"registros\":[{\"sistema_codigo\":\"1\",\"login\":\"YW5h\",\"senha\":\"\"},"
                   "{\"sistema_codigo\":\"2\",\"senha\":\"\"}]}\r\n"))
      << log.toStdString();
  // Searches the whole log, not only the "Enviado" line, for the values that were sent.
  EXPECT_FALSE(log.contains("c2VncmVkbzE="));
  EXPECT_FALSE(log.contains("b3V0cmE="));
}

// The platform keeps what it was sent before its block is logged: a log folder that cannot be written
// still lets the identifiers be written back, and the send reports the log's failure.
TEST_P(TMotorExportacaoTeste, LogQueNaoSeGravaNaoImpedeAGravacaoDosIdentificadores) {
  DoCriarUnidades();
  const QString pasta = TUtilCaminhos::Juntar(TUtilCaminhos::DiretorioExecutavel(), "Log");
  ASSERT_TRUE(QDir().mkpath(pasta));
  QFile bloqueio(TUtilCaminhos::Juntar(pasta, "enviadas"));  // a file where the folder should be
  // Opening for writing creates the file. It takes the name the log folder needs, so the folder
  // cannot be created.
  ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
  bloqueio.close();

  const TResultadoRegistro resultado = FAmb.NovoExportador()->DoSendUnidades();

  EXPECT_TRUE(resultado.Erro.startsWith("[SEND UNIDADES] [LOG] Não foi possível criar a pasta de log"))
      << resultado.Erro.toStdString();
  // All three units were written back in spite of the log's failure, which is still returned as
  // the error of the send.
  EXPECT_EQ(resultado.Gravados, 3);
  // On a string list this looks for an element equal to "", that is, for a unit left without a
  // uuid.
  EXPECT_FALSE(UuidsUnidades().contains(""));
  EXPECT_TRUE(Erros().isEmpty());
}

struct TCasoCarga {
  const char* Nome;
  const char* Tabela;
  // A pointer to a member function lets one loop run the three sends with the same checks.
  TResultadoRegistro (TMigracaoPratix::*Enviar)();
  const char* Prefixo;
};

// Units and tickets fail inside the JSON export, so their error has three tags. Products are
// loaded by the send itself and lack the export tag.
TEST_P(TMotorExportacaoTeste, TagsAninhadasDeUmaLeituraQueFalha) {
  for (const TCasoCarga& caso :
       {TCasoCarga{"Unidades", "unidades", &TMigracaoPratix::DoSendUnidades,
                   "[SEND UNIDADES] [EXPORT JSON UNIDADES] [LOAD UNIDADES] Erro [EXECUTAR CONSULTA]: "},
        TCasoCarga{"Produtos", "materiais", &TMigracaoPratix::DoSendProdutos,
                   "[SEND PRODUTOS] [LOAD PRODUTOS] Erro [EXECUTAR CONSULTA]: "},
        TCasoCarga{"Ticket", "materiais_ticket", &TMigracaoPratix::DoSendTicket,
                   "[SEND TICKET] [EXPORT JSON TICKET] [LOAD TICKET] Erro [EXECUTAR CONSULTA]: "}}) {
    SCOPED_TRACE(caso.Nome);
    FAmb.FrontEnd().LimparCaixas();
    // Dropping the table makes the load query fail on either database. The tables stay dropped for
    // the cases that follow.
    FAmb.Executar(QStringLiteral("DROP TABLE %1").arg(caso.Tabela));
    auto exportador = FAmb.NovoExportador();
    // The outer parentheses are required, because a call binds tighter than the operator that
    // applies a member pointer.
    const TResultadoRegistro resultado = ((*exportador).*caso.Enviar)();
    EXPECT_TRUE(Erros().isEmpty());
    // Only the start is compared, since the text after it comes from the database and differs
    // between SQLite and PostgreSQL.
    EXPECT_TRUE(resultado.Erro.startsWith(caso.Prefixo)) << resultado.Erro.toStdString();
    EXPECT_TRUE(resultado.IsFalha());
  }
  // Checked once after the loop: none of the three failed loads may have posted anything.
  EXPECT_TRUE(FAmb.Sim().Diario().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Bancos, TMotorExportacaoTeste, testing::Values(tbSQLite, tbPostgreSQL),
                         [](const testing::TestParamInfo<int>& aInfo) {
                           // Googletest needs a unique name for each parameter. A third database
                           // added above would also be called PostgreSQL here, so this choice has
                           // to grow with the list.
                           return aInfo.param == tbSQLite ? std::string("SQLite") : std::string("PostgreSQL");
                         });

// A product whose column cannot be read ends the register with the send tag alone; lots already sent keep
// their identifiers. (SQLite keeps a text in an INTEGER column; a server refuses it before we could.)
TEST(MotorExportacao, ProdutoIlegivelEncerraOsProdutosComATagDeEnvio) {
  TAmbienteExportacao amb(tbSQLite);
  amb.DoCriarProdutos(250);
  // Product 150 falls in the second lot, which holds keys 101 to 200, so the first lot can go out
  // before the value is met.
  amb.Executar("UPDATE materiais SET cat_001 = 'abc' WHERE mat_001 = 150");
  const TResultadoRegistro resultado = amb.NovoExportador()->DoSendProdutos();
  // The bad value is met while the second lot is being prepared, so that lot is not sent, not even
  // with its readable rows.
  EXPECT_EQ(amb.Corpos("/produtos").size(), 1);
  EXPECT_TRUE(amb.FrontEnd().Caixas().empty());
  EXPECT_TRUE(resultado.Erro.startsWith("[SEND PRODUTOS] 'abc' is not a valid integer value"))
      << resultado.Erro.toStdString();
  // The 100 rows of the first lot keep their identifiers although the register ended in failure.
  EXPECT_EQ(amb.Valor("SELECT COUNT(*) FROM materiais WHERE uuid IS NOT NULL").toInt(), 100);
}

}  // namespace

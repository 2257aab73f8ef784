// The platform simulator's own behaviour, over real sockets against the real executable.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <future>

#include "Teste.Assinatura.h"
#include "Teste.Simulador.h"
#include "Util.Assinatura.h"

namespace {

// These values must match the minimal fixture, where this company, device and hash form a paired
// identity that validation answers with 200. Changing them here or in the fixture alone turns
// almost every request below into a 401.
const QString KCnpj = QStringLiteral("12345678000199");
const QString KDevice = QStringLiteral("CAIXA01");
const QString KHash = QStringLiteral("HASHTESTE123");
// Rows of the fixture's units table, numbered in the order the server lists them. Tests compare
// whole lists, so {KUnidade1, KUnidade2} also checks that order.
const QString KUnidade1 = QStringLiteral("a1b2c3d4-0000-4000-8000-000000000001");
const QString KUnidade2 = QStringLiteral("a1b2c3d4-0000-4000-8000-000000000002");

// Gives the headers of the accepted identity, varying only the load type, "PARCIAL" or "COMPLETA"
// where a test sets one. Tests that need a refusal call CabecalhosIdentificacao directly with one
// value changed.
TCabecalhosHttp Identificacao(const QString& aCarga = QString()) {
  return TSimuladorPlataforma::CabecalhosIdentificacao(KCnpj, KDevice, KHash, aCarga);
}

// Takes the headers by value, so the caller's list stays as it was, and appends at the end. The
// journal test compares headers in order and relies on this.
TCabecalhosHttp ComJson(TCabecalhosHttp aCabecalhos) {
  aCabecalhos.emplace_back("Content-Type", "application/json");
  return aCabecalhos;
}

// QJsonObject keeps its keys sorted, so the bytes need not follow the order written in the test.
// Tests that care about exact bytes pass a literal instead.
QByteArray ToJson(const QJsonObject& aObj) {
  return QJsonDocument(aObj).toJson(QJsonDocument::Compact);
}

// A row without a uuid gives an empty string instead of being skipped, so the list is as long as
// the array and a comparison shows the gap.
QStringList Uuids(const QJsonArray& aRegistros) {
  QStringList lista;
  for (const QJsonValue& v : aRegistros) lista << v.toObject().value("uuid").toString();
  return lista;
}

// Entry names as the system's unzip lists them.
QStringList ToEntradasZip(const QByteArray& aZip) {
  QTemporaryDir pasta;
  const QString arquivo = pasta.filePath("a.zip");
  QFile f(arquivo);
  // Failures come back as a single bracketed entry. No expected list contains it, so the caller's
  // comparison fails and prints the reason.
  if (!f.open(QIODevice::WriteOnly) || f.write(aZip) != aZip.size()) return {"<erro de escrita>"};
  // Closing flushes the buffered bytes to disk. Without it unzip, a separate process, could read a
  // short archive.
  f.close();
  QProcess unzip;
  unzip.start("unzip", {"-Z1", arquivo});
  unzip.waitForFinished(30000);
  if (unzip.exitCode() != 0) return {"<unzip falhou: " + QString::fromUtf8(unzip.readAllStandardError()) + ">"};
  // The output ends with a newline, which would otherwise add an empty last name to the list.
  return QString::fromUtf8(unzip.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// An unreadable file and an empty one both give an empty array, so the caller cannot tell them
// apart.
QByteArray Ler(const QString& aArquivo) {
  QFile f(aArquivo);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Polls the journal until the request has been answered or given up (status other than -1).
QJsonObject EsperarResultado(const TSimuladorPlataforma& aSim, const QString& aCaminho) {
  // Up to 200 rounds with 50 ms between them, so about 10 seconds plus the time taken to fetch the
  // journal. The first finished entry for the path wins, so an older request to the same path
  // hides a newer one unless the journal is cleared first.
  for (int i = 0; i < 200; ++i) {
    for (const QJsonValue& v : aSim.Diario()) {
      const QJsonObject e = v.toObject();
      if (e.value("caminho").toString() == aCaminho && e.value("status").toInt() != -1) return e;
    }
    QThread::msleep(50);
  }
  // On time-out the empty object reads as status 0, the same number a dropped request has. A
  // caller expecting 0 must check another field too, such as "falha".
  return {};
}

// GoogleTest builds a new fixture object for each test, so each starts its own simulator from the
// minimal fixture. Confirmed rows, faults and journal entries never carry over from one test to
// the next.
class SimuladorTeste : public ::testing::Test {
 protected:
  TSimuladorPlataforma FSim{TSimuladorPlataforma::FixtureMinima()};
};

// ---------------------------------------------------------------------------------------------------
struct TCasoValidacao {
  // Shown through SCOPED_TRACE, so a failed check names its row in the table.
  const char* Nome;
  QString Cnpj, Device, Hash;
  int Status;
  QString Mensagem;
};

// The refusals all share status 401, so only the message tells which check refused. "CAIXA02" gets
// "não pareado" rather than "não cadastrado": the platform knows the device but it has not been
// paired.
TEST_F(SimuladorTeste, ValidacaoAceitaSoDispositivoPareadoDeEmpresaConhecida) {
  const std::vector<TCasoValidacao> casos = {
      {"pareado", KCnpj, KDevice, KHash, 200, "Empresa validada com sucesso"},
      {"hash errado", KCnpj, KDevice, "OUTROHASH", 401, "Token inválido"},
      {"empresa desconhecida", "11111111000111", KDevice, KHash, 401, "Empresa não encontrada"},
      {"dispositivo desconhecido", KCnpj, "CAIXA99", KHash, 401, "Dispositivo não cadastrado"},
      {"não pareado", KCnpj, "CAIXA02", "HASHNAOPAREADO", 401, "Dispositivo não pareado"},
      {"sem cnpj", "", KDevice, KHash, 401, "Empresa não informada"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Nome);
    const TRespostaHttp r = FSim.Requisitar("GET", "/api/empresa/validacao",
                                            TSimuladorPlataforma::CabecalhosIdentificacao(c.Cnpj, c.Device, c.Hash));
    EXPECT_EQ(r.Status, c.Status);
    EXPECT_EQ(r.Json().value("mensagem").toString(), c.Mensagem);
    if (c.Status == 200) {
      EXPECT_EQ(r.Json().value("carga_agendada").toString(), "SIM");
    }
  }
}

TEST_F(SimuladorTeste, TokenQuebradoComCrLfA76CaracteresEAceito) {
  // A hash long enough for its Base64 to wrap, as the program sends it: CR LF after every 76 characters.
  const QString hash = QString("HASH-LONGO-").repeated(6);
  // The hash has 11 x 6 = 66 bytes, which Base64 turns into 88 characters: one break after 76,
  // with 12 left on the second line.
  FSim.DefinirDispositivo(KCnpj, "CAIXA03", hash, true);
  QByteArray base64 = hash.toUtf8().toBase64();
  // Inserting past the end of a QByteArray pads it first, so with a shorter hash the test would
  // send something other than a wrapped token.
  ASSERT_GT(base64.size(), 76);
  base64.insert(76, "\r\n");
  // The headers are written out by hand so that X-Token carries exactly the wrapped bytes prepared
  // above.
  const TRespostaHttp r = FSim.Requisitar("GET", "/api/empresa/validacao",
                                          {{"X-Token", base64}, {"X-Device", "CAIXA03"}, {"X-Cnpj", KCnpj.toUtf8()}});
  EXPECT_EQ(r.Status, 200) << r.Corpo.constData();
  const QJsonArray diario = FSim.Requisicoes("GET", "/api/empresa/validacao");
  ASSERT_EQ(diario.size(), 1);
  // Index 0 is the Host header, so index 1 is X-Token, the first one sent. Comparing with the
  // wrapped value shows that the journal keeps the line break too.
  EXPECT_EQ(TSimuladorPlataforma::CabecalhosDe(diario.at(0).toObject()).at(1).second, base64);
}

// Follows a device from registration to use: 201 on adding it, 401 while unpaired, 202 on pairing,
// then 200. These two device paths are called without identification headers, since a new device
// has no accepted token yet.
TEST_F(SimuladorTeste, CadastroEmiteHashEPareamentoOAtiva) {
  const QByteArray corpo = ToJson({{"cnpj", KCnpj}, {"device", "CAIXA09"}, {"tipo", "COMPUTADOR"}});
  const TRespostaHttp cadastro = FSim.Requisitar("POST", "/api/dispositivos/add", ComJson({}), corpo);
  ASSERT_EQ(cadastro.Status, 201);
  // The hash is read from the simulator's own state, because the answer to the registration does
  // not carry it.
  const QString hash = FSim.HashDispositivo(KCnpj, "CAIXA09");
  ASSERT_FALSE(hash.isEmpty());
  EXPECT_LE(hash.size(), 20);
  EXPECT_FALSE(cadastro.Corpo.contains(hash.toUtf8())) << "the hash is shown on the platform, not answered";

  EXPECT_EQ(FSim.Requisitar("POST", "/api/dispositivos/add", ComJson({}), corpo).Status, 406) << "duplicate";
  // An unknown company gets the same 406 as a duplicate device, so the body has to be checked to
  // tell the two apart.
  const TRespostaHttp outraEmpresa =
      FSim.Requisitar("POST", "/api/dispositivos/add", ComJson({}),
                      ToJson({{"cnpj", "11111111000111"}, {"device", "CAIXA09"}, {"tipo", "COMPUTADOR"}}));
  EXPECT_EQ(outraEmpresa.Status, 406);
  EXPECT_EQ(outraEmpresa.Corpo, QString("Empresa não encontrada").toUtf8());

  // Called before and after pairing with identical headers, so a change in the answer can only
  // come from the server's state.
  const auto validar = [&] {
    return FSim.Requisitar("GET", "/api/empresa/validacao",
                           TSimuladorPlataforma::CabecalhosIdentificacao(KCnpj, "CAIXA09", hash));
  };
  EXPECT_EQ(validar().Status, 401) << "registered but not paired yet";

  // The token is the Base64 of the hash, as in the X-Token header. An empty hash gives an empty
  // token and 401, while a good hash with an unknown device gives 404.
  const auto parear = [&](const QString& aDevice, const QString& aHash) {
    return FSim.Requisitar(
        "POST", "/api/dispositivos/pareamento", ComJson({}),
        ToJson({{"cnpj", KCnpj}, {"token", QString::fromLatin1(aHash.toUtf8().toBase64())}, {"device", aDevice}}));
  };
  EXPECT_EQ(parear("CAIXA09", "").Status, 401);
  EXPECT_EQ(parear("CAIXA77", hash).Status, 404);
  EXPECT_EQ(parear("CAIXA09", hash).Status, 202);
  EXPECT_EQ(validar().Status, 200);
}

TEST_F(SimuladorTeste, ConfirmacaoTiraLinhasDaFilaEGuardaACodigoLocal) {
  const TRespostaHttp antes = FSim.Requisitar("GET", "/api/unidades", Identificacao("PARCIAL"));
  ASSERT_EQ(antes.Status, 200);
  EXPECT_EQ(Uuids(antes.Json().value("registros").toArray()), QStringList({KUnidade1, KUnidade2}));

  // One uuid exists and one does not. The unknown one does not fail the request: the answer is
  // still 202, counts 1 confirmed and lists the other under "desconhecidos".
  const QByteArray confirmacao =
      ToJson({{"registros", QJsonArray{QJsonObject{{"uuid", KUnidade1}, {"sistema_codigo", "12"}},
                                       QJsonObject{{"uuid", "nao-existe"}, {"sistema_codigo", "3"}}}}});
  const TRespostaHttp r = FSim.Requisitar("PUT", "/api/unidades-confirmation", ComJson(Identificacao()), confirmacao);
  ASSERT_EQ(r.Status, 202);
  EXPECT_EQ(r.Json().value("confirmados").toInt(), 1);
  EXPECT_EQ(r.Json().value("desconhecidos").toArray(), QJsonArray({"nao-existe"}));

  const TRespostaHttp depois = FSim.Requisitar("GET", "/api/unidades", Identificacao("PARCIAL"));
  EXPECT_EQ(Uuids(depois.Json().value("registros").toArray()), QStringList({KUnidade2}));

  // The confirmed key stays with the row, of the kind the row had (text here, a number for the tabs).
  FSim.MarcarAlterados("unidades", {KUnidade1});
  const QJsonArray pendentes =
      FSim.Requisitar("GET", "/api/unidades", Identificacao("PARCIAL")).Json().value("registros").toArray();
  // Both rows are pending again: KUnidade2 was never confirmed and KUnidade1 has just been marked
  // as changed. The size check also guards the at(0) below.
  ASSERT_EQ(pendentes.size(), 2);
  EXPECT_EQ(pendentes.at(0).toObject().value("sistema_codigo"), QJsonValue("12"));

  // The code goes out as the text "5" and is expected back as the number 5. QJsonValue compares
  // the type as well, so a stored "5" would fail. The rows live in "comandas-catraca" but are
  // confirmed under "comandas"; the path built from the table's own name gives 404.
  const TRespostaHttp comandas = FSim.Requisitar(
      "PUT", "/api/comandas-confirmation", ComJson(Identificacao()),
      ToJson({{"registros",
               QJsonArray{QJsonObject{{"uuid", "c0ma0000-0000-4000-8000-000000000001"}, {"sistema_codigo", "5"}}}}}));
  EXPECT_EQ(comandas.Status, 202);
  EXPECT_EQ(FSim.Registros("comandas-catraca").at(0).toObject().value("sistema_codigo"), QJsonValue(5));
  EXPECT_EQ(FSim.Requisitar("PUT", "/api/comandas-catraca-confirmation", ComJson(Identificacao()), "{}").Status, 404);

  FSim.Reset();
  EXPECT_EQ(FSim.Registros("unidades").at(0).toObject().value("pendente"), QJsonValue(true));
  EXPECT_TRUE(FSim.Diario().isEmpty());
}

// The bodies are well formed and only the hash is wrong, so each 401 comes from the identification
// check. A new path that needs identification belongs in this list.
TEST_F(SimuladorTeste, CaminhosDeRegistroExigemIdentificacao) {
  const auto semToken = TSimuladorPlataforma::CabecalhosIdentificacao(KCnpj, KDevice, "ERRADO", "PARCIAL");
  EXPECT_EQ(FSim.Requisitar("GET", "/api/unidades", semToken).Status, 401);
  EXPECT_EQ(FSim.Requisitar("PUT", "/api/unidades-confirmation", semToken, "{\"registros\":[]}").Status, 401);
  EXPECT_EQ(FSim.Requisitar("POST", "/api/clientes", semToken, "{\"registros\":[]}").Status, 401);
  EXPECT_EQ(FSim.Requisitar("GET", "/api/produtos-imagens", semToken).Status, 401);
  EXPECT_EQ(FSim.Requisitar("PUT", "/api/carga/alterar-status", semToken, "{\"agendamento\":\"NAO\"}").Status, 401);
}

// The fixture starts with "SIM", as the validation test shows, so reading "NAO" afterwards proves
// that the request changed the stored state.
TEST_F(SimuladorTeste, FinalizarCargaDesligaOAgendamento) {
  const TRespostaHttp r = FSim.Requisitar("PUT", "/api/carga/alterar-status", ComJson(Identificacao("COMPLETA")),
                                          "{\"agendamento\":\"NAO\"}");
  EXPECT_EQ(r.Status, 202);
  const TRespostaHttp validacao = FSim.Requisitar("GET", "/api/empresa/validacao", Identificacao());
  EXPECT_EQ(validacao.Json().value("carga_agendada").toString(), "NAO");
}

TEST_F(SimuladorTeste, EnvioDeRegistrosDevolveUuidPorLinha) {
  const QByteArray corpo = ToJson({{"registros", QJsonArray{QJsonObject{{"sistema_codigo", "5"}, {"nome", "Ana"}},
                                                            QJsonObject{{"sistema_codigo", "6"}, {"nome", "Bia"}}}}});
  const TRespostaHttp r = FSim.Requisitar("POST", "/api/clientes", ComJson(Identificacao("COMPLETA")), corpo);
  ASSERT_EQ(r.Status, 200);
  // Here "mensagem" is an array with one result for each row sent, while validation uses the same
  // key for a plain text.
  const QJsonArray mensagem = r.Json().value("mensagem").toArray();
  ASSERT_EQ(mensagem.size(), 2);
  const QJsonObject primeiro = mensagem.at(0).toObject();
  // "id_local" returns the row's own "sistema_codigo", still as text. This lets the sender match
  // each new uuid to its local row.
  EXPECT_EQ(primeiro.value("id_local"), QJsonValue("5"));
  EXPECT_EQ(primeiro.value("status"), QJsonValue("OK"));
  EXPECT_FALSE(primeiro.value("uuid").toString().isEmpty());
  EXPECT_TRUE(primeiro.value("id_online").isDouble());
  EXPECT_EQ(FSim.Enviados("clientes").size(), 2);

  // A table without rows is posted without a body.
  const TRespostaHttp vazio = FSim.Requisitar("POST", "/api/mesas", Identificacao("COMPLETA"));
  EXPECT_EQ(vazio.Status, 200);
  EXPECT_EQ(vazio.Json().value("mensagem").toArray(), QJsonArray());
}

TEST_F(SimuladorTeste, DiarioGuardaCabecalhosNaOrdemECorpoByteAByte) {
  // The escaped slash, the accented letters and the space after the last brace would not all
  // survive parsing and writing the JSON again. Only a body kept as raw bytes compares equal.
  const QByteArray corpo = "{\"registros\":[{\"uuid\":\"a1b2\",\"sistema_codigo\":\"1\",\"obs\":\"ação \\/ é\"}]} ";
  const TCabecalhosHttp cabecalhos = ComJson(Identificacao());
  FSim.Requisitar("PUT", "/api/observacoes-confirmation", cabecalhos, corpo);
  const QJsonArray entradas = FSim.Requisicoes("PUT", "/api/observacoes-confirmation");
  ASSERT_EQ(entradas.size(), 1);
  const QJsonObject e = entradas.at(0).toObject();
  EXPECT_EQ(TSimuladorPlataforma::CorpoDe(e), corpo);
  TCabecalhosHttp recebidos = TSimuladorPlataforma::CabecalhosDe(e);
  ASSERT_GE(recebidos.size(), 5u);
  recebidos.erase(recebidos.begin());  // Host
  // Cuts off whatever the HTTP client added after the headers sent here. The comparison then
  // covers order and content of those sent, and an extra header between them would still fail.
  recebidos.resize(cabecalhos.size());
  EXPECT_EQ(recebidos, cabecalhos);
  EXPECT_EQ(e.value("status").toInt(), 202);

  FSim.LimparDiario();
  EXPECT_TRUE(FSim.Diario().isEmpty());
}

// ---------------------------------------------------------------------------------------------------
// Bytes sent as they are over a fresh connection; what came back until the server closed it.
QByteArray ToRespostaBruta(quint16 aPorta, const QByteArray& aPedido) {
  // A plain socket is used because these requests are malformed on purpose, with no Host header
  // and sizes that do not match their bodies.
  QTcpSocket socket;
  socket.connectToHost(QStringLiteral("127.0.0.1"), aPorta);
  // The marker does not begin with "HTTP/1.1", so a failed connection fails the caller's prefix
  // check instead of passing as an answer.
  if (!socket.waitForConnected(10000)) return "<sem conexão>";
  socket.write(aPedido);
  socket.waitForBytesWritten(10000);
  QByteArray resposta;
  while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(10000)) resposta += socket.readAll();
  // The loop stops when the server closes or after 10 seconds of silence. Bytes that arrived
  // together with the close are still in the buffer, and this last read collects them.
  return resposta + socket.readAll();
}

struct TCasoPedidoHostil {
  // Also becomes the suffix of the test's name, so it must be unique and use only ASCII letters,
  // digits and underscores, as GoogleTest requires.
  const char* Nome;
  QByteArray Pedido;
  QByteArray Status;  // the answer's status line
};

class PedidoHostilTeste : public ::testing::TestWithParam<TCasoPedidoHostil> {};

// A body size near 2^63 once passed the size check by overflowing the sum, and the simulator died
// trying to reserve the memory. Each is refused, and the simulator keeps answering.
TEST_P(PedidoHostilTeste, RecusadoSemDerrubarOSimulador) {
  // Each case gets its own simulator, so one that dies is tied to the request that caused it and
  // does not fail the cases after it.
  TSimuladorPlataforma sim(TSimuladorPlataforma::FixtureMinima());
  EXPECT_TRUE(ToRespostaBruta(sim.Porta(), GetParam().Pedido).startsWith(GetParam().Status));
  // A normal request on a new connection shows that the process survived, which the refusal alone
  // would not prove.
  EXPECT_EQ(sim.Requisitar("GET", "/api/empresa/validacao", Identificacao()).Status, 200);
}

// The expected status separates two kinds of bad size. 7fffffffffffffff is 2^63 - 1, which still
// fits a signed 64-bit number but is over the limit: 413. A number that needs more than 64 bits
// cannot be read at all: 400. In the first case a 1-byte chunk comes before the huge one, so the
// running total would be 1 + (2^63 - 1) = 2^63, just past the signed range.
INSTANTIATE_TEST_SUITE_P(
    Simulador, PedidoHostilTeste,
    ::testing::Values(
        TCasoPedidoHostil{"ChunkQuaseDoisElevadoA63",
                          "POST /api/x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n1\r\na\r\n7fffffffffffffff\r\nb\r\n",
                          "HTTP/1.1 413 "},
        TCasoPedidoHostil{"ChunkAcimaDe64Bits",
                          "POST /api/x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n1ffffffffffffffff\r\nb\r\n",
                          "HTTP/1.1 400 "},
        TCasoPedidoHostil{"ContentLengthAcimaDe64Bits",
                          "POST /api/x HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\nab", "HTTP/1.1 400 "},
        TCasoPedidoHostil{"ContentLengthAcimaDoLimite",
                          "POST /api/x HTTP/1.1\r\nContent-Length: 9223372036854775807\r\n\r\nab",
                          "HTTP/1.1 413 "}),
    [](const auto& aInfo) { return std::string(aInfo.param.Nome); });

// ---------------------------------------------------------------------------------------------------
struct TCasoFalha {
  const char* Nome;
  QJsonObject Falha;
  // Zero means that no HTTP answer arrived, as when the connection drops.
  int Status;
  // Kept apart from the status because a truncated answer has a good status line, 200, but a body
  // that stops early.
  bool Completa;
  QByteArray Corpo;  // expected body when not empty
};

TEST_F(SimuladorTeste, PlanoDeFalhasAplicaUmaVezOuSempre) {
  const QString caminho = "/api/empresa/validacao";
  const std::vector<TCasoFalha> casos = {
      {"status", {{"tipo", "status"}, {"status", 503}, {"corpo", "fora do ar"}}, 503, true, "fora do ar"},
      {"nao json", {{"tipo", "nao_json"}}, 200, true, "<html><body><h1>Erro interno</h1></body></html>"},
      {"queda", {{"tipo", "queda"}}, 0, false, {}},
      {"truncado", {{"tipo", "truncado"}}, 200, false, {}},
      {"atraso curto", {{"tipo", "atraso"}, {"atraso_ms", 100}}, 200, true, {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Nome);
    // The table row is const, so a copy receives the method and path that select the request to
    // spoil.
    QJsonObject falha = c.Falha;
    falha.insert("metodo", "GET");
    falha.insert("caminho", caminho);
    // The fault has no "vezes", so it is used up by the first matching request. That keeps one
    // case from spilling into the next.
    FSim.AdicionarFalha(falha);
    const TRespostaHttp r = FSim.Requisitar("GET", caminho, Identificacao());
    EXPECT_EQ(r.Status, c.Status);
    EXPECT_EQ(r.Completa, c.Completa) << r.Erro.toStdString();
    if (!c.Corpo.isEmpty()) {
      EXPECT_EQ(r.Corpo, c.Corpo);
    }
    if (c.Status == 0) {
      EXPECT_TRUE(r.Corpo.isEmpty());
    }
    // Once only: the next request is answered normally.
    EXPECT_EQ(FSim.Requisitar("GET", caminho, Identificacao()).Status, 200);
  }

  // "vezes" 0 keeps the fault active until LimparFalhas, and "*" matches any method. With no
  // "tipo", the fault answers with the given status.
  FSim.AdicionarFalha({{"metodo", "*"}, {"caminho", "/api/mesas"}, {"status", 500}, {"vezes", 0}});
  for (int i = 0; i < 3; ++i) EXPECT_EQ(FSim.Requisitar("GET", "/api/mesas", Identificacao("PARCIAL")).Status, 500);
  FSim.LimparFalhas();
  EXPECT_EQ(FSim.Requisitar("GET", "/api/mesas", Identificacao("PARCIAL")).Status, 200);
}

TEST_F(SimuladorTeste, ServidorQueNuncaRespondeContinuaAtendendoOutros) {
  // Held by pointer so that the test can stop the server halfway through, which the fixture's FSim
  // does not allow.
  auto sim = std::make_unique<TSimuladorPlataforma>(TSimuladorPlataforma::FixtureMinima());
  // The delay is ten minutes against a client time-out of 300 ms, so the client is certain to give
  // up first.
  sim->AdicionarFalha({{"caminho", "/api/unidades"}, {"tipo", "atraso"}, {"atraso_ms", 600000}});

  // A client with a short time-out gives up; the request is then dropped, never handled.
  const TRespostaHttp desistiu = sim->Requisitar("GET", "/api/unidades", Identificacao("PARCIAL"), {}, 300);
  EXPECT_EQ(desistiu.Status, 0);
  const QJsonObject entrada = EsperarResultado(*sim, "/api/unidades");
  EXPECT_EQ(entrada.value("status").toInt(), 0);
  // Needed besides the status check: a time-out in EsperarResultado would also read as 0, but it
  // has no "falha" text.
  EXPECT_TRUE(entrada.value("falha").toString().startsWith("atraso"));

  // While one request hangs, others are answered; stopping the server ends the hung one.
  sim->AdicionarFalha({{"caminho", "/api/unidades"}, {"tipo", "atraso"}, {"atraso_ms", 600000}});
  // Removes the abandoned request from the journal. Otherwise EsperarRequisicao could return at
  // once because of it, and the count of 1 below would be wrong.
  sim->LimparDiario();
  // The task gets a plain pointer because the unique_ptr cannot be copied, and reset() empties it
  // while the thread is still running.
  const TSimuladorPlataforma* s = sim.get();
  auto pendurada = std::async(
      std::launch::async, [s] { return s->Requisitar("GET", "/api/unidades", Identificacao("PARCIAL"), {}, 120000); });
  // Makes sure the server already has the hung request before the next one is sent. Without the
  // wait, the two might not overlap and the test would prove nothing.
  ASSERT_TRUE(sim->EsperarRequisicao("GET", "/api/unidades"));
  ASSERT_EQ(sim->Requisicoes("GET", "/api/unidades").size(), 1);
  EXPECT_EQ(sim->Requisitar("GET", "/api/empresa/validacao", Identificacao()).Status, 200);
  // Destroys the simulator while the request is still open. get() below then returns soon with
  // status 0 instead of waiting out the client's 120 seconds.
  sim.reset();
  EXPECT_EQ(pendurada.get().Status, 0);
}

// A test holds a request with a delay that never runs out and lets it go when it is ready.
TEST_F(SimuladorTeste, AtrasoLiberadoSegueNaHora) {
  FSim.AdicionarFalha({{"caminho", "/api/unidades"}, {"tipo", "atraso"}, {"atraso_ms", 600000}});
  const TSimuladorPlataforma* s = &FSim;
  auto segura = std::async(std::launch::async,
                           [s] { return s->Requisitar("GET", "/api/unidades", Identificacao("PARCIAL"), {}, 120000); });
  // The request must have reached the server before the delays are released. A release that came
  // first would find nothing to free.
  ASSERT_TRUE(FSim.EsperarRequisicao("GET", "/api/unidades"));
  EXPECT_EQ(FSim.Requisicoes("GET", "/api/unidades").at(0).toObject().value("status").toInt(), -1);  // still held
  FSim.LiberarAtrasos();
  // Ten seconds is far below both the 600-second delay and the client's 120-second time-out, so
  // being ready in time can only come from the release.
  ASSERT_EQ(segura.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  const TRespostaHttp r = segura.get();
  EXPECT_EQ(r.Status, 200);
  EXPECT_EQ(Uuids(r.Json().value("registros").toArray()), QStringList({KUnidade1, KUnidade2}));
  // The entry is polled because the answer may reach the client before the journal records its
  // status.
  EXPECT_EQ(EsperarResultado(FSim, "/api/unidades").value("falha").toString(), "atraso");
}

// ---------------------------------------------------------------------------------------------------
TEST_F(SimuladorTeste, ArquivoDeImagensIdaEVolta) {
  // This download is kept until the end of the test, where the same bytes are sent back as the
  // store's upload.
  const TRespostaHttp zip = FSim.Requisitar(
      "GET", "/api/produtos-imagens", TSimuladorPlataforma::CabecalhosIdentificacao(KCnpj, KDevice, KHash, "PARCIAL"));
  ASSERT_EQ(zip.Status, 200);
  EXPECT_EQ(zip.Cabecalho("Content-Type"), "application/zip");
  EXPECT_EQ(ToEntradasZip(zip.Corpo), QStringList({"123.jpg", "456_sem_imagem.jpg"}));

  // Images are confirmed by product code: "123" covers 123.jpg and "456" covers
  // 456_sem_imagem.jpg. With both confirmed nothing is pending, and the next download gives 404
  // instead of an empty archive.
  const TRespostaHttp confirmacao =
      FSim.Requisitar("PUT", "/api/produtos-imagens-confirmation", ComJson(Identificacao()),
                      "{\"registros\":[{\"codigo\":\"123\"},{\"codigo\":\"456\"}]}");
  EXPECT_EQ(confirmacao.Status, 202);
  EXPECT_EQ(FSim.Requisitar("GET", "/api/produtos-imagens", Identificacao("PARCIAL")).Status, 404);

  // A hostile archive set by the test is served as it is.
  FSim.DefinirArquivoImagens({{"../evil.jpg", "x"}, {"ok.jpg", "y"}});
  const TRespostaHttp hostil = FSim.Requisitar("GET", "/api/produtos-imagens", Identificacao("PARCIAL"));
  ASSERT_EQ(hostil.Status, 200);
  EXPECT_EQ(ToEntradasZip(hostil.Corpo), QStringList({"../evil.jpg", "ok.jpg"}));

  // The store's upload: one multipart file part named "imagens".
  const QByteArray limite = "----limite123";
  // In the body the boundary takes two more dashes in front, and the closing one two more at the
  // end: "----limite123" becomes "------limite123" and "------limite123--". The line break before
  // the closing delimiter belongs to the delimiter, so the stored file must equal zip.Corpo with
  // nothing added.
  QByteArray corpo = "--" + limite +
                     "\r\nContent-Disposition: form-data; name=\"imagens\"; filename=\"imagens.zip\"\r\n"
                     "Content-Type: multipart/form-data\r\n\r\n" +
                     zip.Corpo + "\r\n--" + limite + "--\r\n";
  TCabecalhosHttp cabecalhos = Identificacao("COMPLETA");
  cabecalhos.emplace_back("Content-Type", "multipart/form-data; boundary=" + limite);
  EXPECT_EQ(FSim.Requisitar("POST", "/api/produtos-imagens", cabecalhos, corpo).Status, 200);
  const QJsonArray uploads = FSim.Uploads();
  ASSERT_EQ(uploads.size(), 1);
  EXPECT_EQ(uploads.at(0).toObject().value("entradas").toArray(), QJsonArray({"123.jpg", "456_sem_imagem.jpg"}));
  EXPECT_EQ(FSim.Upload(0), zip.Corpo);
}

TEST_F(SimuladorTeste, DownloadDaAtualizacao) {
  // The expected bytes are read straight from the fixture folder, so the download is compared with
  // a source that did not pass through the server.
  QFile arquivo(TSimuladorPlataforma::FixtureMinima() + "/atualizacao/MonitorZELPO.exe");
  ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
  const QByteArray esperado = arquivo.readAll();
  const QString base = "/atualizacao/global/download.php?file=";

  const TRespostaHttp r = FSim.Requisitar("GET", base + "MonitorZELPO.exe");
  EXPECT_EQ(r.Status, 200);
  EXPECT_EQ(r.Corpo, esperado);
  const QByteArray sha = QCryptographicHash::hash(esperado, QCryptographicHash::Sha256).toHex();
  // Only the start is compared, which leaves room for text after the digest, such as a file name.
  EXPECT_TRUE(FSim.Requisitar("GET", base + "MonitorZELPO.exe.sha256").Corpo.startsWith(sha));
  // "%2F" decodes to a slash, so this asks for ../plataforma.json, outside the folder of updates.
  // The 400 shows that the name itself is refused; a missing file gives 404.
  EXPECT_EQ(FSim.Requisitar("GET", base + "..%2Fplataforma.json").Status, 400);

  FSim.RemoverAtualizacao("MonitorZELPO.exe");
  EXPECT_EQ(FSim.Requisitar("GET", base + "MonitorZELPO.exe").Status, 404);
  FSim.DefinirAtualizacao("MonitorZELPO.exe", "nova versao");
  EXPECT_EQ(FSim.Requisitar("GET", base + "MonitorZELPO.exe").Corpo, "nova versao");
}

// The update server signs each download with the key it is given; without one it publishes no signature.
TEST_F(SimuladorTeste, AssinaturaDaAtualizacao) {
  const QString base = "/atualizacao/global/download.php?file=";
  // The file is offered before any key is set, so the 404 below is due to the missing key and not
  // to a missing file.
  FSim.DefinirAtualizacao("MonitorZELPO", "versao 2");
  EXPECT_EQ(FSim.Requisitar("GET", base + "MonitorZELPO.sig").Status, 404);

  const TChaveTeste chave = TChaveTeste::Gerar();
  // Only the private key is handed over. The returned public key must equal the test's own, which
  // shows that the server derived the matching pair.
  EXPECT_EQ(FSim.DefinirChaveAssinatura(chave.PemPrivada), chave.PublicaBase64());
  const TRespostaHttp assinatura = FSim.Requisitar("GET", base + "MonitorZELPO.sig");
  EXPECT_EQ(assinatura.Status, 200);
  // Comparing bytes works because the same key and content always give the same signature. The
  // next check runs the verifier as well, so both sides agree on the format.
  EXPECT_EQ(assinatura.Corpo, chave.Assinar("versao 2"));
  EXPECT_TRUE(TUtilAssinatura::IsAssinaturaValida("versao 2", assinatura.Corpo, chave.Publica));
  EXPECT_EQ(FSim.Requisitar("GET", base + "Outro.sig").Status, 404);  // signs only files it offers

  // A signature file of its own is served as it is (a test's bad signature).
  FSim.DefinirAtualizacao("MonitorZELPO.sig", "ruim");
  EXPECT_EQ(FSim.Requisitar("GET", base + "MonitorZELPO.sig").Corpo, "ruim");
  // Removing the stored file brings the computed signature back, which the 200 at the end of the
  // fault check below depends on.
  FSim.RemoverAtualizacao("MonitorZELPO.sig");

  // A fault can aim at one file through the query.
  FSim.AdicionarFalha({{"caminho", "/atualizacao/global/download.php"}, {"consulta", "file=MonitorZELPO.sig"},
                       {"status", 503}});
  // Same path but another query, so the fault neither applies nor is used up. The first .sig
  // request then takes it, and the second is answered normally.
  EXPECT_EQ(FSim.Requisitar("GET", base + "MonitorZELPO").Status, 200);
  EXPECT_EQ(FSim.Requisitar("GET", base + "MonitorZELPO.sig").Status, 503);
  EXPECT_EQ(FSim.Requisitar("GET", base + "MonitorZELPO.sig").Status, 200);

  EXPECT_THROW(FSim.DefinirChaveAssinatura("não é PEM"), std::runtime_error);
  FSim.RemoverChaveAssinatura();
  EXPECT_EQ(FSim.Requisitar("GET", base + "MonitorZELPO.sig").Status, 404);
}

// A key given on the command line is part of how the process was started, so Reset, which undoes
// the changes made by a test, must leave it in place.
TEST(SimuladorAssinatura, ChaveDaLinhaDeComandoSobreviveAoReset) {
  const TChaveTeste chave = TChaveTeste::Gerar();
  QTemporaryDir pasta;
  QFile pem(pasta.filePath("chave.pem"));
  ASSERT_TRUE(pem.open(QIODevice::WriteOnly));
  pem.write(chave.PemPrivada);
  // The simulator reads the key from disk in its own process, so the file must be flushed and
  // closed before it starts.
  pem.close();
  TSimuladorPlataforma sim(TSimuladorPlataforma::TOpcoes{
      TSimuladorPlataforma::FixtureMinima(), false, {"--chave-assinatura", pem.fileName()}});
  sim.Reset();
  const TRespostaHttp r = sim.Requisitar("GET", "/atualizacao/global/download.php?file=MonitorZELPO.exe.sig");
  EXPECT_EQ(r.Status, 200);
  // The signature is made on request from the fixture's file, so it is verified against that
  // file's bytes and the public half of the generated key.
  EXPECT_TRUE(TUtilAssinatura::IsAssinaturaValida(Ler(TSimuladorPlataforma::FixtureMinima() +
                                                      "/atualizacao/MonitorZELPO.exe"),
                                                  r.Corpo, chave.Publica));
}

TEST(SimuladorTls, AtendeEmHttpsComCertificadoAutoassinado) {
  // The second option turns on HTTPS; the other tests leave it off and use plain HTTP.
  TSimuladorPlataforma sim(TSimuladorPlataforma::TOpcoes{TSimuladorPlataforma::FixtureMinima(), true, {}});
  EXPECT_TRUE(sim.Url().startsWith("https://127.0.0.1:"));
  // The client trusts only the generated certificate and checks the host name against it.
  const TRespostaHttp r = sim.Requisitar("GET", "/api/empresa/validacao", Identificacao());
  EXPECT_EQ(r.Status, 200) << r.Erro.toStdString();
  EXPECT_EQ(r.Json().value("carga_agendada").toString(), "SIM");
}

}  // namespace

namespace {

// Builds a minimal broken fixture: plataforma.json names the catalogue folder "c", and the
// mesas.json inside it has a row with no uuid. The simulator must refuse to start, since
// confirmations find rows by uuid.
TEST(SimuladorFixtures, FixtureInvalidaImpedeAPartidaComMotivo) {
  QTemporaryDir pasta;
  QFile plataforma(pasta.filePath("plataforma.json"));
  ASSERT_TRUE(plataforma.open(QIODevice::WriteOnly));
  plataforma.write(R"({"empresas":[{"cnpj":"1","catalogo":"c"}]})");
  plataforma.close();
  ASSERT_TRUE(QDir(pasta.path()).mkpath("c"));
  QFile registro(pasta.filePath("c/mesas.json"));
  ASSERT_TRUE(registro.open(QIODevice::WriteOnly));
  registro.write(R"({"registros":[{"sistema_codigo":0,"descricao":"sem uuid"}]})");
  registro.close();
  try {
    TSimuladorPlataforma sim(pasta.path());
    FAIL() << "started with a row without uuid";
  } catch (const std::runtime_error& e) {
    // The message must name the faulty file, so that whoever edits a catalogue knows where to
    // look.
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains("mesas.json")) << e.what();
  }
}

// The demo catalogue is written by hand elsewhere; it must load as the simulator reads it.
TEST(SimuladorFixtures, CatalogoDemoCarrega) {
  // scripts/run and the CLI tests serve it: a moved or missing catalogue is a failure, never a skip.
  ASSERT_TRUE(QDir(TSimuladorPlataforma::FixtureDemo()).exists())
      << "demo catalogue missing: " << TSimuladorPlataforma::FixtureDemo().toStdString();
  // Loading is itself the main check: a fixture the simulator cannot read makes this constructor
  // throw, and GoogleTest reports that as a failure.
  TSimuladorPlataforma sim(TSimuladorPlataforma::FixtureDemo());
  const QJsonArray empresas = sim.Empresas();
  // Stops here when the list is empty, because the at(0) calls below need at least one company.
  ASSERT_FALSE(empresas.isEmpty());
  EXPECT_EQ(empresas.at(0).toObject().value("cnpj").toString(), "12345678000199");
  EXPECT_FALSE(empresas.at(0).toObject().value("registros").toObject().isEmpty());
}

}  // namespace

// Platform conventions: addresses, identification headers, the request-log block and its masking.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "Teste.Ambiente.h"
#include "Util.Base64.h"
#include "Util.Excecao.h"
#include "Util.Http.h"
#include "Util.Ini.h"
#include "Util.Plataforma.h"
#include "Util.Relogio.h"
#include "Util.System.h"

namespace {
const QString kSecao = QStringLiteral("ZELPO_ONLINE");

QByteArray LerArquivo(const QString& aCaminho) {
  QFile f(aCaminho);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

TEST(UtilPlataforma, JsonMascarado) {
  struct Caso {
    const char* Nome;
    QString Entrada;
    QString Esperado;
  };
  const std::vector<Caso> casos{
      {"pairing body", QStringLiteral("{\"cnpj\":\"123\",\"token\":\"YWJjZGVm\",\"device\":\"CAIXA\"}"),
       QStringLiteral("{\"cnpj\":\"123\",\"token\":\"********\",\"device\":\"CAIXA\"}")},
      {"nested passwords, any case, spaces",
       QStringLiteral("{\"registros\":[{\"login\":\"ana\",\"senha\" : \"s3gr\\\"edo\",\"SENHA_LOCAL\":\"x\"}]}"),
       QStringLiteral("{\"registros\":[{\"login\":\"ana\",\"senha\" : \"********\",\"SENHA_LOCAL\":\"********\"}]}")},
      {"empty value kept", QStringLiteral("{\"token\":\"\",\"senha\":\"\"}"),
       QStringLiteral("{\"token\":\"\",\"senha\":\"\"}")},
      {"a name inside a value is no member", QStringLiteral("{\"obs\":\"token\",\"x\":\"\\\"senha\\\":\\\"1\\\"\"}"),
       QStringLiteral("{\"obs\":\"token\",\"x\":\"\\\"senha\\\":\\\"1\\\"\"}")},
      {"non-string value left alone", QStringLiteral("{\"token\":null,\"senha\":123}"),
       QStringLiteral("{\"token\":null,\"senha\":123}")},
      {"not JSON at all", QStringLiteral("C:\\loja\\imagens.zip"), QStringLiteral("C:\\loja\\imagens.zip")},
      {"cut-off body", QStringLiteral("{\"token\":\"abc"), QStringLiteral("{\"token\":\"********\"")},
      // The parser reads these names as senha, token and senha_local.
      {"escaped names",
       QStringLiteral(R"({"senh\u0061":"x","t\u006fken":"y","\u0053enha\u005fLOCAL":"z","to\u212Aen":"k"})"),
       QStringLiteral(
           R"({"senh\u0061":"********","t\u006fken":"********","\u0053enha\u005fLOCAL":"********","to\u212Aen":"********"})")},
      {"escaped name that is no secret", QStringLiteral(R"({"senh\u0061s":"x","senh\q":"y"})"),
       QStringLiteral(R"({"senh\u0061s":"x","senh\q":"y"})")},
  };
  for (const Caso& c : casos) EXPECT_EQ(TUtilPlataforma::ToJsonMascarado(c.Entrada), c.Esperado) << c.Nome;
  EXPECT_EQ(TUtilPlataforma::ToJsonMascarado(QStringLiteral("{\"senha\":\"x\"}"), QString()),
            QStringLiteral("{\"senha\":\"\"}"));
}

TEST(UtilPlataforma, BlocoDeLogComSeteLinhasESemSegredos) {
  TAmbienteTeste ambiente;
  TRelogio::Fixar(QDateTime(QDate(2024, 12, 13), QTime(21, 30, 5)));
  TLogRequisicao log;
  log.Acao = QStringLiteral("Pareamento Dispostivo");
  log.Url = QStringLiteral("http://127.0.0.1:8888/api/dispositivos/pareamento");
  log.StatusCode = 406;
  log.Enviado = QStringLiteral("{\"cnpj\":\"1\",\"token\":\"SEFTSDEyMw==\",\"device\":\"PC\"}");
  log.Recebido = QStringLiteral("Hash HASH123 inválido");
  log.Excecao = QString();
  log.Segredos = QStringList{QStringLiteral(" HASH123 "), QStringLiteral("SEFTSDEyMw==")};
  EXPECT_EQ(TUtilPlataforma::ToBlocoLog(log),
            QStringLiteral("Data/Hora:  13/12/2024 21:30\r\n"
                           "Ação:        Pareamento Dispostivo\r\n"
                           "URL:        http://127.0.0.1:8888/api/dispositivos/pareamento\r\n"
                           "StatusCode: 406\r\n"
                           "Enviado:    {\"cnpj\":\"1\",\"token\":\"********\",\"device\":\"PC\"}\r\n"
                           "Recebido:   Hash ******** inválido\r\n"
                           "Exception:  \r\n"));
}

// An address that carries "user:password@" (an update server behind a login, a platform address typed
// with its credentials) is logged with its user and without its password, in the URL and in a failure.
TEST(UtilPlataforma, UrlComUsuarioESenhaLogadaSemASenha) {
  TAmbienteTeste ambiente;
  TLogRequisicao log;
  log.Acao = QStringLiteral("Baixar Atualização");
  log.Url = QStringLiteral("https://loja:S3nh%40Url@servidor.exemplo:8443/atualizacao/MonitorZELPO");
  log.Excecao = QStringLiteral(
      "Falha ao acessar https://loja:S3nh%40Url@servidor.exemplo:8443/atualizacao/ e "
      "ftp://outro:abc@h/");
  const QString bloco = TUtilPlataforma::ToBlocoLog(log);
  EXPECT_TRUE(bloco.contains("URL:        https://loja:********@servidor.exemplo:8443/atualizacao/MonitorZELPO\r\n"))
      << bloco.toStdString();
  EXPECT_TRUE(
      bloco.contains("Exception:  Falha ao acessar https://loja:********@servidor.exemplo:8443/atualizacao/ e "
                     "ftp://outro:********@h/\r\n"))
      << bloco.toStdString();
  EXPECT_FALSE(bloco.contains("S3nh")) << bloco.toStdString();
  // Without a password there is nothing to hide.
  EXPECT_EQ(TUtilPlataforma::ToSemSenhaUrl("https://loja@h/ e user@exemplo.com"), "https://loja@h/ e user@exemplo.com");
}

TEST(UtilPlataforma, BlocoGravadoNoArquivoDaHora) {
  TAmbienteTeste ambiente;
  TRelogio::Fixar(QDateTime(QDate(2024, 12, 13), QTime(9, 5, 0)));
  TLogRequisicao log;
  log.Acao = QStringLiteral("Finalização de Carga");
  log.Url = QStringLiteral("http://h/api/carga/alterar-status");
  log.Excecao = QStringLiteral("Conexão recusada");
  TUtilPlataforma::DoGravarLogRequisicao(QStringLiteral("enviadas"), QStringLiteral("log_FINALIZA_CARGA_"), log);
  TUtilPlataforma::DoGravarLogRequisicao(QStringLiteral("enviadas"), QStringLiteral("log_FINALIZA_CARGA_"), log);
  const QByteArray conteudo =
      LerArquivo(ambiente.Caminho(QStringLiteral("Log/enviadas/log_FINALIZA_CARGA_1312202409.txt")));
  const QByteArray bloco = TUtilPlataforma::ToBlocoLog(log).toLocal8Bit() + "\r\n";
  EXPECT_EQ(conteudo, bloco + bloco) << "each block is followed by an empty line, and blocks append";
}

TEST(UtilPlataforma, UrlBaseVaziaNomeiaAConfiguracao) {
  TAmbienteTeste ambiente;
  struct Caso {
    const char* Ambiente;
    const char* Trecho;
  };
  const std::vector<Caso> casos{{nullptr, "URL_PRODUCAO"},
                                {"P", "URL_PRODUCAO"},
                                {"b", "URL_BETA"},
                                {"D", "URL_DESENVOLVIMENTO"},
                                {"X", "AMBIENTE"}};
  for (const Caso& c : casos) {
    if (c.Ambiente) TUtilIni::doGravaString(kSecao, QStringLiteral("AMBIENTE"), QString::fromLatin1(c.Ambiente));
    try {
      TUtilPlataforma::ToUrl(QStringLiteral("/empresa/validacao"));
      ADD_FAILURE() << "no error for AMBIENTE " << (c.Ambiente ? c.Ambiente : "(absent)");
    } catch (const EZelpo& e) {
      EXPECT_TRUE(e.Mensagem().contains(QString::fromLatin1(c.Trecho))) << e.what();
    }
  }
}

TEST(UtilPlataforma, UrlDoAmbiente) {
  TAmbienteTeste ambiente;
  TUtilIni::doGravaString(kSecao, QStringLiteral("AMBIENTE"), QStringLiteral("L"));
  EXPECT_EQ(TUtilPlataforma::ToUrl(QStringLiteral("/unidades")), QStringLiteral("http://localhost:8888/api/unidades"));
  TUtilIni::doGravaString(kSecao, QStringLiteral("URL_LOCAL"), QStringLiteral("http://127.0.0.1:9/api/"));
  EXPECT_EQ(TUtilPlataforma::ToUrl(QStringLiteral("/unidades")), QStringLiteral("http://127.0.0.1:9/api/unidades"));
  EXPECT_EQ(TUtilPlataforma::ToPathConfirmacao(QStringLiteral("/unidades")), QStringLiteral("/unidades-confirmation"));
  EXPECT_EQ(TUtilPlataforma::ToPathConfirmacao(QStringLiteral("/comandas-catraca")),
            QStringLiteral("/comandas-confirmation"));
}

TEST(UtilPlataforma, CabecalhosDeIdentificacao) {
  TAmbienteTeste ambiente;
  EXPECT_EQ(TUtilPlataforma::ToToken(QStringLiteral("  abc123  ")), TUtilBase64::ToBase64(QStringLiteral("abc123")));
  EXPECT_EQ(TUtilPlataforma::ToToken(QStringLiteral("   ")), QString());
  const THttpCabecalhos c =
      TUtilPlataforma::ToCabecalhos(QStringLiteral("dG9r"), QStringLiteral("123"), TUtilPlataforma::CargaParcial);
  const THttpCabecalhos esperado{{QStringLiteral("X-Token"), QStringLiteral("dG9r")},
                                 {QStringLiteral("X-Device"), TUtilSystem::ToNomeComputador()},
                                 {QStringLiteral("X-Cnpj"), QStringLiteral("123")},
                                 {QStringLiteral("X-Carga"), QStringLiteral("PARCIAL")}};
  EXPECT_EQ(c, esperado);
  EXPECT_EQ(TUtilPlataforma::ToCabecalhos(QString(), QString()).size(), 3u);
}

// Plain http carries the device token and the customers' data in clear: only to this machine.
TEST(UtilPlataforma, HttpSoParaEstaMaquina) {
  TAmbienteTeste ambiente;
  struct Caso {
    const char* Ambiente;
    const char* Chave;
    const char* Url;
    bool Aceito;
  };
  const std::vector<Caso> casos{
      {"L", "URL_LOCAL", "http://localhost:8888/api", true},
      {"L", "URL_LOCAL", "http://127.0.0.1:9/api", true},
      {"L", "URL_LOCAL", "http://127.1.2.3:9/api", true},
      {"D", "URL_DESENVOLVIMENTO", "http://[::1]:9/api", true},
      {"P", "URL_PRODUCAO", "https://plataforma.exemplo/api", true},
      {"P", "URL_PRODUCAO", "http://plataforma.exemplo/api", false},
      {"B", "URL_BETA", "HTTP://192.0.2.10/api", false},
      {"D", "URL_DESENVOLVIMENTO", "http://localhost.exemplo/api", false},
      {"L", "URL_LOCAL", "http://10.0.0.5:8888/api", false},
  };
  for (const Caso& c : casos) {
    TUtilIni::doGravaString(kSecao, QStringLiteral("AMBIENTE"), QString::fromLatin1(c.Ambiente));
    TUtilIni::doGravaString(kSecao, QString::fromLatin1(c.Chave), QString::fromLatin1(c.Url));
    try {
      const QString url = TUtilPlataforma::ToUrl(QStringLiteral("/unidades"));
      EXPECT_TRUE(c.Aceito) << c.Url << " accepted as " << url.toStdString();
    } catch (const EZelpo& e) {
      EXPECT_FALSE(c.Aceito) << c.Url << ": " << e.what();
      EXPECT_TRUE(e.Mensagem().startsWith(QStringLiteral("Endereço da plataforma recusado"))) << e.what();
      EXPECT_TRUE(e.Mensagem().contains(QString::fromLatin1(c.Chave))) << e.what();
    }
  }
}

// What a memo line, a box or standard error shows of an answer: secrets masked as in the block, and a
// long answer cut with the file that holds it whole.
TEST(UtilPlataforma, TrechoExibivelMascaradoECortado) {
  TAmbienteTeste ambiente;
  const QString arquivo = QStringLiteral("/x/Log/recebidas/log_IMPORT_1312202421.txt");
  const QString longo = QStringLiteral("{\"mensagem\":\"") + QString(400, QLatin1Char('a')) + QStringLiteral("\"}");
  struct Caso {
    QString Texto;
    QString Esperado;
  };
  const std::vector<Caso> casos{
      {QStringLiteral("falha interna"), QStringLiteral("falha interna")},
      {QStringLiteral("{\"usuario\":{\"senha_local\":\"s3gr3d0\",\"senha\":\"abc\"}}"),
       QStringLiteral("{\"usuario\":{\"senha_local\":\"********\",\"senha\":\"********\"}}")},
      {QStringLiteral("token TOKENBASE64 recusado"), QStringLiteral("token ******** recusado")},
      {longo, longo.left(300) + QStringLiteral("... (resposta completa em ") + arquivo + QStringLiteral(")")},
      // the cut falls inside a mask: it moves in front of it
      {QString(290, QLatin1Char('b')) + QStringLiteral("\"senha\":\"xyz\"") + QString(100, QLatin1Char('c')),
       QString(290, QLatin1Char('b')) + QStringLiteral("\"senha\":\"") + QStringLiteral("... (resposta completa em ") +
           arquivo + QStringLiteral(")")},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(TUtilPlataforma::ToTrechoExibivel(c.Texto, {QStringLiteral("TOKENBASE64")}, arquivo), c.Esperado)
        << c.Texto.left(60).toStdString();
}

// An answer's block is written from its bytes as received: the file ends byte for byte as when the answer
// was decoded into text first, masking included, whatever the bytes are.
TEST(UtilPlataforma, BlocoDosBytesIgualAoDoTexto) {
  TAmbienteTeste ambiente;
  TRelogio::Fixar(QDateTime(QDate(2024, 12, 13), QTime(10, 0, 0)));
  struct Caso {
    const char* Nome;
    QByteArray Recebido;
    QStringList Segredos;
  };
  const std::vector<Caso> casos{
      {"list with a password", R"({"registros":[{"login":"ana","senha":"s3gr\"edo","nome":"João ☕"}]})", {}},
      {"blanks by name", "{\"Senha\"\xC2\xA0\xE3\x80\x80:\xE2\x80\xA8\"x\",\"token\" :\t\"y\",\"senha_local\":\"\"}", {}},
      {"name folded to a secret", "{\"to\xE2\x84\xAA" "en\":\"kelvin\",\"\xC5\xBF" "enha\":\"longo\"}", {}},
      {"secret-looking text in values", R"({"obs":"token","x":"\"senha\":\"1\""})", {}},
      {"escaped names", R"({"senh\u0061":"x","t\u006fken":"y","senha\u005flocal" : "z","to\u212aen":"k"})", {}},
      {"cut-off answer", R"({"token":"abc)", {}},
      {"byte order mark", "\xEF\xBB\xBF{\"senha\":\"x\"}", {}},
      {"invalid bytes", "{\"senha\":\"\xFF\",\"n\":\"\xC3\x28\"}", {}},
      {"named secret", R"({"hash":"HASH123","senha":"x"})", {QStringLiteral("HASH123")}},
      {"not JSON", "Hash inválido", {}},
      {"empty", "", {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    TLogRequisicao log;
    log.Acao = QStringLiteral("Importação de Dados");
    log.Url = QStringLiteral("http://127.0.0.1:1/api/produtos");
    log.StatusCode = 200;
    log.Enviado = QStringLiteral("PARCIAL");
    log.Segredos = c.Segredos;
    log.Recebido = ToTextoResposta(c.Recebido);
    TUtilPlataforma::DoGravarLogRequisicao(QStringLiteral("texto"), QStringLiteral("log_"), log);
    log.Recebido.clear();
    log.RecebidoBytes = c.Recebido;
    TUtilPlataforma::DoGravarLogRequisicao(QStringLiteral("bytes"), QStringLiteral("log_"), log);
    const QByteArray texto = LerArquivo(ambiente.Caminho(QStringLiteral("Log/texto/log_1312202410.txt")));
    EXPECT_FALSE(texto.isEmpty());
    EXPECT_EQ(LerArquivo(ambiente.Caminho(QStringLiteral("Log/bytes/log_1312202410.txt"))), texto);
    if (c.Recebido.isValidUtf8() && !c.Recebido.startsWith("\xEF\xBB\xBF")) {  // as the block uses it
      EXPECT_EQ(TUtilPlataforma::ToJsonMascaradoUtf8(c.Recebido),
                TUtilPlataforma::ToJsonMascarado(QString::fromUtf8(c.Recebido)).toUtf8());
    }
  }
}

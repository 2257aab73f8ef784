// Account operations against the platform simulator over loopback: company validation, scheduled
// load, load finished, device registration and pairing, their boxes, memo lines and log blocks.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QTcpServer>

#include "Conexao.Factory.h"
#include "Conexao.Tipos.h"
#include "Conta.Online.h"
#include "Dataset.Factory.h"
#include "FrontEnd.Gravador.h"
#include "Teste.Ambiente.h"
#include "Teste.Bancos.h"
#include "Teste.Simulador.h"
#include "Util.Base64.h"
#include "Util.Excecao.h"
#include "Util.Ini.h"
#include "Util.Relogio.h"
#include "Util.System.h"

namespace {

const QString kSecao = QStringLiteral("ZELPO_ONLINE");
const QString kCnpj = QStringLiteral("12345678000199");
// SetUp registers no device for this company, so a registration under it can be accepted.
const QString kCnpjSemDispositivo = QStringLiteral("98765432000155");
const QString kHash = QStringLiteral("HASHCONTA0042");
// Day, month, year and hour of 13/12/2024 21:30:05 run together as 13 12 2024 21. Minutes are not
// part of it, so operations of the same kind within an hour share a log file.
const QString kStamp = QStringLiteral("1312202421");  // the fixed clock below

// The fields are public so that a test can change the hash or the identification after FConta was
// built; FConta holds the same object and sees the change at its next operation.
class TConfiguracaoTeste : public iContaConfiguracao {
 public:
  QString Hash, Identificacao;
  QString ToHash() override { return Hash; }
  QString ToIdentificacao() override { return Identificacao; }
};

// A file that cannot be opened reads as empty, so a missing log shows up as a failed content
// check.
QByteArray LerArquivo(const QString& aCaminho) {
  QFile f(aCaminho);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Header names are matched without regard to case, as HTTP requires. An absent header and an empty
// one both return an empty value.
QByteArray Cabecalho(const TCabecalhosHttp& aCabecalhos, const QByteArray& aNome) {
  for (const auto& [nome, valor] : aCabecalhos)
    if (nome.toLower() == aNome.toLower()) return valor;
  return {};
}

// Keeps the order and spelling of the recorded request and matches the prefix with its case, so
// comparing the list also checks how the names were written and that no further X- header was
// sent.
QList<QByteArray> NomesX(const TCabecalhosHttp& aCabecalhos) {
  QList<QByteArray> nomes;
  for (const auto& c : aCabecalhos)
    if (c.first.startsWith("X-")) nomes << c.first;
  return nomes;
}

// Joins a simulator on loopback, a configuration held in memory and a front end that records boxes
// and memo lines. A test changes one of them, runs an operation on FConta, then compares what the
// simulator received, what the user would see and what the log file holds.
class ContaOnline : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock is fixed before any operation runs, because the time goes into both the log file
    // names and the first line of each block.
    TRelogio::Fixar(QDateTime(QDate(2024, 12, 13), QTime(21, 30, 5)));
    FDevice = TUtilSystem::ToNomeComputador();
    // Makes this computer a known device of kCnpj, so validation succeeds by default, and
    // registering it again is refused.
    FSim.DefinirDispositivo(kCnpj, FDevice, kHash, true);
    // "L" selects URL_LOCAL as the platform address; with "P" the address comes from URL_PRODUCAO,
    // which is not set here.
    TUtilIni::doGravaString(kSecao, QStringLiteral("AMBIENTE"), QStringLiteral("L"));
    TUtilIni::doGravaString(kSecao, QStringLiteral("URL_LOCAL"), FSim.UrlApi());
    // The internet check of the device operations must stay on loopback.
    TUtilIni::doGravaString(kSecao, QStringLiteral("URL_INTERNET"), FSim.Url());
    FConfiguracao->Hash = kHash;
    FConfiguracao->Identificacao = kCnpj;
    TFrontEnd::Definir(FFrontEnd);
  }
  // The front end is set for the whole program, not for one FConta, so it is taken out again
  // before the next test.
  void TearDown() override { TFrontEnd::Definir(nullptr); }

  // Counts the matching requests since the simulator started, so it suits operations that ran once
  // in the test. The check is an EXPECT because gtest's ASSERT macros need a function that returns
  // void; on no match the empty object makes the caller's comparisons fail.
  QJsonObject UnicaRequisicao(const QString& aMetodo, const QString& aCaminho) {
    const QJsonArray r = FSim.Requisicoes(aMetodo, aCaminho);
    EXPECT_EQ(r.size(), 1) << aCaminho.toStdString();
    return r.isEmpty() ? QJsonObject() : r.first().toObject();
  }
  // With "log_PAREAMENTO_" the path is Log/enviadas/log_PAREAMENTO_1312202421.txt.
  QString ArquivoLog(const QString& aPrefixo) const {
    return FAmbiente.Caminho(QStringLiteral("Log/enviadas/") + aPrefixo + kStamp + QStringLiteral(".txt"));
  }
  std::vector<TFrontEndGravador::Caixa> Caixas() const { return FFrontEnd->Caixas(); }

  TAmbienteTeste FAmbiente;
  TSimuladorPlataforma FSim{TSimuladorPlataforma::FixtureMinima()};
  QString FDevice;
  std::shared_ptr<TConfiguracaoTeste> FConfiguracao = std::make_shared<TConfiguracaoTeste>();
  std::shared_ptr<TFrontEndGravador> FFrontEnd = std::make_shared<TFrontEndGravador>();
  // Must stay below FConfiguracao, since members are initialized in the order of declaration and
  // this one takes that pointer. The nullptr stands for no database connection, so the CNPJ has to
  // come from the configuration.
  TContaOnline FConta{nullptr, FConfiguracao};
};

}  // namespace

TEST_F(ContaOnline, ValidacaoAceitaComCabecalhosDeIdentificacao) {
  QString mensagem;
  EXPECT_TRUE(FConta.IsEmpresaValidaOnline(mensagem));
  EXPECT_EQ(mensagem, QStringLiteral("Empresa validada com sucesso"));
  // Works on the answer kept by the validation before it: the single GET found below shows that no
  // second request goes out.
  EXPECT_TRUE(FConta.IsPossuiCargaOnline());

  const TCabecalhosHttp cabecalhos = TSimuladorPlataforma::CabecalhosDe(
      UnicaRequisicao(QStringLiteral("GET"), QStringLiteral("/api/empresa/validacao")));
  EXPECT_EQ(NomesX(cabecalhos), (QList<QByteArray>{"X-Token", "X-Device", "X-Cnpj"}));
  // The hash travels as the Base64 of its UTF-8 bytes, while device and CNPJ go as plain text.
  EXPECT_EQ(Cabecalho(cabecalhos, "X-Token"), kHash.toUtf8().toBase64());
  EXPECT_EQ(Cabecalho(cabecalhos, "X-Device"), FDevice.toUtf8());
  EXPECT_EQ(Cabecalho(cabecalhos, "X-Cnpj"), kCnpj.toUtf8());
  EXPECT_TRUE(FFrontEnd->Memo().isEmpty());
  EXPECT_TRUE(Caixas().empty());

  const QByteArray log = LerArquivo(ArquivoLog(QStringLiteral("log_VALIDA_EMPRESA_")));
  EXPECT_TRUE(log.startsWith(QStringLiteral("Data/Hora:  13/12/2024 21:30\r\nAção:        Validação de Empresa\r\n"
                                            "URL:        %1/empresa/validacao\r\nStatusCode: 200\r\n")
                                 .arg(FSim.UrlApi())
                                 .toUtf8()))
      << log.constData();
}

TEST_F(ContaOnline, ValidacaoRecusadaDevolveAMensagem) {
  // The simulator knows this device under kHash, so any other hash is answered with 401.
  FConfiguracao->Hash = QStringLiteral("OUTROHASH");
  QString mensagem;
  EXPECT_FALSE(FConta.IsEmpresaValidaOnline(mensagem));
  EXPECT_EQ(mensagem, QStringLiteral("Token inválido"));
  EXPECT_EQ(FConta.JsonValidacao(), QStringLiteral("{\"mensagem\":\"Token inválido\"}"));
  // A refusal with a readable message is a normal result: it returns false and leaves the memo
  // empty, unlike the unusable answers tested further down, which raise.
  EXPECT_TRUE(FFrontEnd->Memo().isEmpty());
  EXPECT_TRUE(LerArquivo(ArquivoLog(QStringLiteral("log_VALIDA_EMPRESA_"))).contains("StatusCode: 401\r\n"));
}

TEST_F(ContaOnline, CargaAgendadaSoComSIMMaiusculo) {
  struct Caso {
    const char* Corpo;
    bool Carga;
    bool Levanta;
  };
  // Only the exact text "SIM" means a scheduled load. A missing field is not taken as "no": it
  // raises, though not before the load is asked for, since the validation itself needs no more
  // than "mensagem".
  const std::vector<Caso> casos{
      {R"({"mensagem":"ok","carga_agendada":"SIM"})", true, false},
      {R"({"mensagem":"ok","carga_agendada":"sim"})", false, false},
      {R"({"mensagem":"ok","carga_agendada":"NAO"})", false, false},
      {R"({"mensagem":"ok"})", false, true},
  };
  for (const Caso& c : casos) {
    FSim.AdicionarFalha(QJsonObject{{"caminho", "/api/empresa/validacao"},
                                    {"tipo", "status"},
                                    {"status", 200},
                                    {"corpo", QString::fromUtf8(c.Corpo)},
                                    {"content_type", "application/json"}});
    QString mensagem;
    // Fatal on purpose, because the load question below depends on the answer that this validation
    // keeps.
    ASSERT_TRUE(FConta.IsEmpresaValidaOnline(mensagem)) << c.Corpo;
    if (c.Levanta)
      EXPECT_THROW(FConta.IsPossuiCargaOnline(), EZelpo) << c.Corpo;
    else
      EXPECT_EQ(FConta.IsPossuiCargaOnline(), c.Carga) << c.Corpo;
  }
}

TEST_F(ContaOnline, ValidacaoSemRespostaUtilVaiParaOMemoELevanta) {
  // Keeps the case that never answers short: the simulator delays 30000 ms, so the 2 second limit
  // ends the wait, and its number must appear in the message.
  TUtilIni::doGravaInteger(kSecao, QStringLiteral("TEMPO_LIMITE"), 2);
  struct Caso {
    const char* Nome;
    QJsonObject Falha;
    const char* Trecho;
  };
  // The last field is a fragment the error must contain. It is empty for the answer that is not
  // JSON, which matches any message, so that case checks just the exception type and the memo
  // line.
  const std::vector<Caso> casos{
      {"200 without \"mensagem\"",
       {{"tipo", "status"}, {"status", 200}, {"corpo", R"({"carga_agendada":"SIM"})"}},
       "\"mensagem\""},
      {"not JSON", {{"tipo", "nao_json"}}, ""},
      {"never answers", {{"tipo", "atraso"}, {"atraso_ms", 30000}}, "Tempo limite de 2 segundos"},
      {"connection dropped", {{"tipo", "queda"}}, "sem resposta"},
      {"truncated answer", {{"tipo", "truncado"}}, "Resposta incompleta"},
  };
  for (const Caso& c : casos) {
    QJsonObject falha = c.Falha;
    falha.insert("caminho", "/api/empresa/validacao");
    FSim.AdicionarFalha(falha);
    // The cases share one front end, so the memo is cleared to let the check below demand exactly
    // one line.
    FFrontEnd->LimparLog();
    QString mensagem = QStringLiteral("antes");
    try {
      FConta.IsEmpresaValidaOnline(mensagem);
      // Reached only if nothing was raised. ADD_FAILURE does not stop the test, so the remaining
      // cases still run.
      ADD_FAILURE() << c.Nome << ": no error raised";
    } catch (const EZelpo& e) {
      EXPECT_TRUE(e.Mensagem().contains(QString::fromUtf8(c.Trecho))) << c.Nome << ": " << e.what();
      // The memo shows the same text that the exception carries, and shows it once.
      EXPECT_EQ(FFrontEnd->Memo(), QStringList{e.Mensagem()}) << c.Nome;
    }
  }
  EXPECT_FALSE(QFile::exists(ArquivoLog(QStringLiteral("log_VALIDA_EMPRESA_")))) << "a failed validation logs no block";
}

TEST_F(ContaOnline, IdentificacaoComPontuacaoViraSoDigitosSemConsultarOBanco) {
  // No database connection at all: reading the CNPJ from it would show an error box.
  FConfiguracao->Identificacao = QStringLiteral("  12.345.678/0001-99 ");
  EXPECT_EQ(FConta.ToCNPJ(), kCnpj);
  QString mensagem;
  EXPECT_TRUE(FConta.IsEmpresaValidaOnline(mensagem));
  EXPECT_EQ(FConta.ToFinalizaCargaOnline(), 202);
  FConta.DoExecutarPareamento();
  // The cleaned number has to reach both places where a CNPJ is sent: the X-Cnpj header of these
  // two operations and the JSON body of the pairing.
  for (const auto& [metodo, caminho] : {std::pair{QStringLiteral("GET"), QStringLiteral("/api/empresa/validacao")},
                                        std::pair{QStringLiteral("PUT"), QStringLiteral("/api/carga/alterar-status")}})
    EXPECT_EQ(Cabecalho(TSimuladorPlataforma::CabecalhosDe(UnicaRequisicao(metodo, caminho)), "X-Cnpj"),
              kCnpj.toUtf8());
  const QJsonObject pareamento =
      UnicaRequisicao(QStringLiteral("POST"), QStringLiteral("/api/dispositivos/pareamento"));
  EXPECT_TRUE(TSimuladorPlataforma::CorpoDe(pareamento).startsWith("{\"cnpj\":\"12345678000199\","));
  // The pairing shows a box of its own, so the check is for the absence of errors, not of boxes.
  for (const auto& c : Caixas()) EXPECT_NE(c.Tipo, QStringLiteral("ERRO")) << c.Mensagem.toStdString();
}

TEST_F(ContaOnline, SemIdentificacaoNemBancoMostraErroEDeixaOCnpjVazio) {
  // With neither an identification nor a connection there is no source for the CNPJ. ToCNPJ itself
  // does not raise: it shows the box and returns an empty string.
  FConfiguracao->Identificacao.clear();
  EXPECT_EQ(FConta.ToCNPJ(), QString());
  ASSERT_EQ(Caixas().size(), 1u);
  EXPECT_EQ(Caixas()[0].Tipo, QStringLiteral("ERRO"));
  EXPECT_TRUE(Caixas()[0].Mensagem.startsWith(QStringLiteral("ERRO AO LER CNPJ: ")));
}

TEST_F(ContaOnline, CadastroAceitoMostraAInformacao) {
  // Needs the company without a device; under kCnpj the same call is refused.
  FConfiguracao->Identificacao = kCnpjSemDispositivo;
  FConta.DoCadastrarDispostivo();
  ASSERT_EQ(Caixas().size(), 1u);
  EXPECT_EQ(Caixas()[0].Tipo, QStringLiteral("INFORMACAO"));
  EXPECT_EQ(Caixas()[0].Mensagem,
            QStringLiteral("Dispositivo cadastrado com sucesso !\r\n\r\n- Acesse \"ZELPO Online >> Dispositivos\" para "
                           "copiar o Hash gerado.\r\n\r\n- Cole o Hash no campo acima \"Hash do Dispositivo\"."));
  const QJsonObject pedido = UnicaRequisicao(QStringLiteral("POST"), QStringLiteral("/api/dispositivos/add"));
  // Compared byte for byte, so the order of the keys and the absence of spaces are part of the
  // expectation.
  EXPECT_EQ(TSimuladorPlataforma::CorpoDe(pedido),
            QStringLiteral("{\"cnpj\":\"%1\",\"device\":\"%2\",\"tipo\":\"COMPUTADOR\"}")
                .arg(kCnpjSemDispositivo, FDevice)
                .toUtf8());
  const TCabecalhosHttp cabecalhos = TSimuladorPlataforma::CabecalhosDe(pedido);
  EXPECT_TRUE(NomesX(cabecalhos).isEmpty()) << "registration sends no identification headers";
  EXPECT_EQ(Cabecalho(cabecalhos, "Content-Type"), "application/json");
  // The acceptance also left its mark on the platform side: the simulator now holds a hash for
  // this company and computer.
  EXPECT_FALSE(FSim.HashDispositivo(kCnpjSemDispositivo, FDevice).isEmpty());
}

TEST_F(ContaOnline, CadastroRecusadoMostraAvisoEGravaOBloco) {
  FConta.DoCadastrarDispostivo();  // this computer is already a device of the company
  const QString resposta = QStringLiteral("Dispositivo já cadastrado para esta empresa");
  ASSERT_EQ(Caixas().size(), 1u);
  EXPECT_EQ(Caixas()[0].Tipo, QStringLiteral("AVISO"));
  EXPECT_EQ(Caixas()[0].Mensagem, resposta);
  // The whole file is compared, which also shows that one block was written. A refusal leaves the
  // Exception line empty, as an answer did arrive, and a blank line closes the block.
  EXPECT_EQ(LerArquivo(ArquivoLog(QStringLiteral("log_ADD_DISPOSITIVO_"))),
            QStringLiteral("Data/Hora:  13/12/2024 21:30\r\n"
                           "Ação:        Cadastro Dispostivo\r\n"
                           "URL:        %1/dispositivos/add\r\n"
                           "StatusCode: 406\r\n"
                           "Enviado:    {\"cnpj\":\"%2\",\"device\":\"%3\",\"tipo\":\"COMPUTADOR\"}\r\n"
                           "Recebido:   %4\r\n"
                           "Exception:  \r\n"
                           "\r\n")
                .arg(FSim.UrlApi(), kCnpj, FDevice, resposta)
                .toUtf8());
}

TEST_F(ContaOnline, PareamentoAceitoComTokenMascaradoNoLog) {
  FSim.DefinirDispositivo(kCnpj, FDevice, kHash, false);
  FConta.DoExecutarPareamento();
  ASSERT_EQ(Caixas().size(), 1u);
  EXPECT_EQ(Caixas()[0].Tipo, QStringLiteral("INFORMACAO"));
  EXPECT_EQ(Caixas()[0].Mensagem, QStringLiteral("Dispositivo pareado com sucesso !"));
  const QByteArray token = kHash.toUtf8().toBase64();
  // The request carries the real token; in the log block below, the same body appears with eight
  // asterisks in its place.
  EXPECT_EQ(
      TSimuladorPlataforma::CorpoDe(
          UnicaRequisicao(QStringLiteral("POST"), QStringLiteral("/api/dispositivos/pareamento"))),
      "{\"cnpj\":\"" + kCnpj.toUtf8() + "\",\"token\":\"" + token + "\",\"device\":\"" + FDevice.toUtf8() + "\"}");
  const QByteArray log = LerArquivo(ArquivoLog(QStringLiteral("log_PAREAMENTO_")));
  EXPECT_TRUE(log.contains("Enviado:    {\"cnpj\":\"" + kCnpj.toUtf8() + "\",\"token\":\"********\",\"device\":\"" +
                           FDevice.toUtf8() + "\"}\r\n"))
      << log.constData();
  EXPECT_TRUE(log.contains("StatusCode: 202\r\n"));
}

TEST_F(ContaOnline, PareamentoComHashVazioAindaEnvia) {
  // The spaces are trimmed away, leaving an empty token. The request is sent all the same, and its
  // refusal reaches the user as a warning.
  FConfiguracao->Hash = QStringLiteral("   ");
  FConta.DoExecutarPareamento();
  EXPECT_EQ(TSimuladorPlataforma::CorpoDe(
                UnicaRequisicao(QStringLiteral("POST"), QStringLiteral("/api/dispositivos/pareamento"))),
            "{\"cnpj\":\"" + kCnpj.toUtf8() + "\",\"token\":\"\",\"device\":\"" + FDevice.toUtf8() + "\"}");
  ASSERT_EQ(Caixas().size(), 1u);
  EXPECT_EQ(Caixas()[0].Tipo, QStringLiteral("AVISO"));
  EXPECT_EQ(Caixas()[0].Mensagem, QStringLiteral("Hash do dispositivo inválido"));
}

TEST_F(ContaOnline, OperacoesDeDispositivoPorStatus) {
  struct Caso {
    int Status;
    const char* Tipo;
  };
  // 401, 404 and 406 are refusals the user can act on and show a warning. Other statuses show an
  // error, even 200, since an accepted pairing is answered with 202.
  const std::vector<Caso> casos{{404, "AVISO"}, {401, "AVISO"}, {406, "AVISO"}, {500, "ERRO"}, {200, "ERRO"}};
  for (const Caso& c : casos) {
    FSim.AdicionarFalha(QJsonObject{{"caminho", "/api/dispositivos/pareamento"},
                                    {"tipo", "status"},
                                    {"status", c.Status},
                                    {"corpo", QStringLiteral("resposta %1").arg(c.Status)},
                                    {"content_type", "text/plain"}});
    // Boxes pile up over the loop, so each pass checks that exactly one was added and then looks
    // at the last.
    const size_t antes = Caixas().size();
    FConta.DoExecutarPareamento();
    ASSERT_EQ(Caixas().size(), antes + 1) << c.Status;
    EXPECT_EQ(Caixas().back().Tipo, QString::fromLatin1(c.Tipo)) << c.Status;
    EXPECT_EQ(Caixas().back().Mensagem, QStringLiteral("resposta %1").arg(c.Status));
  }
}

TEST_F(ContaOnline, FalhaSemRespostaNoDispositivoViraCaixaDeErro) {
  FSim.AdicionarFalha(QJsonObject{{"caminho", "/api/dispositivos/add"}, {"tipo", "queda"}});
  FConta.DoCadastrarDispostivo();
  ASSERT_EQ(Caixas().size(), 1u);
  EXPECT_EQ(Caixas()[0].Tipo, QStringLiteral("ERRO"));
  // The box puts "ERRO: " before the reason, while the Exception line of the log starts with the
  // reason itself.
  EXPECT_TRUE(Caixas()[0].Mensagem.startsWith(QStringLiteral("ERRO: Conexão encerrada")))
      << Caixas()[0].Mensagem.toStdString();
  const QByteArray log = LerArquivo(ArquivoLog(QStringLiteral("log_ADD_DISPOSITIVO_")));
  // With no answer there is no HTTP status, so the block records 0 and an empty Recebido, and the
  // cause goes to the Exception line.
  EXPECT_TRUE(log.contains("StatusCode: 0\r\n"));
  EXPECT_TRUE(log.contains("Recebido:   \r\nException:  Conexão encerrada")) << log.constData();
}

TEST_F(ContaOnline, FinalizacaoDeCarga) {
  EXPECT_EQ(FConta.ToFinalizaCargaOnline(), 202);
  const QJsonObject pedido = UnicaRequisicao(QStringLiteral("PUT"), QStringLiteral("/api/carga/alterar-status"));
  // "NAO" clears the scheduled load, the counterpart of the "SIM" that the validation answer
  // reports.
  EXPECT_EQ(TSimuladorPlataforma::CorpoDe(pedido), "{\"agendamento\":\"NAO\"}");
  const TCabecalhosHttp cabecalhos = TSimuladorPlataforma::CabecalhosDe(pedido);
  // The three identification headers come first, as in the validation, and X-Carga follows them.
  EXPECT_EQ(NomesX(cabecalhos), (QList<QByteArray>{"X-Token", "X-Device", "X-Cnpj", "X-Carga"}));
  EXPECT_EQ(Cabecalho(cabecalhos, "X-Carga"), "COMPLETA");
  EXPECT_EQ(Cabecalho(cabecalhos, "Content-Type"), "application/json");
  EXPECT_TRUE(Caixas().empty());
  const QByteArray log = LerArquivo(ArquivoLog(QStringLiteral("log_FINALIZA_CARGA_")));
  EXPECT_TRUE(log.contains(QStringLiteral("Ação:        Finalização de Carga\r\n").toUtf8()));
  EXPECT_TRUE(log.contains("Enviado:    {\"agendamento\":\"NAO\"}\r\n"));
}

TEST_F(ContaOnline, FinalizacaoSemRespostaMantemMenosUm) {
  // Nothing is expected to listen on port 1 of loopback, so the connection is refused at once
  // without traffic leaving the machine.
  TUtilIni::doGravaString(kSecao, QStringLiteral("URL_LOCAL"), QStringLiteral("http://127.0.0.1:1/api"));
  // The caller gets -1 when no status arrived, although the log block of the same failure records
  // 0.
  EXPECT_EQ(FConta.ToFinalizaCargaOnline(), -1);
  ASSERT_EQ(Caixas().size(), 1u);
  EXPECT_EQ(Caixas()[0].Tipo, QStringLiteral("ERRO"));
  EXPECT_TRUE(Caixas()[0].Mensagem.startsWith(QStringLiteral("ERRO: Conexão recusada")))
      << Caixas()[0].Mensagem.toStdString();
  const QByteArray log = LerArquivo(ArquivoLog(QStringLiteral("log_FINALIZA_CARGA_")));
  EXPECT_TRUE(log.contains("StatusCode: 0\r\n"));
  EXPECT_TRUE(log.contains(QStringLiteral("Exception:  Conexão recusada").toUtf8()));
}

TEST_F(ContaOnline, EnderecoDaPlataformaNaoConfigurado) {
  // Switches to the production address, which SetUp leaves unset; the error has to name the
  // missing key, URL_PRODUCAO.
  TUtilIni::doGravaString(kSecao, QStringLiteral("AMBIENTE"), QStringLiteral("P"));
  QString mensagem;
  EXPECT_THROW(FConta.IsEmpresaValidaOnline(mensagem), EZelpo);
  // Fatal, because the next line reads the first element.
  ASSERT_EQ(FFrontEnd->Memo().size(), 1);
  EXPECT_TRUE(FFrontEnd->Memo()[0].contains(QStringLiteral("URL_PRODUCAO")));
  // The same missing address does not raise here: this operation reports failure through its
  // return value.
  EXPECT_EQ(FConta.ToFinalizaCargaOnline(), -1);
  // The simulator received nothing, so both operations stopped before sending, instead of falling
  // back to URL_LOCAL, which is still set.
  EXPECT_TRUE(FSim.Diario().isEmpty());
}

TEST_F(ContaOnline, NenhumLogGuardaOHashNemOToken) {
  // Every operation, the failing ones included, with a hash long enough to wrap its Base64.
  const QString hash = QStringLiteral("HASHÇÃO-SEGREDO-0123456789-ABCDEFGHIJKLMNOPQRSTUV");
  // Replaces the device's hash from SetUp, so that the operations below run with the long one.
  FSim.DefinirDispositivo(kCnpj, FDevice, hash, false);
  FConfiguracao->Hash = QStringLiteral("  ") + hash + QStringLiteral(" ");
  QString mensagem;
  FConta.DoCadastrarDispostivo();
  FConta.DoExecutarPareamento();
  FConta.IsEmpresaValidaOnline(mensagem);
  FConta.ToFinalizaCargaOnline();
  // The platform echoing the token back must not put it in the file either.
  const QString token = TUtilBase64::ToBase64(hash);
  // This refusal returns both secrets in its body, which would otherwise reach the log through the
  // Recebido line.
  FSim.AdicionarFalha(QJsonObject{{"caminho", "/api/dispositivos/pareamento"},
                                  {"tipo", "status"},
                                  {"status", 406},
                                  {"corpo", QJsonObject{{"token", token}, {"mensagem", hash}}}});
  FConta.DoExecutarPareamento();
  FSim.AdicionarFalha(QJsonObject{{"caminho", "/api/carga/alterar-status"}, {"tipo", "queda"}});
  FConta.ToFinalizaCargaOnline();
  EXPECT_EQ(Caixas().front().Tipo, QStringLiteral("AVISO"));  // registration: already a device

  // Looks for the hash, the token as wrapped, the token joined into one line and, below, each
  // wrapped line alone, so a partly masked token is caught as well.
  QStringList proibidos{hash, token, QString(token).remove(QStringLiteral("\r\n"))};
  proibidos << token.split(QStringLiteral("\r\n"));
  int arquivos = 0;
  QDirIterator it(FAmbiente.Caminho(QStringLiteral("Log")), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString conteudo = QString::fromUtf8(LerArquivo(it.next()));
    ++arquivos;
    for (const QString& p : proibidos)
      EXPECT_FALSE(conteudo.contains(p)) << it.filePath().toStdString() << " holds " << p.toStdString();
  }
  // Six operations ran but pairing and load finished ran twice, and repeats in the same hour share
  // a file. The count also keeps the search above from passing because it found no logs.
  EXPECT_EQ(arquivos, 4);  // registration, pairing, validation, load finished
}

TEST_F(ContaOnline, CnpjDaTabelaEmpresasQuandoNaoHaIdentificacao) {
  // The connection settings are stored first, as TFactoryConexao::New is given none.
  TBancosTeste::DoGravarConexao(tbSQLite);
  const auto conexao = TFactoryConexao::New();
  TFactoryDataset::New(conexao)
      ->ExecSQL(QStringLiteral("CREATE TABLE empresas (emp_001 INTEGER PRIMARY KEY, emp_004 VARCHAR(20))"))
      ->ExecSQL(QStringLiteral("INSERT INTO empresas VALUES (1, ' 12.345.678/0001-99 ')"))
      ->ExecSQL(QStringLiteral("INSERT INTO empresas VALUES (2, '98.765.432/0001-55')"));
  // An identification made only of spaces counts as not set, which sends ToCNPJ to the table.
  FConfiguracao->Identificacao = QStringLiteral("   ");
  // FConta was built without a connection, so this test needs an object of its own.
  TContaOnline conta(conexao, FConfiguracao);
  EXPECT_EQ(conta.ToCNPJ(), kCnpj);
  QString mensagem;
  EXPECT_TRUE(conta.IsEmpresaValidaOnline(mensagem));
  EXPECT_EQ(Cabecalho(TSimuladorPlataforma::CabecalhosDe(
                          UnicaRequisicao(QStringLiteral("GET"), QStringLiteral("/api/empresa/validacao"))),
                      "X-Cnpj"),
            kCnpj.toUtf8());
  EXPECT_TRUE(Caixas().empty());
}

// The CNPJ cannot be read from the store: its box says why, and the validation is not sent (the platform
// could only answer "Empresa não informada", which would hide the real cause).
TEST_F(ContaOnline, CnpjIlegivelNoBancoMostraErroENaoValida) {
  TBancosTeste::DoGravarConexao(tbSQLite);  // an empty store: no "empresas" table
  FConfiguracao->Identificacao.clear();
  TContaOnline conta(TFactoryConexao::New(), FConfiguracao);
  QString mensagem;
  try {
    conta.IsEmpresaValidaOnline(mensagem);
    ADD_FAILURE() << "the validation went on without a CNPJ";
  } catch (const std::exception& e) {
    // The exception and the box below begin with the same text, so the caller and the user learn
    // the same cause. ToCNPJ called directly shows the box without raising; here the validation
    // has to stop.
    EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("ERRO AO LER CNPJ: "))) << e.what();
  }
  ASSERT_EQ(Caixas().size(), 1u);
  EXPECT_EQ(Caixas()[0].Tipo, QStringLiteral("ERRO"));
  EXPECT_TRUE(Caixas()[0].Mensagem.startsWith(QStringLiteral("ERRO AO LER CNPJ: ")))
      << Caixas()[0].Mensagem.toStdString();
  EXPECT_TRUE(FSim.Requisicoes(QStringLiteral("GET"), QStringLiteral("/api/empresa/validacao")).isEmpty());
}

// A production address in plain http to another machine is refused before a single byte leaves: a
// listener on this machine's own network address sees no connection.
TEST_F(ContaOnline, HttpParaOutraMaquinaRecusadoAntesDeQualquerRequisicao) {
  QHostAddress externo;
  // Loopback is left out because plain http is accepted there, as the simulator's own address
  // shows. Of several candidates the last one is kept.
  for (const QHostAddress& a : QNetworkInterface::allAddresses())
    if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback() && !a.isLinkLocal()) externo = a;
  // Without such an address the rule cannot be exercised, so the test is skipped, not failed.
  if (externo.isNull()) GTEST_SKIP() << "no non-loopback IPv4 address on this machine";
  QTcpServer ouvinte;
  // Port 0 lets the system pick a free port, which serverPort then puts into the address.
  ASSERT_TRUE(ouvinte.listen(externo, 0));
  TUtilIni::doGravaString(kSecao, QStringLiteral("AMBIENTE"), QStringLiteral("P"));
  TUtilIni::doGravaString(kSecao, QStringLiteral("URL_PRODUCAO"),
                          QStringLiteral("http://%1:%2/api").arg(externo.toString()).arg(ouvinte.serverPort()));
  QString mensagem;
  try {
    FConta.IsEmpresaValidaOnline(mensagem);
    ADD_FAILURE() << "no error raised";
  } catch (const EZelpo& e) {
    EXPECT_TRUE(e.Mensagem().contains(QStringLiteral("Endereço da plataforma recusado"))) << e.what();
    EXPECT_TRUE(e.Mensagem().contains(QStringLiteral("URL_PRODUCAO"))) << e.what();
  }
  // The device operation meets the same refusal but turns it into a box, where the validation
  // raised.
  FConta.DoExecutarPareamento();
  ASSERT_FALSE(Caixas().empty());
  EXPECT_TRUE(Caixas().back().Mensagem.contains(QStringLiteral("Endereço da plataforma recusado")));
  // QTcpServer takes in connections while events are processed, so without this call the check
  // below would hold even if a client had connected.
  QCoreApplication::processEvents();
  EXPECT_FALSE(ouvinte.hasPendingConnections());
}

// An answer that echoes a password reaches the box masked, and a long one cut with its log file's name.
TEST_F(ContaOnline, CaixaDaOperacaoMascaradaECortada) {
  // The password comes before the 600 letters, so its masked form is still in the part of the text
  // that survives the cut.
  const QString resposta = QStringLiteral(
                               "{\"mensagem\":\"Dispositivo recusado\",\"usuario\":{\"senha_local\":\"s3gr3d0\"},"
                               "\"detalhe\":\"") +
                           QString(600, QLatin1Char('d')) + QStringLiteral("\"}");
  FSim.AdicionarFalha(QJsonObject{{"caminho", "/api/dispositivos/pareamento"}, {"status", 406}, {"corpo", resposta}});
  FConta.DoExecutarPareamento();
  ASSERT_EQ(Caixas().size(), 1u);
  const QString caixa = Caixas()[0].Mensagem;
  EXPECT_FALSE(caixa.contains(QStringLiteral("s3gr3d0"))) << caixa.toStdString();
  EXPECT_TRUE(caixa.contains(QStringLiteral("\"senha_local\":\"********\""))) << caixa.toStdString();
  // The cut text ends with the path of the log file, written with the separators of the platform.
  EXPECT_TRUE(caixa.endsWith(QStringLiteral("... (resposta completa em %1)")
                                 .arg(QDir::toNativeSeparators(ArquivoLog(QStringLiteral("log_PAREAMENTO_"))))))
      << caixa.toStdString();
  // The 600 letters alone exceed this bound, so staying below it proves that the answer was cut.
  EXPECT_LT(caixa.size(), 500);
}

// The support bundle's contents in a scratch folder (the executable's folder too, so its Log is ours): the
// logs of the last 2 days only, never the key file, the masks the logs carry kept, secrets masked in
// Config.ini and blanked everywhere else, and the zip owner-only even over an older, readable one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUrl>
#include <functional>
#include <map>
#include <vector>

#include "Diagnostico.Pacote.h"
#include "Diagnostico.Verificacoes.h"
#include "Log.Texto.h"
#include "Teste.Ambiente.h"
#include "Teste.Impressao.h"
#include "Util.Criptografia.h"
#include "Util.Excecao.h"
#include "Util.Ini.h"
#include "Util.Json.h"
#include "Util.Plataforma.h"
#include "Util.Relogio.h"

namespace {
void DoEscrever(const QString& aCaminho, const QByteArray& aConteudo, const QDateTime& aModificado) {
  QDir().mkpath(QFileInfo(aCaminho).path());
  QFile f(aCaminho);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(aConteudo);
  ASSERT_TRUE(f.flush());  // a write still buffered at close would move the time again
  // Back-dated through the file's own time, as the log clean-up's tests do: no waiting.
  ASSERT_TRUE(f.setFileTime(aModificado, QFileDevice::FileModificationTime));
}
}  // namespace

TEST(DiagnosticoPacote, UltimosDoisDiasSemChaveESemSegredos) {
  TAmbienteTeste ambiente;
  const QString hash = QStringLiteral("HASHPACOTE77");
  const QString senha = QStringLiteral("Sénha do proxy");  // accented: 8-bit in the logs
  TUtilIni::doGravaString("ZELPO_ONLINE", "HASH", TUtilCriptografia::doCriptografar(hash));
  TUtilIni::doGravaString("ZELPO_ONLINE", "PROXY_SENHA", TUtilCriptografia::doCriptografar(senha));
  TUtilIni::doGravaString("ZELPO_ONLINE", "PROXY_USUARIO", "loja");
  TUtilIni::doGravaString("ZELPO_ONLINE", "CHAVE_ATUALIZACAO", "");
  TUtilIni::doGravaString("CONEXAO", "BANCO", "loja.db");

  const QDateTime agora = TRelogio::Agora();
  const QString log = TLogTexto::ToPastaLog(QString());
  const QString token = TUtilPlataforma::ToToken(hash);
  DoEscrever(log + "enviadas/log_VALIDA_EMPRESA_recente.txt",
             "Enviado:    {\"token\":\"********\"}\r\nX-Token: " + token.toUtf8() + "\r\nhash " + hash.toUtf8() +
                 " senha " + senha.toLatin1() + "\r\n",
             agora.addSecs(-3600));
  DoEscrever(log + "recebidas/log_IMPORT_ontem.txt", "ontem\r\n", agora.addDays(-1).addSecs(-600));
  DoEscrever(log + "enviadas/log_EXPORT_antigo.txt", "antigo\r\n", agora.addDays(-3));
  DoEscrever(log + "MonitorZELPO.chave", TAmbienteTeste::ChaveGerada().toLatin1(), agora);
  DoEscrever(ambiente.Caminho("status.json"), "{\"ultimo_erro\":\"token " + token.toUtf8() + "\"}", agora);

  TResultadoDiagnostico diagnostico;
  diagnostico.Momento = agora;
  diagnostico.Verificacoes.push_back({TDiagnostico::Validacao, TSituacaoVerificacao::Ok, "aceito"});
  std::map<QString, QByteArray> entradas;
  for (auto& [nome, bytes] : TPacoteSuporte::ToEntradas(diagnostico)) entradas[nome] = bytes;

  QStringList nomes;
  for (const auto& [nome, bytes] : entradas) nomes << nome;
  EXPECT_EQ(nomes, QStringList({"Config.ini", "Log/enviadas/log_VALIDA_EMPRESA_recente.txt",
                                "Log/recebidas/log_IMPORT_ontem.txt", "diagnostico.txt", "status.json"}));
  EXPECT_TRUE(entradas["diagnostico.txt"].contains("[OK]    Validação do dispositivo: aceito"));

  const QByteArray& ini = entradas["Config.ini"];
  EXPECT_TRUE(ini.contains("HASH=********")) << ini.toStdString();
  EXPECT_TRUE(ini.contains("PROXY_SENHA=********"));
  EXPECT_TRUE(ini.contains("PROXY_USUARIO=loja"));
  EXPECT_TRUE(ini.contains("CHAVE_ATUALIZACAO=\r\n") || ini.contains("CHAVE_ATUALIZACAO=\n"))
      << "an empty secret shows as missing";

  const QByteArray& recente = entradas["Log/enviadas/log_VALIDA_EMPRESA_recente.txt"];
  EXPECT_TRUE(recente.startsWith("Enviado:    {\"token\":\"********\"}")) << "the log's own mask stays";
  for (const auto& [nome, bytes] : entradas) {
    SCOPED_TRACE(nome.toStdString());
    for (const QByteArray& segredo :
         {hash.toUtf8(), hash.toUtf8().toBase64(), senha.toUtf8(), senha.toLatin1(), senha.toUtf8().toBase64(),
          TAmbienteTeste::ChaveGerada().toUtf8(), TUtilIni::doLeString("ZELPO_ONLINE", "HASH", "").toUtf8()})
      EXPECT_FALSE(bytes.contains(segredo)) << segredo.toStdString();
  }

  // The file: owner-only even where an older bundle was readable by all; the real zip tool reads it.
  const QString arquivo = ambiente.Caminho("pacote.zip");
  DoEscrever(arquivo, "velho", agora);
  QFile::setPermissions(arquivo, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
  TPacoteSuporte::DoGravar(arquivo, diagnostico);
  EXPECT_EQ(QFile::permissions(arquivo) & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
  QProcess zipinfo;
  zipinfo.start("zipinfo", {"-1", arquivo});
  ASSERT_TRUE(zipinfo.waitForFinished(30000));
  EXPECT_EQ(zipinfo.exitCode(), 0);
  EXPECT_EQ(QString::fromUtf8(zipinfo.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).size(), 5);
}

// Every form a secret can take in a file is masked: as it is, Base64, escaped inside a JSON string,
// percent-encoded; a secret too short to search for is masked under its name; an address keeps its user
// but not its password.
TEST(DiagnosticoPacote, CadaFormaDoSegredoMascarada) {
  TAmbienteTeste ambiente;
  const QString senha = QStringLiteral("Sé/nha \"do\" \\proxy");
  const QString senhaUrl = QStringLiteral("Url$egr3do:x");
  TUtilIni::doGravaString("ZELPO_ONLINE", "PROXY_SENHA", TUtilCriptografia::doCriptografar(senha));
  TUtilIni::doGravaString("ZELPO_ONLINE", "PROXY_USUARIO", "loja");
  TUtilIni::doGravaString("ZELPO_ONLINE", "URL_ATUALIZACAO",
                          "https://atualiza:" + QUrl::toPercentEncoding(senhaUrl) + "@servidor.exemplo/global/");
  TUtilIni::doGravaString("CONEXAO", "SENHA", "ab");  // too short to search for

  const QByteArray json = ToJsonEscapado(senha).toUtf8();
  const QByteArray porcento = QUrl::toPercentEncoding(senha);
  QByteArray porcentoMinusculo = porcento;  // "%c3%a9": the hex digits in lower case
  for (qsizetype i = 0; i + 2 < porcentoMinusculo.size(); ++i)
    if (porcentoMinusculo[i] == '%') {
      porcentoMinusculo[i + 1] = char(QChar::toLower(char16_t(porcentoMinusculo[i + 1])));
      porcentoMinusculo[i + 2] = char(QChar::toLower(char16_t(porcentoMinusculo[i + 2])));
    }
  const QByteArray formas = "plano " + senha.toUtf8() + "\r\nbase64 " + senha.toUtf8().toBase64() +
                            "\r\njson {\"x\":\"" + json + "\"}\r\nporcento ?s=" + porcento + "&t=" + porcentoMinusculo +
                            "\r\nbasic " + ("loja:" + senha).toUtf8().toBase64() + "\r\nurl " +
                            QUrl::toPercentEncoding(senhaUrl) + " " + senhaUrl.toUtf8() +
                            "\r\ncurtas {\"senha\" : \"ab\"}\r\nPARAM [SENHA] -> ab\r\n"
                            "URL:        https://atualiza:" +
                            QUrl::toPercentEncoding(senhaUrl) + "@servidor.exemplo/global/MonitorZELPO\r\n";
  DoEscrever(TLogTexto::ToPastaLog("atualizacao") + "log_ATUALIZACAO_recente.txt", formas, TRelogio::Agora());

  TResultadoDiagnostico diagnostico;
  diagnostico.Momento = TRelogio::Agora();
  std::map<QString, QByteArray> entradas;
  for (auto& [nome, bytes] : TPacoteSuporte::ToEntradas(diagnostico)) entradas[nome] = bytes;
  ASSERT_EQ(entradas.count("Log/atualizacao/log_ATUALIZACAO_recente.txt"), 1u);
  const QByteArray& log = entradas["Log/atualizacao/log_ATUALIZACAO_recente.txt"];
  EXPECT_TRUE(log.contains("curtas {\"senha\" : \"********\"}")) << log.toStdString();
  EXPECT_TRUE(log.contains("PARAM [SENHA] -> ********")) << log.toStdString();
  EXPECT_TRUE(log.contains("https://atualiza:********@servidor.exemplo/global/MonitorZELPO")) << log.toStdString();
  EXPECT_TRUE(entradas["Config.ini"].contains("URL_ATUALIZACAO=https://atualiza:********@servidor.exemplo/global/"))
      << entradas["Config.ini"].toStdString();
  for (const auto& [nome, bytes] : entradas) {
    SCOPED_TRACE(nome.toStdString());
    for (const QByteArray& segredo : {senha.toUtf8(), senha.toUtf8().toBase64(), json, porcento, porcentoMinusculo,
                                      ("loja:" + senha).toUtf8().toBase64(), senhaUrl.toUtf8(),
                                      QUrl::toPercentEncoding(senhaUrl), QByteArray("\"ab\""), QByteArray("-> ab")})
      EXPECT_FALSE(bytes.contains(segredo)) << segredo.toStdString();
  }
}

// The bundle never writes through what it finds at the target's name: a planted link (to a file to be
// overwritten), a folder, another user's file are refused and left as they were; a regular file of this
// user is replaced by a new owner-only one.
TEST(DiagnosticoPacote, DestinoQueNaoEArquivoDoUsuarioRecusado) {
  TAmbienteTeste ambiente;
  TResultadoDiagnostico diagnostico;
  diagnostico.Momento = TRelogio::Agora();
  const QString alvo = ambiente.Caminho("alvo.txt");
  DoEscrever(alvo, "conteudo do alvo", TRelogio::Agora());
  struct Caso {
    const char* Nome;
    bool SoRoot;
    std::function<void(const QString&)> Plantar;
  };
  const std::vector<Caso> casos = {
      {"link para outro arquivo", false, [&](const QString& a) { ASSERT_TRUE(QFile::link(alvo, a)); }},
      {"link para arquivo que não existe", false,
       [&](const QString& a) { ASSERT_TRUE(QFile::link(ambiente.Caminho("novo.txt"), a)); }},
      {"pasta", false, [](const QString& a) { ASSERT_TRUE(QDir().mkpath(a)); }},
      {"arquivo de outro usuário", true,
       [](const QString& a) {
         DoEscrever(a, "de outro", TRelogio::Agora());
         ASSERT_EQ(::chown(QFile::encodeName(a).constData(), 65534, 65534), 0);
       }},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.Nome);
    if (caso.SoRoot && ::geteuid() != 0) continue;
    const QString destino = ambiente.Caminho(QStringLiteral("pacote-%1.zip").arg(&caso - casos.data()));
    caso.Plantar(destino);
    const QFileInfo antes(destino);
    try {
      TPacoteSuporte::DoGravar(destino, diagnostico);
      ADD_FAILURE() << "gravou";
    } catch (const EZelpo& e) {
      EXPECT_TRUE(e.Mensagem().startsWith("Não foi possível gravar o pacote de suporte")) << e.Mensagem().toStdString();
    }
    const QFileInfo depois(destino);
    EXPECT_EQ(depois.isSymLink(), antes.isSymLink());
    EXPECT_EQ(depois.isDir(), antes.isDir());
    EXPECT_FALSE(QFileInfo::exists(ambiente.Caminho("novo.txt")));
    // Nothing left beside it either.
    EXPECT_TRUE(QDir(ambiente.Pasta()).entryList({".pacote-suporte-*"}, QDir::Files | QDir::Hidden).isEmpty());
  }
  QFile lido(alvo);
  ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
  EXPECT_EQ(lido.readAll(), "conteudo do alvo");
}

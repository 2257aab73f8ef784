// The support bundle's contents in a scratch folder (the executable's folder too, so its Log is ours): the
// logs of the last 2 days only, never the key file, the masks the logs carry kept, secrets masked in
// Config.ini and blanked everywhere else, and the zip owner-only even over an older, readable one.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <map>

#include "Diagnostico.Pacote.h"
#include "Diagnostico.Verificacoes.h"
#include "Log.Texto.h"
#include "Teste.Ambiente.h"
#include "Teste.Impressao.h"
#include "Util.Criptografia.h"
#include "Util.Ini.h"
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

// zelpo-sync diagnostico against the platform simulator (HTTPS with its own CA) and a SQLite store: each
// fault a store meets names its own line, and the support bundle carries no secret.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>

#include "Teste.Loja.h"
#include "Util.Criptografia.h"
#include "Util.System.h"

namespace {

// A store whose every check passes: HTTPS with the simulator's certificate as its CA, this computer
// registered and paired, and the company's row in the database.
void DoPrepararLojaSaudavel(TLojaTeste& aLoja) {
  aLoja.DoParearDispositivo();
  ASSERT_TRUE(
      aLoja.ExecutarSql({"INSERT INTO empresas (emp_001, emp_002, emp_003, emp_004, sit_001) VALUES "
                         "(1, 'Pizzaria Demo Ltda', 'Pizzaria Demo', '12.345.678/0001-99', 4)"}));
}

TSimuladorPlataforma::TOpcoes ToOpcoesTls(const QStringList& aExtras = {}) {
  return TSimuladorPlataforma::TOpcoes{TSimuladorPlataforma::FixtureDemo(), true, aExtras};
}

// The line of a check in the output ("[FALHA] Banco de dados: ..."), empty when absent.
QString ToLinha(const QString& aSaida, const QString& aNome) {
  for (const QString& linha : aSaida.split(QLatin1Char('\n')))
    if (linha.mid(8).startsWith(aNome + QLatin1Char(':'))) return linha;
  return {};
}

// The names of the lines that did not pass nor were skipped.
QStringList ToNaoAprovadas(const QString& aSaida) {
  QStringList nomes;
  for (const QString& linha : aSaida.split(QLatin1Char('\n')))
    if (linha.startsWith(QLatin1String("[FALHA]")) || linha.startsWith(QLatin1String("[AVISO]")))
      nomes << linha.mid(8).section(QLatin1Char(':'), 0, 0);
  return nomes;
}

// A second, unrelated CA: what a store has when its CERTIFICADO_CA names the wrong file.
QString ToCertificadoAlheio(const QTemporaryDir& aPasta) {
  QProcess gerar;
  gerar.start(QStringLiteral(ZELPO_SIM_EXE), {"--gerar-certificado", aPasta.path()});
  if (!gerar.waitForFinished(30000) || gerar.exitCode() != 0) return {};
  return aPasta.filePath(QStringLiteral("cert.pem"));
}

struct TCasoDiagnostico {
  const char* Nome;
  QStringList ExtrasSimulador;                // options of the simulator
  std::function<void(TLojaTeste&)> Estragar;  // the fault, on top of a healthy store
  QStringList NaoAprovadas;                   // the lines that fail or warn, in order
  QString Situacao;                           // the first of them: "[FALHA]" or "[AVISO]"
  QString Motivo;                             // in the first of them
};

}  // namespace

TEST(CliDiagnostico, CadaFalhaNomeiaSuaLinha) {
  QTemporaryDir pastaAlheia;
  const QString caAlheia = ToCertificadoAlheio(pastaAlheia);
  ASSERT_FALSE(caAlheia.isEmpty());
  const std::vector<TCasoDiagnostico> casos = {
      {"tudo certo", {}, [](TLojaTeste&) {}, {}, {}, {}},
      {"plataforma parada",
       {},
       [](TLojaTeste& aLoja) { aLoja.Gravar("URL_LOCAL", ToUrlFechada().replace("http:", "https:") + "api"); },
       {"Conexão TCP", "Validação do dispositivo"},
       "[FALHA]",
       "conexão recusada por 127.0.0.1:"},
      {"autoridade certificadora errada",
       {},
       [&](TLojaTeste& aLoja) { aLoja.Gravar("CERTIFICADO_CA", caAlheia); },
       {"Conexão segura (TLS)", "Validação do dispositivo"},
       "[FALHA]",
       "cadeia de certificados não aceita"},
      {"relógio 10 minutos atrasado",
       {"--desvio-relogio=600"},
       [](TLojaTeste&) {},
       {"Relógio"},
       "[AVISO]",
       "atrasado 10 min"},
      {"proxy fora do ar",
       {},
       [](TLojaTeste& aLoja) { aLoja.Gravar("PROXY", ToUrlFechada().mid(7).chopped(1)); },
       // The proxy's own line comes after the platform's: the first failure is the connection through it.
       {"Conexão TCP", "Validação do dispositivo", "Proxy"},
       "[FALHA]",
       "(pelo proxy 127.0.0.1:"},
      {"HASH errado",
       {},
       [](TLojaTeste& aLoja) { aLoja.Gravar("HASH", TUtilCriptografia::doCriptografar("ERRADO99")); },
       {"Validação do dispositivo"},
       "[FALHA]",
       "Token inválido"},
      {"sem a linha de empresas",
       {},
       [](TLojaTeste& aLoja) {
         ASSERT_TRUE(aLoja.ExecutarSql({"DELETE FROM empresas"}));
         aLoja.Gravar("IDENTIFICACAO", "");
       },
       // Without the row and without an identification no CNPJ goes to the platform either.
       {"Banco de dados", "Validação do dispositivo"},
       "[FALHA]",
       "a tabela empresas não tem nenhuma linha"},
  };
  for (const TCasoDiagnostico& caso : casos) {
    SCOPED_TRACE(caso.Nome);
    TLojaTeste loja(ToOpcoesTls(caso.ExtrasSimulador));
    DoPrepararLojaSaudavel(loja);
    caso.Estragar(loja);
    const TSaidaProcesso r = loja.Executar({"diagnostico"});
    EXPECT_EQ(r.Codigo, caso.NaoAprovadas.isEmpty() ? 0 : 1) << r.Saida.toStdString() << r.Erro.toStdString();
    EXPECT_EQ(ToNaoAprovadas(r.Saida), caso.NaoAprovadas) << r.Saida.toStdString();
    if (caso.NaoAprovadas.isEmpty()) {
      EXPECT_TRUE(ToLinha(r.Saida, "Conexão segura (TLS)").contains("cadeia válida")) << r.Saida.toStdString();
      EXPECT_TRUE(ToLinha(r.Saida, "Banco de dados").contains("CNPJ 12345678000199")) << r.Saida.toStdString();
      continue;
    }
    const QString linha = ToLinha(r.Saida, caso.NaoAprovadas.first());
    EXPECT_TRUE(linha.startsWith(caso.Situacao)) << linha.toStdString();
    EXPECT_TRUE(linha.contains(caso.Motivo)) << linha.toStdString();
    EXPECT_FALSE(r.Saida.contains(TLojaTeste::Hash)) << "the hash is never shown";
  }
}

TEST(CliDiagnostico, PacoteDeSuporteSemSegredosESoDoDono) {
  TLojaTeste loja(ToOpcoesTls());
  DoPrepararLojaSaudavel(loja);
  const QString senhaProxy = QStringLiteral("SenhaDoProxy#31");
  const QString senhaBanco = QStringLiteral("SenhaDoBanco#77");
  loja.Gravar("PROXY", "DIRETO");
  loja.Gravar("PROXY_USUARIO", "loja");
  loja.Gravar("PROXY_SENHA", TUtilCriptografia::doCriptografar(senhaProxy));
  loja.Gravar("SENHA", TUtilCriptografia::doCriptografar(senhaBanco), "CONEXAO");
  // Logs and a status of this store's own, the hash on the wire in every request.
  ASSERT_EQ(loja.Executar({"validar"}).Codigo, 0);
  ASSERT_NE(loja.Executar({"sincronizar"}).Codigo, -1);
  // An older bundle someone could read: replaced by one that only its owner reads.
  const QString pacote = loja.Ambiente().Caminho("suporte.zip");
  {
    QFile antigo(pacote);
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.write("antigo");
    antigo.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  }

  const TSaidaProcesso r = loja.Executar({"diagnostico", "--pacote", "suporte.zip"});
  ASSERT_EQ(r.Codigo, 0) << r.Saida.toStdString() << r.Erro.toStdString();
  EXPECT_TRUE(r.Saida.contains("Pacote de suporte gravado em " + pacote)) << r.Saida.toStdString();
  EXPECT_EQ(QFile::permissions(pacote), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

  // Opened with the real zip tools.
  QTemporaryDir aberto;
  QProcess unzip;
  unzip.start("unzip", {"-q", pacote, "-d", aberto.path()});
  ASSERT_TRUE(unzip.waitForFinished(60000));
  ASSERT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardError().toStdString();
  for (const char* nome : {"diagnostico.txt", "status.json", "Config.ini"})
    EXPECT_TRUE(QFile::exists(aberto.filePath(nome))) << nome;
  EXPECT_TRUE(QDir(aberto.filePath("Log/enviadas")).exists());
  EXPECT_TRUE(QDir(aberto.filePath("Log/recebidas")).exists());

  QFile config(aberto.filePath("Config.ini"));
  ASSERT_TRUE(config.open(QIODevice::ReadOnly));
  const QByteArray ini = config.readAll();
  for (const char* linha : {"HASH=********", "PROXY_SENHA=********", "SENHA=********", "PROXY_USUARIO=loja"})
    EXPECT_TRUE(ini.contains(linha)) << linha << "\n" << ini.toStdString();

  QStringList segredos;
  for (const QString& s : {TLojaTeste::Hash, senhaProxy, senhaBanco, TAmbienteTeste::ChaveGerada()})
    segredos << s << QString::fromLatin1(s.toUtf8().toBase64());
  // The stored (encrypted) forms are secrets too: with the key they give the values back.
  segredos << loja.Ler("HASH") << loja.Ler("PROXY_SENHA") << loja.Ler("SENHA", "CONEXAO");
  int arquivos = 0;
  QDirIterator it(aberto.path(), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile f(it.next());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray conteudo = f.readAll();
    ++arquivos;
    EXPECT_NE(f.fileName().section('/', -1), QStringLiteral("MonitorZELPO.chave"));
    for (const QString& s : segredos)
      EXPECT_FALSE(conteudo.contains(s.toUtf8())) << f.fileName().toStdString() << " holds " << s.toStdString();
  }
  EXPECT_GT(arquivos, 4);
}

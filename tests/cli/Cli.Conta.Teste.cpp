// zelpo-sync validar, cadastrar-dispositivo and parear: the platform's answers become lines on stderr
// and exit statuses.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonObject>

#include "Teste.Impressao.h"
#include "Teste.Loja.h"
#include "Util.System.h"

// The steps share one store and build on each other: register, register again, lose the hash, pair
// with a wrong one, pair with the right one, validate. Moving a step changes what the later ones
// find.
TEST(CliConta, CadastroPareamentoEValidacaoComoODonoDaLojaFaria) {
  TLojaTeste loja;
  auto r = loja.Executar({"cadastrar-dispositivo"});
  EXPECT_EQ(r.Codigo, 0) << r.Erro.toStdString();
  EXPECT_TRUE(r.Erro.startsWith("INFORMAÇÃO: Dispositivo cadastrado com sucesso !\n")) << r.Erro.toStdString();
  // The hash is taken from the simulator, by CNPJ and computer name, because the command must not
  // print it. An empty one has to stop the test here: every text contains the empty string, so the
  // checks below would fail for the wrong reason.
  const QString hash = loja.Simulador().HashDispositivo(TLojaTeste::Cnpj, TUtilSystem::ToNomeComputador());
  ASSERT_FALSE(hash.isEmpty());
  EXPECT_FALSE(r.Saida.contains(hash));
  EXPECT_FALSE(r.Erro.contains(hash));

  r = loja.Executar({"cadastrar-dispositivo"});  // the platform refuses a second registration (406)
  EXPECT_EQ(r.Codigo, 1);
  EXPECT_TRUE(r.Erro.startsWith("AVISO: ")) << r.Erro.toStdString();

  // Clears whatever hash the store holds by now, so that validar runs without one.
  loja.Gravar("HASH", "");
  r = loja.Executar({"validar"});  // not paired yet
  EXPECT_NE(r.Codigo, 0);

  // configurar stores a wrong hash without complaint and exits 0; it is parear that gets it
  // refused.
  r = loja.Executar({"configurar", "HASH=ERRADO"});
  ASSERT_EQ(r.Codigo, 0);
  r = loja.Executar({"parear"});
  EXPECT_EQ(r.Codigo, 1);
  EXPECT_TRUE(r.Erro.startsWith("AVISO: Hash do dispositivo inválido")) << r.Erro.toStdString();

  // Standard input keeps the real hash off the command line.
  r = loja.Executar({"configurar", "HASH=-"}, hash.toUtf8() + "\n");
  ASSERT_EQ(r.Codigo, 0);
  r = loja.Executar({"parear"});
  EXPECT_EQ(r.Codigo, 0) << r.Erro.toStdString();
  // Compares the whole of stderr, so an extra warning next to the success line would fail.
  EXPECT_EQ(r.Erro, QString::fromUtf8("INFORMAÇÃO: Dispositivo pareado com sucesso !\n"));

  r = loja.Executar({"validar"});
  EXPECT_EQ(r.Codigo, 0) << r.Erro.toStdString();
  EXPECT_TRUE(r.Saida.contains("Empresa validada com sucesso")) << r.Saida.toStdString();

  // Neither the hash nor its Base64 reaches a log file or the settings in the clear.
  const QString base64 = QString::fromLatin1(hash.toUtf8().toBase64());
  // section(0, -2) drops the program's name from its path, so the Log folder searched is the one
  // beside the executable, with its subfolders.
  QDirIterator arquivos(QStringLiteral(ZELPO_SYNC_EXE).section('/', 0, -2) + "/Log", QDir::Files,
                        QDirIterator::Subdirectories);
  while (arquivos.hasNext()) {
    QFile f(arquivos.next());
    // A log that cannot be opened ends the test, as skipping it would leave its content unchecked.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray conteudo = f.readAll();
    EXPECT_FALSE(conteudo.contains(hash.toUtf8())) << f.fileName().toStdString();
    EXPECT_FALSE(conteudo.contains(base64.toUtf8())) << f.fileName().toStdString();
  }
  EXPECT_FALSE(loja.ConfigIni().contains(hash));
}

TEST(CliConta, ValidacaoRecusadaEFalhaDaRequisicao) {
  TLojaTeste loja;
  loja.DoParearDispositivo();
  // The store is paired first, so the refusal comes from this prepared answer. A 401 with a
  // message gives exit 1 and shows the message on stdout; the answer that is not JSON, further
  // down, gives exit 2.
  loja.Simulador().AdicionarFalha(QJsonObject{{"metodo", "GET"},
                                              {"caminho", "/api/empresa/validacao"},
                                              {"status", 401},
                                              {"corpo", QJsonObject{{"mensagem", "Empresa bloqueada"}}}});
  auto r = loja.Executar({"validar"});
  EXPECT_EQ(r.Codigo, 1);
  EXPECT_TRUE(r.Saida.contains("Empresa bloqueada")) << r.Saida.toStdString();

  loja.Simulador().AdicionarFalha(
      QJsonObject{{"metodo", "GET"}, {"caminho", "/api/empresa/validacao"}, {"tipo", "nao_json"}});
  r = loja.Executar({"validar"});
  EXPECT_EQ(r.Codigo, 2);
}

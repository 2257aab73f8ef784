// The programs as a package installs them: the build's install rules run into a scratch root (DESTDIR,
// prefix /usr, the same rules CPack packs), and that zelpo-sync is configured, synchronizes and migrates
// a store against the simulator with MONITORZELPO_PASTA on a scratch data folder. Every file the runs
// write must land in that folder, owner-only, and nothing beside the executable or in the working folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>

#include "Teste.Loja.h"
#include "Util.System.h"

#ifndef ZELPO_BINARY_DIR
#error "ZELPO_BINARY_DIR must name the build folder"
#endif

namespace {

TSaidaProcesso Executar(const QString& aPrograma, const QStringList& aArgumentos, const QString& aPasta,
                        const QProcessEnvironment& aAmbiente, const QByteArray& aEntrada = {}) {
  return ToExecutarProcesso(aPrograma, aArgumentos, aPasta, aEntrada, aAmbiente);
}

int Modo(const QString& aCaminho) {
  struct stat s {};
  if (::lstat(QFile::encodeName(aCaminho).constData(), &s) != 0) return -1;
  return int(s.st_mode & 07777);
}

QStringList Conteudo(const QString& aPasta) {
  return QDir(aPasta).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Name);
}

}  // namespace

TEST(Instalacao, PacoteInstaladoGuardaTudoNaPastaDeDadosSoParaODono) {
  TLojaTeste loja;
  const QString raiz = loja.Ambiente().Caminho("raiz");
  const QString dados = loja.Ambiente().Caminho("dados");
  const QString trabalho = loja.Ambiente().Caminho("trabalho");
  ASSERT_TRUE(QDir().mkpath(trabalho));

  // The install rules, as CPack runs them, into the scratch root.
  QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
  ambiente.insert("DESTDIR", raiz);
  const auto instalacao = Executar("cmake", {"--install", ZELPO_BINARY_DIR, "--prefix", "/usr"}, trabalho, ambiente);
  ASSERT_EQ(instalacao.Codigo, 0) << instalacao.Saida.toStdString() << instalacao.Erro.toStdString();
  for (const char* arquivo : {"usr/bin/zelpo-sync", "usr/share/monitorzelpo/pacote",
                              "lib/systemd/system/zelpo-sync.service", "lib/systemd/system/zelpo-sync.timer",
                              "usr/share/man/man1/zelpo-sync.1.gz", "usr/share/doc/monitorzelpo/copyright"})
    EXPECT_TRUE(QFileInfo(raiz + "/" + arquivo).isFile()) << arquivo;
  const QString programa = raiz + "/usr/bin/zelpo-sync";
  const QStringList bin = Conteudo(raiz + "/usr/bin");

  // Only the installed layout's variables: the key (the store's, a deployment setting) and the folder.
  ambiente.remove("DESTDIR");
  ambiente.insert("MONITORZELPO_PASTA", dados);

  const auto ajuda = Executar(programa, {"--help"}, trabalho, ambiente);
  EXPECT_EQ(ajuda.Codigo, 0);
  EXPECT_TRUE(ajuda.Saida.startsWith("Uso: zelpo-sync")) << ajuda.Saida.toStdString();

  const auto simulador = loja.Simulador().UrlApi();
  const auto c1 = Executar(programa,
                           {"configurar", "AMBIENTE=L", "URL_LOCAL=" + simulador,
                            "URL_INTERNET=" + loja.Simulador().Url() + "/", "IDENTIFICACAO=" + TLojaTeste::Cnpj},
                           trabalho, ambiente);
  ASSERT_EQ(c1.Codigo, 0) << c1.Erro.toStdString();
  const auto c2 =
      Executar(programa, {"configurar", "--secao", "CONEXAO", "TIPO_BANCO=2", "TIPO_ENGINE=0", "BANCO=" + loja.Banco()},
               trabalho, ambiente);
  ASSERT_EQ(c2.Codigo, 0) << c2.Erro.toStdString();
  loja.Simulador().DefinirDispositivo(TLojaTeste::Cnpj, TUtilSystem::ToNomeComputador(), TLojaTeste::Hash, true);
  const auto c3 = Executar(programa, {"configurar", "HASH=-"}, trabalho, ambiente, TLojaTeste::Hash.toUtf8() + "\n");
  ASSERT_EQ(c3.Codigo, 0) << c3.Erro.toStdString();
  EXPECT_EQ(Modo(dados + "/Config.ini"), 0600);

  const auto sincronizar = Executar(programa, {"sincronizar"}, trabalho, ambiente);
  EXPECT_EQ(sincronizar.Codigo, 0) << sincronizar.Saida.toStdString() << sincronizar.Erro.toStdString();
  const auto migrar = Executar(programa, {"migrar", "--todos"}, trabalho, ambiente);
  EXPECT_EQ(migrar.Codigo, 0) << migrar.Saida.toStdString() << migrar.Erro.toStdString();

  // What the runs wrote, all of it in the data folder, owner-only.
  for (const char* esperado :
       {"Config.ini", "status.json", "Log/recebidas", "Log/enviadas", "upload", "imagens.zip", "imagem_temp"})
    EXPECT_TRUE(QFileInfo::exists(dados + "/" + esperado)) << esperado << "\n"
                                                           << Conteudo(dados).join(' ').toStdString();
  EXPECT_EQ(Modo(dados), 0700);
  int arquivos = 0;
  QDirIterator tudo(dados, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
  while (tudo.hasNext()) {
    const QString caminho = tudo.next();
    const bool pasta = QFileInfo(caminho).isDir();
    arquivos += pasta ? 0 : 1;
    EXPECT_EQ(Modo(caminho), pasta ? 0700 : 0600) << caminho.toStdString();
  }
  EXPECT_GT(arquivos, 5);
  EXPECT_EQ(Conteudo(raiz + "/usr/bin"), bin);  // nothing beside the executable
  EXPECT_TRUE(Conteudo(trabalho).isEmpty()) << Conteudo(trabalho).join(' ').toStdString();
}

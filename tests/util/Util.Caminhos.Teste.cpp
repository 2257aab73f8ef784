// Where every file of the program lives in both layouts, and the owner-only modes of what it creates.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Log.Texto.h"
#include "Teste.Ambiente.h"
#include "Util.ArquivoPrivado.h"
#include "Util.Caminhos.h"
#include "Util.Ini.h"

namespace {

// The mode bits of a path (without the file kind), -1 when it does not exist.
int Modo(const QString& aCaminho) {
  struct stat s {};
  if (::lstat(QFile::encodeName(aCaminho).constData(), &s) != 0) return -1;
  return int(s.st_mode & 07777);
}

// The process's umask for one test: a loose one shows that the modes do not come from it.
class TUmask {
 public:
  explicit TUmask(mode_t aMascara) : FAnterior(::umask(aMascara)) {}
  ~TUmask() { ::umask(FAnterior); }

 private:
  mode_t FAnterior;
};

struct TLugar {
  const char* Arquivo;
  QString (*Caminho)();
  const char* Portatil;   // "exe/..." beside the executable, "trab/..." in the working directory
  const char* Instalado;  // inside the data folder
};

const std::vector<TLugar> kLugares = {
    {"Config.ini", [] { return TUtilCaminhos::ArquivoConfig(); }, "trab/Config.ini", "Config.ini"},
    {"pasta das configurações", &TUtilCaminhos::PastaConfig, "trab/", ""},
    {"chave", &TUtilCaminhos::ArquivoChave, "exe/MonitorZELPO.chave", "MonitorZELPO.chave"},
    {"Log", &TUtilCaminhos::PastaLog, "exe/Log/", "Log/"},
    {"Log/enviadas", [] { return TLogTexto::ToPastaLog("enviadas"); }, "exe/Log/enviadas/", "Log/enviadas/"},
    {"upload", &TUtilCaminhos::PastaUpload, "exe/upload/", "upload/"},
    {"imagens.zip da migração", &TUtilCaminhos::ArquivoZipExportacao, "exe/imagens.zip", "imagens.zip"},
    {"imagens.zip recebido", &TUtilCaminhos::ArquivoZipImportacao, "trab/imagens.zip", "imagens.zip"},
    {"imagem_temp", &TUtilCaminhos::PastaImagemTemp, "trab/imagem_temp/", "imagem_temp/"},
    {"Imagens/categoria", &TUtilCaminhos::PastaImagensCategoria, "exe/Imagens/categoria/", "Imagens/categoria/"},
    {"status.json", &TUtilCaminhos::ArquivoEstado, "trab/status.json", "status.json"},
    {"trava da execução", &TUtilCaminhos::ArquivoTravaAtividade, "trab/.zelpo-sync.lock", ".zelpo-sync.lock"},
};

QString Nativo(const QString& aCaminho) {
  return QDir::toNativeSeparators(aCaminho);
}

}  // namespace

TEST(TUtilCaminhos, LayoutPortatilBesideExecutavelEPastaDeTrabalho) {
  TAmbienteTeste amb;
  ASSERT_TRUE(QDir().mkpath(amb.Caminho("prog")));
  TUtilCaminhos::DefinirDiretorioExecutavel(amb.Caminho("prog"));
  qputenv("MONITORZELPO_PASTA", amb.Caminho("ignorada").toUtf8());  // not a package: no meaning
  EXPECT_FALSE(TUtilCaminhos::IsInstalado());
  for (const TLugar& l : kLugares) {
    QString esperado = QString::fromUtf8(l.Portatil);
    const bool besideExecutavel = esperado.startsWith("exe/");
    esperado.replace(0, besideExecutavel ? 4 : 5, besideExecutavel ? amb.Caminho("prog/") : amb.Caminho(""));
    EXPECT_EQ(l.Caminho(), Nativo(esperado)) << l.Arquivo;
  }
  EXPECT_EQ(TUtilCaminhos::PastaAtualizacao(), Nativo(amb.Caminho("prog/")));
  EXPECT_FALSE(QFileInfo::exists(amb.Caminho("ignorada")));
  qunsetenv("MONITORZELPO_PASTA");
}

TEST(TUtilCaminhos, LayoutInstaladoTudoNaPastaDeDados) {
  for (const bool porVariavel : {true, false}) {
    SCOPED_TRACE(porVariavel ? "MONITORZELPO_PASTA" : "XDG_DATA_HOME");
    TAmbienteTeste amb;
    TUmask umask(022);
    TInstalacaoTeste instalacao(amb, porVariavel);
    EXPECT_TRUE(TUtilCaminhos::IsInstalado());
    for (const TLugar& l : kLugares) EXPECT_EQ(l.Caminho(), Nativo(instalacao.Caminho(l.Instalado))) << l.Arquivo;
    // The self-update's files stay beside the executable (and the update is refused there).
    EXPECT_EQ(TUtilCaminhos::PastaAtualizacao(), Nativo(amb.Caminho("usr/bin/")));
    // The data folder was made on first use, owner-only.
    EXPECT_EQ(Modo(instalacao.PastaDados()), 0700);
    // Nothing of the program in the working directory.
    EXPECT_EQ(QDir(amb.Pasta()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
              porVariavel ? QStringList({"dados", "usr"}) : QStringList({"usr", "xdg"}));
  }
}

// Created files and folders are owner-only whatever the umask; what existed keeps its mode, but for
// Config.ini.
TEST(TArquivoPrivado, CriaSoParaODonoEMantemOModoDoQueJaExiste) {
  TAmbienteTeste amb;
  TUmask umask(0);
  ASSERT_TRUE(QDir().mkpath(amb.Caminho("aberta")));
  ASSERT_EQ(::chmod(QFile::encodeName(amb.Caminho("aberta")).constData(), 0755), 0);
  ASSERT_TRUE(TArquivoPrivado::DoCriarPasta(amb.Caminho("aberta/a/b")));
  EXPECT_EQ(Modo(amb.Caminho("aberta")), 0755);
  EXPECT_EQ(Modo(amb.Caminho("aberta/a")), 0700);
  EXPECT_EQ(Modo(amb.Caminho("aberta/a/b")), 0700);

  QFile novo(amb.Caminho("novo.txt"));
  ASSERT_TRUE(TArquivoPrivado::DoAbrir(novo, QIODevice::WriteOnly));
  novo.close();
  EXPECT_EQ(Modo(amb.Caminho("novo.txt")), 0600);
  ASSERT_EQ(::chmod(QFile::encodeName(amb.Caminho("novo.txt")).constData(), 0644), 0);
  ASSERT_TRUE(TArquivoPrivado::DoAbrir(novo, QIODevice::WriteOnly | QIODevice::Append));
  novo.close();
  EXPECT_EQ(Modo(amb.Caminho("novo.txt")), 0644);

  // Config.ini holds the hash and the database password: owner-only after every write, whatever mode a
  // hand-made one had.
  TUtilIni::doGravaString("ZELPO_ONLINE", "HASH", "A1B2");
  EXPECT_EQ(Modo(amb.Caminho("Config.ini")), 0600);
  for (const mode_t modo : {0644, 0640, 0666}) {
    ASSERT_EQ(::chmod(QFile::encodeName(amb.Caminho("Config.ini")).constData(), modo), 0);
    TUtilIni::doGravaString("CONEXAO", "SENHA", "");
    EXPECT_EQ(Modo(amb.Caminho("Config.ini")), 0600) << std::oct << modo;
  }

  // A log's folders and file.
  TLogTexto::New()->Diretorio("enviadas")->NomeArquivo("a.txt")->GravarLog("x");
  EXPECT_EQ(Modo(amb.Caminho("Log")), 0700);
  EXPECT_EQ(Modo(amb.Caminho("Log/enviadas")), 0700);
  EXPECT_EQ(Modo(amb.Caminho("Log/enviadas/a.txt")), 0600);
}

// One instance per user: a second MonitorZELPO finds the first, asks it to show its window and exits
// without creating anything.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

#include "Instancia.Unica.h"
#include "Teste.Ambiente.h"
#include "Teste.Tela.h"
#include "Util.PastaPrivada.h"

#ifndef ZELPO_GUI_EXE
#error "ZELPO_GUI_EXE must name the MonitorZELPO executable"
#endif

namespace {
// An environment variable set for one test and put back after it.
struct TVariavel {
  const char* Nome;
  QByteArray Anterior;
  TVariavel(const char* aNome, const QString& aValor) : Nome(aNome), Anterior(qgetenv(aNome)) {
    qputenv(aNome, aValor.toUtf8());
  }
  ~TVariavel() {
    if (Anterior.isEmpty())
      qunsetenv(Nome);
    else
      qputenv(Nome, Anterior);
  }
};

// The lock and the socket live in the user's private folder: each test gets its own (a QTemporaryDir
// is made 0700).
struct TPastaTemporaria {
  QTemporaryDir Pasta;
  TVariavel Runtime{"XDG_RUNTIME_DIR", Pasta.path()};
};
}  // namespace

TEST(InstanciaUnica, SegundaNoMesmoProcessoPedeParaMostrar) {
  TPastaTemporaria temporaria;
  const QString nome = TInstanciaUnica::NomePadrao();
  {
    TInstanciaUnica primeira(nome);
    ASSERT_TRUE(primeira.IsPrimeira());
    QSignalSpy pedidos(&primeira, &TInstanciaUnica::MostrarSolicitado);
    TInstanciaUnica segunda(nome);
    EXPECT_FALSE(segunda.IsPrimeira());
    // The answer needs the first one's event loop: ask from a worker while this thread serves it.
    std::atomic<int> atendido{-1};
    std::thread pedido([&] { atendido = TInstanciaUnica(nome).DoPedirParaMostrar() ? 1 : 0; });
    EXPECT_TRUE(EsperarAte([&] { return atendido >= 0; }, 10000));
    pedido.join();
    EXPECT_EQ(atendido, 1);
    EXPECT_EQ(pedidos.count(), 1);
  }
  // Once the first has gone, the next start is the first again.
  TInstanciaUnica depois(nome);
  EXPECT_TRUE(depois.IsPrimeira());
}

TEST(InstanciaUnica, SegundoProgramaSaiEAPrimeiraMostraAJanela) {
  TPastaTemporaria temporaria;
  TAmbienteTeste ambiente;
  TTelaTeste tela;
  TfrmMenu& janela = tela.Abrir(false);
  TInstanciaUnica primeira(TInstanciaUnica::NomePadrao());
  ASSERT_TRUE(primeira.IsPrimeira());
  QObject::connect(&primeira, &TInstanciaUnica::MostrarSolicitado, &janela, &TfrmMenu::DoMostrarJanela);
  ASSERT_FALSE(janela.isVisible());

  QTemporaryDir pastaSegunda;
  QProcess segunda;
  segunda.setWorkingDirectory(pastaSegunda.path());
  QProcessEnvironment ambienteSegunda = QProcessEnvironment::systemEnvironment();
  ambienteSegunda.insert("XDG_RUNTIME_DIR", temporaria.Pasta.path());
  ambienteSegunda.insert("QT_QPA_PLATFORM", "offscreen");
  segunda.setProcessEnvironment(ambienteSegunda);
  segunda.start(QStringLiteral(ZELPO_GUI_EXE), {});
  ASSERT_TRUE(segunda.waitForStarted(30000));
  ASSERT_TRUE(EsperarAte([&] { return segunda.state() == QProcess::NotRunning; }, 30000));
  EXPECT_EQ(segunda.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(segunda.exitCode(), 0);
  EXPECT_TRUE(janela.isVisible());
  // No Config.ini, no log, nothing at all in its working folder.
  EXPECT_TRUE(QDir(pastaSegunda.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

// Another local user takes the names in the shared temporary folder first: a lock file naming one of its
// live processes, and a socket. The program keeps its names in its private folder and starts all the
// same. When the tests run as root, the squatter is the unprivileged "zelpotest".
TEST(InstanciaUnica, NomesTomadosPorOutroUsuarioNaoImpedemOInicio) {
  TPastaTemporaria privada;
  QTemporaryDir compartilhada;  // stands for /tmp: world-writable and sticky
  ASSERT_EQ(::chmod(QFile::encodeName(compartilhada.path()).constData(), 01777), 0);
  TVariavel tmpdir("TMPDIR", compartilhada.path());
  const QString nome = TInstanciaUnica::NomePadrao();

  const passwd* outro = ::geteuid() == 0 ? ::getpwnam("zelpotest") : nullptr;
  QProcess ocupante;  // a live process of the squatter, named in its lock file
  if (outro)
    ocupante.start("setpriv", {QStringLiteral("--reuid=%1").arg(outro->pw_uid),
                               QStringLiteral("--regid=%1").arg(outro->pw_gid), "--clear-groups", "sleep", "120"});
  else
    ocupante.start("sleep", {"120"});
  ASSERT_TRUE(ocupante.waitForStarted());
  const QString trava = QDir(compartilhada.path()).filePath(nome + ".lock");
  const QString socket = QDir(compartilhada.path()).filePath(nome);
  for (const auto& [caminho, conteudo] :
       std::vector<std::pair<QString, QByteArray>>{{trava, QByteArray::number(ocupante.processId()) + "\nsleep\n" +
                                                               QSysInfo::machineHostName().toUtf8() + "\n"},
                                                   {socket, QByteArray()}}) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
    f.close();
    if (outro) {
      ASSERT_EQ(::chown(QFile::encodeName(caminho).constData(), outro->pw_uid, outro->pw_gid), 0);
    }
  }

  {
    TInstanciaUnica primeira(nome);
    EXPECT_TRUE(primeira.IsPrimeira());
    EXPECT_TRUE(primeira.ErroEscuta().isEmpty()) << primeira.ErroEscuta().toStdString();
    EXPECT_TRUE(QFileInfo::exists(QDir(privada.Pasta.path()).filePath(nome + ".lock")));
    // A second start of this user still finds it.
    std::atomic<int> atendido{-1};
    std::thread pedido([&] { atendido = TInstanciaUnica(nome).DoPedirParaMostrar() ? 1 : 0; });
    EXPECT_TRUE(EsperarAte([&] { return atendido >= 0; }, 10000));
    pedido.join();
    EXPECT_EQ(atendido, 1);
  }
  ocupante.kill();
  ocupante.waitForFinished();
}

// A private folder that is not private is refused rather than used.
TEST(InstanciaUnica, PastaDeOutrosNaoServe) {
  QTemporaryDir aberta;
  ASSERT_EQ(::chmod(QFile::encodeName(aberta.path()).constData(), 0777), 0);
  TVariavel runtime("XDG_RUNTIME_DIR", aberta.path());
  QTemporaryDir casa;
  TVariavel home("HOME", casa.path());
  TVariavel dados("XDG_DATA_HOME", casa.path() + "/dados");
  // Not XDG_RUNTIME_DIR (open to all): the folder in the user's own data, made 0700.
  EXPECT_EQ(TPastaPrivada::Pasta(), casa.path() + "/dados/MonitorZELPO/run");
  EXPECT_EQ(int(QFileInfo(casa.path() + "/dados/MonitorZELPO/run").permissions()) & 0x0077, 0);
}

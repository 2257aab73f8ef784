// One instance per user: a second MonitorZELPO finds the first, asks it to show its window and exits
// without creating anything.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

#include "Instancia.Unica.h"
#include "Teste.Ambiente.h"
#include "Teste.Tela.h"

#ifndef ZELPO_GUI_EXE
#error "ZELPO_GUI_EXE must name the MonitorZELPO executable"
#endif

namespace {
// The lock and the socket live in the temporary folder: each test gets its own.
struct TPastaTemporaria {
  QTemporaryDir Pasta;
  QByteArray Anterior = qgetenv("TMPDIR");
  TPastaTemporaria() { qputenv("TMPDIR", Pasta.path().toUtf8()); }
  ~TPastaTemporaria() {
    if (Anterior.isEmpty())
      qunsetenv("TMPDIR");
    else
      qputenv("TMPDIR", Anterior);
  }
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
  ambienteSegunda.insert("TMPDIR", temporaria.Pasta.path());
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

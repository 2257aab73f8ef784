// zelpo-sync stopped by SIGTERM (how systemd stops a service) or SIGINT (Ctrl+C) while a request hangs:
// it ends at once with 128 + the signal, leaves the store consistent and the folder free, confirms
// nothing more, and the next run picks up where it stopped.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <csignal>

#include "Teste.Loja.h"
#include "Util.Caminhos.h"

namespace {

struct TCasoSinal {
  const char* Nome;
  int Sinal;
  int Saida;
};

void PrintTo(const TCasoSinal& aCaso, std::ostream* aSaida) {
  *aSaida << aCaso.Nome;
}

class TInterrupcaoTeste : public testing::TestWithParam<TCasoSinal> {};

// Waits until the journal shows a request for aCaminho still being handled (status -1).
bool IsAguardandoEm(const TSimuladorPlataforma& aSim, const QString& aCaminho) {
  for (int i = 0; i < 600; ++i) {
    const QJsonArray pedidos = aSim.Requisicoes(QStringLiteral("GET"), aCaminho);
    if (!pedidos.isEmpty()) return true;
    QThread::msleep(20);
  }
  return false;
}

TEST_P(TInterrupcaoTeste, SinalDuranteUmaRequisicaoParadaEncerraLimpo) {
  const TCasoSinal caso = GetParam();
  TLojaTeste loja;
  loja.DoParearDispositivo();
  // The products' fetch never answers within the test: only the signal can end the run.
  loja.Simulador().AdicionarFalha(QJsonObject{
      {"metodo", "GET"}, {"caminho", "/api/produtos"}, {"tipo", "atraso"}, {"atraso_ms", 120000}, {"vezes", 0}});

  QProcess sync;
  sync.setWorkingDirectory(loja.Ambiente().Pasta());
  sync.start(QStringLiteral(ZELPO_SYNC_EXE), {"sincronizar"});
  ASSERT_TRUE(sync.waitForStarted());
  ASSERT_TRUE(IsAguardandoEm(loja.Simulador(), QStringLiteral("/api/produtos")));
  const int unidades = loja.ContarLinhas("unidades");
  EXPECT_GT(unidades, 0);  // the registers before the products were received and committed

  ::kill(static_cast<pid_t>(sync.processId()), caso.Sinal);
  ASSERT_TRUE(sync.waitForFinished(2000)) << "zelpo-sync did not stop within 2 s";
  EXPECT_EQ(sync.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(sync.exitCode(), caso.Saida);
  const QString saida = QString::fromUtf8(sync.readAllStandardOutput());
  EXPECT_TRUE(saida.contains("] - Sincronização interrompida ...")) << saida.toStdString();

  // Nothing of the products confirmed, the load not reported finished, no receive stamp, folder free.
  EXPECT_TRUE(loja.Simulador().Requisicoes("PUT", "/api/produtos-confirmation").isEmpty());
  EXPECT_TRUE(loja.Simulador().Requisicoes("PUT", "/api/carga/alterar-status").isEmpty());
  EXPECT_TRUE(loja.Ler("RECEBIDO_EM").isEmpty());
  EXPECT_FALSE(QFileInfo::exists(TUtilCaminhos::Juntar(loja.Ambiente().Pasta(), ".zelpo-sync.lock")));
  EXPECT_EQ(loja.ContarLinhas("unidades"), unidades);
  const int produtos = loja.ContarLinhas("materiais");

  // The next run receives what was not confirmed and finishes the load.
  loja.Simulador().LimparFalhas();
  const auto segunda = loja.Executar({"sincronizar"});
  EXPECT_EQ(segunda.Codigo, 0) << segunda.Saida.toStdString() << segunda.Erro.toStdString();
  EXPECT_GT(loja.ContarLinhas("materiais"), produtos);
  EXPECT_EQ(loja.ContarLinhas("unidades"), unidades);  // confirmed rows are not received twice
  EXPECT_EQ(loja.Simulador().Requisicoes("PUT", "/api/carga/alterar-status").size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Sinais, TInterrupcaoTeste,
                         testing::Values(TCasoSinal{"SIGTERM", SIGTERM, 143}, TCasoSinal{"SIGINT", SIGINT, 130}),
                         [](const testing::TestParamInfo<TCasoSinal>& aInfo) { return aInfo.param.Nome; });

}  // namespace

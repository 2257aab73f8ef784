// zelpo-sync stopped by SIGTERM (how systemd stops a service) or SIGINT (Ctrl+C) while a request hangs:
// it ends at once with 128 + the signal, leaves the store consistent and the folder free, confirms
// nothing more, and the next run picks up where it stopped.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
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

// Whether aPid currently catches aSinal (its handler installed), from /proc: the moment a signal can be
// sent and be taken by zelpo-sync's own handler, and the moment that handler has run (it gives the
// signal back to the default action).
bool IsCapturando(qint64 aPid, int aSinal) {
  QFile status(QStringLiteral("/proc/%1/status").arg(aPid));
  if (!status.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& linha : status.readAll().split('\n'))
    if (linha.startsWith("SigCgt:")) return (linha.mid(7).trimmed().toULongLong(nullptr, 16) >> (aSinal - 1)) & 1;
  return false;
}

bool IsAguardandoCaptura(qint64 aPid, int aSinal, bool aCapturando) {
  for (int i = 0; i < 500; ++i) {
    if (IsCapturando(aPid, aSinal) == aCapturando) return true;
    QThread::msleep(10);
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

// The first signal finds zelpo-sync stuck where no cancellation reaches: connecting to a database server
// that accepted the connection and never answers. A second signal ends it at once.
TEST_P(TInterrupcaoTeste, SegundoSinalEncerraNaHora) {
  const TCasoSinal caso = GetParam();
  TLojaTeste loja;
  loja.DoParearDispositivo();
  QTcpServer mudo;  // completes the handshake (the kernel does), then says nothing
  ASSERT_TRUE(mudo.listen(QHostAddress::LocalHost, 0));
  for (const auto& [chave, valor] :
       std::vector<std::pair<QString, QString>>{{"TIPO_BANCO", "1"},
                                                {"TIPO_ENGINE", "1"},
                                                {"SERVIDOR", "127.0.0.1"},
                                                {"PORTA", QString::number(mudo.serverPort())},
                                                {"BANCO", "loja"},
                                                {"USUARIO", "loja"},
                                                {"TEMPO_CONEXAO", "120"}})
    loja.Gravar(chave, valor, QStringLiteral("CONEXAO"));

  QProcess sync;
  sync.setWorkingDirectory(loja.Ambiente().Pasta());
  sync.start(QStringLiteral(ZELPO_SYNC_EXE), {"sincronizar"});
  ASSERT_TRUE(sync.waitForStarted());
  ASSERT_TRUE(mudo.waitForNewConnection(30000)) << "zelpo-sync never connected";
  ASSERT_TRUE(IsAguardandoCaptura(sync.processId(), caso.Sinal, true));
  ::kill(static_cast<pid_t>(sync.processId()), caso.Sinal);
  ASSERT_TRUE(IsAguardandoCaptura(sync.processId(), caso.Sinal, false)) << "the first signal was not taken";
  QString erro;  // the stop is announced, with the way out
  sync.setReadChannel(QProcess::StandardError);
  while (!erro.contains(QStringLiteral("um segundo Ctrl+C")) && sync.waitForReadyRead(10000))
    erro += QString::fromUtf8(sync.readAllStandardError());
  EXPECT_TRUE(erro.contains(QStringLiteral("um segundo Ctrl+C"))) << erro.toStdString();
  EXPECT_EQ(sync.state(), QProcess::Running);  // still connecting: the clean stop cannot reach it

  QElapsedTimer relogio;
  relogio.start();
  ::kill(static_cast<pid_t>(sync.processId()), caso.Sinal);
  ASSERT_TRUE(sync.waitForFinished(5000)) << "zelpo-sync did not stop at the second signal";
  EXPECT_LT(relogio.elapsed(), 5000);
  EXPECT_EQ(sync.exitStatus(), QProcess::CrashExit);  // ended by the signal's default action
}

// A prompt for a value on standard input ends at the first signal, with the signal's status and nothing
// written.
TEST_P(TInterrupcaoTeste, PerguntaTerminaNoPrimeiroSinal) {
  const TCasoSinal caso = GetParam();
  TLojaTeste loja;
  const QString antes = loja.ConfigIni();
  QProcess sync;
  sync.setWorkingDirectory(loja.Ambiente().Pasta());
  sync.start(QStringLiteral(ZELPO_SYNC_EXE), {"configurar", "HASH=-"});  // standard input stays open, empty
  ASSERT_TRUE(sync.waitForStarted());
  ASSERT_TRUE(IsAguardandoCaptura(sync.processId(), caso.Sinal, true));
  ::kill(static_cast<pid_t>(sync.processId()), caso.Sinal);
  ASSERT_TRUE(sync.waitForFinished(5000)) << "the prompt outlived the signal";
  EXPECT_EQ(sync.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(sync.exitCode(), caso.Saida);
  EXPECT_EQ(loja.ConfigIni(), antes);
}

INSTANTIATE_TEST_SUITE_P(Sinais, TInterrupcaoTeste,
                         testing::Values(TCasoSinal{"SIGTERM", SIGTERM, 143}, TCasoSinal{"SIGINT", SIGINT, 130}),
                         [](const testing::TestParamInfo<TCasoSinal>& aInfo) { return aInfo.param.Nome; });

}  // namespace

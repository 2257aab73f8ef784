// The real MonitorZELPO executable, started as a store owner starts it and driven through its
// automation input (TRoteiroAutomacao): "Encerrar Monitor", the tray's "&Fechar" and the close box,
// answered Yes in the real confirmation box, end the process with status 0 and leave the single-instance
// lock and the folder's activity lock free: at once when idle, after the clean stop of a run or a
// migration send under way; with a system tray and without one.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonObject>
#include <QLockFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include "Instancia.Unica.h"
#include "Teste.Loja.h"
#include "Teste.Monitor.h"
#include "Util.Caminhos.h"
#include "Util.Ini.h"

namespace {

enum class TSituacao { Ocioso, Rodada, Envio };

struct TCasoEncerramento {
  const char* Nome;
  bool Bandeja;
  TSituacao Situacao;
  QStringList Fechar;  // the commands that ask to end the program
};

void PrintTo(const TCasoEncerramento& aCaso, std::ostream* aSaida) {
  *aSaida << aCaso.Nome;
}

class TEncerramentoTeste : public testing::TestWithParam<TCasoEncerramento> {};

// Idle, the program ends within 2 s of the Yes; a stopping run within its clean stop (the request in
// flight aborted), here 10 s with a wide margin for a loaded machine.
constexpr int kLimiteOciosoMs = 2000;
constexpr int kLimiteParadaMs = 10000;

TEST_P(TEncerramentoTeste, SimEncerraOProcessoComZeroELiberaAsTravas) {
  const TCasoEncerramento caso = GetParam();
  TLojaTeste loja;
  loja.DoParearDispositivo();
  // Whatever is under way hangs on the platform until the program stops it.
  if (caso.Situacao == TSituacao::Rodada)
    loja.Simulador().AdicionarFalha(QJsonObject{
        {"metodo", "GET"}, {"caminho", "/api/produtos"}, {"tipo", "atraso"}, {"atraso_ms", 120000}, {"vezes", 0}});
  if (caso.Situacao == TSituacao::Envio)
    loja.Simulador().AdicionarFalha(QJsonObject{
        {"metodo", "POST"}, {"caminho", "/api/unidades"}, {"tipo", "atraso"}, {"atraso_ms", 120000}, {"vezes", 0}});

  TMonitorTeste monitor(loja.Ambiente().Pasta(), caso.Bandeja);
  ASSERT_TRUE(monitor.Iniciar()) << monitor.Saida().toStdString();
  if (caso.Bandeja) ASSERT_TRUE(monitor.Executar("clicar c1"));  // "&Abrir" in the tray menu

  if (caso.Situacao == TSituacao::Rodada) {
    ASSERT_TRUE(monitor.Executar("clicar btnMenuSincronizacaoGeral"));
    ASSERT_TRUE(loja.Simulador().EsperarRequisicao("GET", "/api/produtos", 30000)) << monitor.Saida().toStdString();
  } else if (caso.Situacao == TSituacao::Envio) {
    ASSERT_TRUE(monitor.Executar("clicar btnMenuMigracao"));
    ASSERT_TRUE(monitor.Executar("clicar ckbProdutos"));
    ASSERT_TRUE(monitor.Executar("clicar AdvGlowButton1"));
    ASSERT_TRUE(loja.Simulador().EsperarRequisicao("POST", "/api/unidades", 30000))
        << monitor.Saida().toStdString() << ToRequisicoes(loja.Simulador()).join('\n').toStdString();
  }

  for (const QString& comando : caso.Fechar) monitor.Enviar(comando);
  monitor.Enviar("responder sim");
  ASSERT_TRUE(monitor.EsperarLinha("OK responder sim", 30000)) << monitor.Saida().toStdString();
  // The real box, its buttons in Portuguese (Qt's translation loaded); with work under way it says so.
  const char* const pergunta = caso.Situacao == TSituacao::Ocioso ? "Deseja mesmo encerrar o monitor de sincronização ?"
                               : caso.Situacao == TSituacao::Rodada
                                   ? "Uma sincronização está em andamento. Encerrar mesmo assim?"
                                   : "Um envio dos dados locais está em andamento. Encerrar mesmo assim?";
  EXPECT_TRUE(
      monitor.Saida().contains(QStringLiteral("CAIXA Confirmação: %1 [Sim|Não]").arg(QString::fromUtf8(pergunta))))
      << monitor.Saida().toStdString();

  const int limite = caso.Situacao == TSituacao::Ocioso ? kLimiteOciosoMs : kLimiteParadaMs;
  QElapsedTimer relogio;
  relogio.start();
  const bool terminou = monitor.EsperarFim(limite);
  ASSERT_TRUE(terminou) << "MonitorZELPO still running " << limite << " ms after Yes\n"
                        << monitor.Saida().toStdString();
  EXPECT_EQ(monitor.Processo().exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(monitor.Processo().exitCode(), 0) << monitor.Saida().toStdString();

  // The single instance is free: its lock file is gone and the next start would be the first.
  EXPECT_FALSE(QFileInfo::exists(monitor.ArquivoTrava()));
  QLockFile trava(monitor.ArquivoTrava());
  EXPECT_TRUE(trava.tryLock(0));
  trava.unlock();
  // The folder's run and send lock too, and nothing of the stopped register was confirmed.
  EXPECT_FALSE(QFileInfo::exists(TUtilCaminhos::Juntar(loja.Ambiente().Pasta(), ".zelpo-sync.lock")));
  if (caso.Situacao == TSituacao::Rodada)
    EXPECT_TRUE(loja.Simulador().Requisicoes("PUT", "/api/produtos-confirmation").isEmpty());
}

const QStringList kEncerrarMonitor{"clicar btnMenuSair"};
const QStringList kFecharDaBandeja{"clicar F1"};
const QStringList kBotaoFecharDaJanela{"fechar frmMenu"};

INSTANTIATE_TEST_SUITE_P(
    Monitor, TEncerramentoTeste,
    testing::Values(TCasoEncerramento{"OciosoEncerrarMonitorComBandeja", true, TSituacao::Ocioso, kEncerrarMonitor},
                    TCasoEncerramento{"OciosoFecharDaBandeja", true, TSituacao::Ocioso, kFecharDaBandeja},
                    TCasoEncerramento{"OciosoEncerrarMonitorSemBandeja", false, TSituacao::Ocioso, kEncerrarMonitor},
                    TCasoEncerramento{"OciosoBotaoFecharSemBandeja", false, TSituacao::Ocioso, kBotaoFecharDaJanela},
                    TCasoEncerramento{"RodadaFecharDaBandeja", true, TSituacao::Rodada, kFecharDaBandeja},
                    TCasoEncerramento{"RodadaBotaoFecharSemBandeja", false, TSituacao::Rodada, kBotaoFecharDaJanela},
                    TCasoEncerramento{"EnvioFecharDaBandeja", true, TSituacao::Envio, kFecharDaBandeja},
                    TCasoEncerramento{"EnvioBotaoFecharSemBandeja", false, TSituacao::Envio, kBotaoFecharDaJanela}),
    [](const testing::TestParamInfo<TCasoEncerramento>& aInfo) { return aInfo.param.Nome; });

// No still ends nothing: the process goes on and answers.
TEST(Encerramento, NaoMantemOProcesso) {
  TLojaTeste loja;
  TMonitorTeste monitor(loja.Ambiente().Pasta(), false);
  ASSERT_TRUE(monitor.Iniciar()) << monitor.Saida().toStdString();
  monitor.Enviar("clicar btnMenuSair");
  monitor.Enviar("responder nao");
  ASSERT_TRUE(monitor.EsperarLinha("OK clicar btnMenuSair", 30000)) << monitor.Saida().toStdString();
  EXPECT_FALSE(monitor.EsperarFim(500));
  EXPECT_TRUE(monitor.Executar("estado"));
  EXPECT_TRUE(QFileInfo::exists(monitor.ArquivoTrava()));
}

// A database server that accepts the connection and never answers: the window and its event loop come
// up at once (the connection is tried on a worker), a second start is answered at once, and "Encerrar
// Monitor" still ends the process within 2 s (the check has nothing to keep consistent).
TEST(Encerramento, BancoQueNaoRespondeNaoPrendeOInicioNemOFim) {
  QTcpServer mudo;  // the kernel completes the handshake; nothing is ever read or written
  ASSERT_TRUE(mudo.listen(QHostAddress::LocalHost));
  TLojaTeste loja;
  loja.Gravar("TIPO_BANCO", "1", "CONEXAO");
  loja.Gravar("SERVIDOR", "127.0.0.1", "CONEXAO");
  loja.Gravar("PORTA", QString::number(mudo.serverPort()), "CONEXAO");
  loja.Gravar("BANCO", "loja", "CONEXAO");

  TMonitorTeste monitor(loja.Ambiente().Pasta(), true);
  QElapsedTimer relogio;
  relogio.start();
  ASSERT_TRUE(monitor.Iniciar()) << monitor.Saida().toStdString();
  ASSERT_TRUE(monitor.Executar("estado", 5000)) << monitor.Saida().toStdString();  // the event loop serves
  EXPECT_LT(relogio.elapsed(), 5000);
  EXPECT_FALSE(monitor.Saida().contains("CAIXA")) << monitor.Saida().toStdString();  // still waiting
  relogio.restart();
  EXPECT_EQ(monitor.ExecutarSegunda(5000), 0);
  EXPECT_LT(relogio.elapsed(), 5000);

  monitor.Enviar("clicar btnMenuSair");
  monitor.Enviar("responder sim");
  ASSERT_TRUE(monitor.EsperarLinha("OK responder sim", 30000)) << monitor.Saida().toStdString();
  ASSERT_TRUE(monitor.EsperarFim(kLimiteOciosoMs)) << monitor.Saida().toStdString();
  EXPECT_EQ(monitor.Processo().exitCode(), 0);
  EXPECT_FALSE(QFileInfo::exists(monitor.ArquivoTrava()));
}

}  // namespace

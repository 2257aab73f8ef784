// The real MonitorZELPO executable in a paired store folder, driven through its automation input: the
// tray has no badge before anything was recorded, a run from the ribbon turns it green with the hint
// "Última sincronização sem erros: hh:mm", and the program still ends with status 0 afterwards.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QRegularExpression>

#include "Teste.Loja.h"
#include "Teste.Monitor.h"

TEST(MonitorBandeja, UmaRodadaDeixaABandejaVerdeComAHoraNaDica) {
  TLojaTeste loja;
  loja.DoParearDispositivo();
  TMonitorTeste monitor(loja.Ambiente().Pasta(), true);
  ASSERT_TRUE(monitor.Iniciar()) << monitor.Saida().toStdString();
  EXPECT_EQ(monitor.Estado(),
            QString::fromUtf8("ESTADO atividade=0 bandeja=neutro dica=Nenhuma situação registrada ainda"));

  ASSERT_TRUE(monitor.Executar("clicar c1"));  // "&Abrir" in the tray menu
  ASSERT_TRUE(monitor.Executar("clicar btnMenuServidorToLoja"));
  // Each answer is one round trip to the process's event loop; the run ends within the deadline.
  const QRegularExpression verde(
      QString::fromUtf8("^ESTADO atividade=0 bandeja=verde dica=Última sincronização sem erros: \\d\\d:\\d\\d$"));
  QString estado;
  QDeadlineTimer prazo(60000);
  while (!prazo.hasExpired() && !verde.match(estado = monitor.Estado()).hasMatch()) {
  }
  EXPECT_TRUE(verde.match(estado).hasMatch()) << estado.toStdString() << "\n" << monitor.Saida().toStdString();

  monitor.Enviar("clicar F1");
  monitor.Enviar("responder sim");
  ASSERT_TRUE(monitor.EsperarLinha("OK responder sim", 30000)) << monitor.Saida().toStdString();
  ASSERT_TRUE(monitor.EsperarFim(10000)) << monitor.Saida().toStdString();
  EXPECT_EQ(monitor.Processo().exitCode(), 0);
}

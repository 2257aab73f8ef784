// The real MonitorZELPO executable on a store's computer where nothing was set up yet: no encryption key
// (neither the variable nor the file) and no Config.ini. Everything is done from the window, as a store
// owner would: the database and the platform's address typed on the settings page, the device registered
// on the environment the page shows (not saved yet), the hash pasted and paired, the settings saved. The
// save creates the key file owner-only and one whole Config.ini, and a run reaches the platform.
// "VOLTAR" with unsaved changes asks first, and discarding brings back what was saved.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "Teste.Loja.h"
#include "Teste.Monitor.h"
#include "Util.System.h"

namespace {

// Sends a command that opens a box and answers the box; true once the command itself has ended (its
// "OK" comes after what the answer started, the box's own loop included).
bool ExecutarComCaixa(TMonitorTeste& aMonitor, const QString& aComando, const QString& aResposta) {
  const auto contar = [&](const QString& aLinha) { return aMonitor.Saida().split(QLatin1Char('\n')).count(aLinha); };
  const QString fim = QStringLiteral("OK ") + aComando;
  const QString respondido = QStringLiteral("OK responder ") + aResposta;
  const int antes = contar(fim), respostas = contar(respondido);
  aMonitor.Enviar(aComando);
  aMonitor.Enviar(QStringLiteral("responder ") + aResposta);
  QDeadlineTimer prazo(60000);
  while (contar(fim) <= antes || contar(respondido) <= respostas) {
    if (prazo.hasExpired() || aMonitor.Processo().state() == QProcess::NotRunning) return false;
    aMonitor.Processo().waitForReadyRead(50);
  }
  return true;
}

// A device button: its request runs on a worker, and its boxes are answered "ok" until one says aTexto
// (the internet check's box may come first: this computer has no internet).
bool ExecutarDispositivo(TMonitorTeste& aMonitor, const QString& aBotao, const QString& aTexto) {
  if (!aMonitor.Executar(QStringLiteral("clicar ") + aBotao)) return false;
  for (int i = 0; i < 3 && !aMonitor.Saida().contains(aTexto); ++i)
    if (!aMonitor.Executar(QStringLiteral("responder ok"), 60000)) return false;
  return aMonitor.Saida().contains(aTexto) && aMonitor.Executar(QStringLiteral("esperar ") + aBotao, 130000);
}

QString LerArquivo(const QString& aCaminho) {
  QFile f(aCaminho);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace

TEST(MonitorPrimeiroInicio, TudoPelaJanelaSemChaveNemConfig) {
  TLojaTeste loja;
  const QString pasta = loja.Ambiente().Pasta();
  const QString config = QDir(pasta).filePath("Config.ini");
  ASSERT_TRUE(QFile::remove(config));
  // Portable layout: the key file is looked for beside the executable, so the program runs from a copy.
  QTemporaryDir programa;
  const QString executavel = QDir(programa.path()).filePath("MonitorZELPO");
  ASSERT_TRUE(QFile::copy(QStringLiteral(ZELPO_GUI_EXE), executavel));
  const QString chave = QDir(programa.path()).filePath("MonitorZELPO.chave");

  TMonitorTeste monitor(pasta, false);
  monitor.DoSetExecutavel(executavel);
  monitor.DoSetVariavel("MONITORZELPO_CHAVE", {});
  ASSERT_TRUE(monitor.Iniciar()) << monitor.Saida().toStdString();

  ASSERT_TRUE(monitor.Executar("clicar btnMenuConfiguracao"));
  for (const QString& comando :
       {QStringLiteral("escolher cbTipoBanco SQLite"), QStringLiteral("digitar edtBanco ") + loja.Banco(),
        QStringLiteral("escolher cbAmbiente P"),
        QStringLiteral("digitar edtUrlPlataforma ") + loja.Simulador().UrlApi(),
        QStringLiteral("digitar edtIdentificacao ") + TLojaTeste::Cnpj})
    ASSERT_TRUE(monitor.Executar(comando)) << comando.toStdString() << "\n" << monitor.Saida().toStdString();

  // Registered on the address typed, before anything is saved; the store owner copies the hash.
  ASSERT_TRUE(ExecutarDispositivo(monitor, "btnCadastrarDispositivo", "Dispositivo cadastrado com sucesso"))
      << monitor.Saida().toStdString();
  EXPECT_FALSE(QFileInfo::exists(config));
  const QString hash = loja.Simulador().HashDispositivo(TLojaTeste::Cnpj, TUtilSystem::ToNomeComputador());
  ASSERT_FALSE(hash.isEmpty()) << monitor.Saida().toStdString();
  ASSERT_TRUE(monitor.Executar("digitar edtToken " + hash));
  ASSERT_TRUE(ExecutarDispositivo(monitor, "btnValidarPareamento", "Dispositivo pareado com sucesso"))
      << monitor.Saida().toStdString();

  // The save says where the new key is; the box is the only one.
  ASSERT_TRUE(ExecutarComCaixa(monitor, "clicar lblGravarConfig", "ok")) << monitor.Saida().toStdString();
  EXPECT_TRUE(monitor.Saida().contains("MonitorZELPO.chave")) << monitor.Saida().toStdString();
  ASSERT_TRUE(QFileInfo::exists(chave));
  EXPECT_EQ(QFile::permissions(chave) & 0x7077u, QFile::ReadOwner | QFile::WriteOwner);
  EXPECT_TRUE(QRegularExpression("^[A-Z0-9]{94}\n$").match(LerArquivo(chave)).hasMatch());
  EXPECT_EQ(QFile::permissions(config) & 0x7077u, QFile::ReadOwner | QFile::WriteOwner);
  const QString ini = LerArquivo(config);
  EXPECT_TRUE(ini.contains("[CONEXAO]")) << ini.toStdString();
  EXPECT_TRUE(ini.contains("TIPO_BANCO=2")) << ini.toStdString();
  EXPECT_TRUE(ini.contains("BANCO=" + loja.Banco())) << ini.toStdString();
  EXPECT_TRUE(ini.contains("URL_PRODUCAO=" + loja.Simulador().UrlApi())) << ini.toStdString();
  EXPECT_TRUE(ini.contains("AMBIENTE=P")) << ini.toStdString();
  EXPECT_FALSE(ini.contains(hash)) << "the hash is stored encrypted";

  // This computer has no internet: the run's internet check is pointed at the simulator, by hand.
  loja.Gravar("URL_INTERNET", loja.Simulador().Url() + "/");
  const int validacoes = loja.Simulador().Requisicoes("GET", "/api/empresa/validacao").size();
  ASSERT_TRUE(monitor.Executar("clicar btnMenuServidorToLoja"));
  const QRegularExpression verde(QString::fromUtf8("bandeja=verde"));
  QString estado;
  QDeadlineTimer prazo(120000);
  while (!prazo.hasExpired() && !verde.match(estado = monitor.Estado()).hasMatch()) {
  }
  EXPECT_TRUE(verde.match(estado).hasMatch()) << estado.toStdString() << "\n" << monitor.Saida().toStdString();
  EXPECT_GT(loja.Simulador().Requisicoes("GET", "/api/empresa/validacao").size(), validacoes);
  EXPECT_FALSE(loja.Simulador().Requisicoes("PUT", "/api/carga/alterar-status").isEmpty());

  monitor.Enviar("clicar btnMenuSair");
  monitor.Enviar("responder sim");
  ASSERT_TRUE(monitor.EsperarLinha("OK responder sim", 30000)) << monitor.Saida().toStdString();
  ASSERT_TRUE(monitor.EsperarFim(10000)) << monitor.Saida().toStdString();
  EXPECT_EQ(monitor.Processo().exitCode(), 0);
}

// "VOLTAR" with a field changed asks "Salvar / Descartar / Cancelar": Cancelar stays on the page, Descartar
// goes back and restores the saved values (nothing to ask the next time), Salvar stores the change.
TEST(MonitorPrimeiroInicio, VoltarComAlteracoesPergunta) {
  TLojaTeste loja;
  loja.DoParearDispositivo();
  TMonitorTeste monitor(loja.Ambiente().Pasta(), false);
  ASSERT_TRUE(monitor.Iniciar()) << monitor.Saida().toStdString();
  const QString banco = loja.Banco();

  ASSERT_TRUE(monitor.Executar("clicar btnMenuConfiguracao"));
  ASSERT_TRUE(monitor.Executar("digitar edtBanco /nao/existe/loja.db"));
  ASSERT_TRUE(ExecutarComCaixa(monitor, "clicar imgVoltar", "cancelar")) << monitor.Saida().toStdString();
  EXPECT_TRUE(QRegularExpression(QString::fromUtf8("CAIXA Confirmação: As configurações foram alteradas .*\\[("
                                                   "Salvar|Descartar|Cancelar|\\|){5}\\]"))
                  .match(monitor.Saida())
                  .hasMatch())
      << monitor.Saida().toStdString();
  // Still on the settings page: the ribbon's run commands stay off.
  EXPECT_FALSE(monitor.Executar("clicar btnMenuSincronizacaoGeral", 5000));

  ASSERT_TRUE(ExecutarComCaixa(monitor, "clicar imgVoltar", "descartar")) << monitor.Saida().toStdString();
  EXPECT_EQ(loja.Ler("BANCO", "CONEXAO"), banco);
  // The saved values are back on the page: leaving it again asks nothing, and saving keeps the store.
  ASSERT_TRUE(monitor.Executar("clicar btnMenuConfiguracao"));
  const int caixas = monitor.Saida().count("CAIXA ");
  ASSERT_TRUE(monitor.Executar("clicar imgVoltar"));
  EXPECT_EQ(monitor.Saida().count("CAIXA "), caixas) << monitor.Saida().toStdString();

  ASSERT_TRUE(monitor.Executar("clicar btnMenuConfiguracao"));
  ASSERT_TRUE(monitor.Executar("digitar edtIntervalo 7"));
  ASSERT_TRUE(ExecutarComCaixa(monitor, "clicar imgVoltar", "salvar")) << monitor.Saida().toStdString();
  EXPECT_EQ(loja.Ler("INTERVALO_SINCRONIZACAO"), "7") << monitor.Saida().toStdString();
  EXPECT_EQ(loja.Ler("BANCO", "CONEXAO"), banco);

  monitor.Enviar("clicar btnMenuSair");
  monitor.Enviar("responder sim");
  ASSERT_TRUE(monitor.EsperarLinha("OK responder sim", 30000)) << monitor.Saida().toStdString();
  ASSERT_TRUE(monitor.EsperarFim(10000)) << monitor.Saida().toStdString();
  EXPECT_EQ(monitor.Processo().exitCode(), 0);
}

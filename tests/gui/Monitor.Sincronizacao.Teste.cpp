// The real MonitorZELPO executable left alone with its countdown, as a store runs it for months: the
// program's clock is frozen and moved by the automation input ("relogio"), so minutes pass in a moment,
// and the platform simulator's journal counts what reached the platform.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonObject>
#include <QThread>

#include "Teste.Loja.h"
#include "Teste.Monitor.h"

namespace {

int ContarValidacoes(const TLojaTeste& aLoja) {
  return int(const_cast<TLojaTeste&>(aLoja).Simulador().Requisicoes("GET", "/api/empresa/validacao").size());
}

// A store with a 1-minute interval whose countdown runs, the program started and its clock frozen.
struct TMonitorSozinho {
  TLojaTeste Loja;
  std::unique_ptr<TMonitorTeste> Monitor;

  bool Iniciar() {
    Loja.DoParearDispositivo();
    Loja.Gravar("INTERVALO_SINCRONIZACAO", "1");
    Monitor = std::make_unique<TMonitorTeste>(Loja.Ambiente().Pasta(), true);
    return Monitor->Iniciar() && Monitor->Executar("relogio 0") && Monitor->Executar("clicar lblTempo");
  }
  // Moves the clock and waits until whatever the tick started has ended.
  bool Avancar(int aSegundos) {
    if (!Monitor->Executar(QStringLiteral("relogio %1").arg(aSegundos))) return false;
    // Polled, as QTRY does: a whole run against the simulator takes a few seconds on a loaded machine.
    QDeadlineTimer prazo(120000);
    while (!prazo.hasExpired()) {
      if (!Monitor->Executar("estado")) return false;
      if (Monitor->Saida().section(QStringLiteral("ESTADO "), -1).startsWith(QStringLiteral("atividade=0")))
        return true;
      QThread::msleep(20);
    }
    return false;
  }
  // The last "contagem" answer.
  QString Contagem() {
    if (!Monitor->Executar("contagem")) return {};
    return Monitor->Saida().section(QStringLiteral("CONTAGEM "), -1).section(QLatin1Char('\n'), 0, 0);
  }
};

struct TCasoForaDoAr {
  const char* Nome;
  QJsonObject Falha;
};

void PrintTo(const TCasoForaDoAr& aCaso, std::ostream* aSaida) {
  *aSaida << aCaso.Nome;
}

class TForaDoArTeste : public testing::TestWithParam<TCasoForaDoAr> {};

// Three minutes of a platform that fails the validation (the internet check still answering) make a
// handful of validation requests, not one a second; automatic synchronization stays on, the general
// page says when the next attempt is, and once the platform is back a run arrives by itself.
TEST_P(TForaDoArTeste, PoucasTentativasERodadaSozinhaQuandoVolta) {
  TMonitorSozinho t;
  ASSERT_TRUE(t.Iniciar()) << t.Monitor->Saida().toStdString();
  QJsonObject falha = GetParam().Falha;
  falha["caminho"] = "/api/empresa/validacao";
  falha["vezes"] = 0;
  t.Loja.Simulador().AdicionarFalha(falha);

  for (int passo = 0; passo < 12; ++passo) ASSERT_TRUE(t.Avancar(15)) << t.Monitor->Saida().toStdString();
  // 3 attempts (at 1, 2 and 3 minutes); Qt's client sends a request again once when the connection is
  // closed before any answer, so a dropped one is journalled twice.
  const int validacoes = ContarValidacoes(t.Loja);
  EXPECT_GE(validacoes, 2);
  EXPECT_LE(validacoes, 8) << t.Monitor->Saida().toStdString();
  const QString contagem = t.Contagem();
  EXPECT_TRUE(contagem.startsWith("ativa=1 automatico=1 ")) << contagem.toStdString();
  EXPECT_TRUE(contagem.contains(QString::fromUtf8("nova tentativa às "))) << contagem.toStdString();
  EXPECT_FALSE(t.Monitor->Saida().contains("CAIXA")) << t.Monitor->Saida().toStdString();

  t.Loja.Simulador().LimparFalhas();
  for (int passo = 0; passo < 4 && t.Loja.Simulador().Requisicoes("GET", "/api/unidades").isEmpty(); ++passo)
    ASSERT_TRUE(t.Avancar(30)) << t.Monitor->Saida().toStdString();
  EXPECT_FALSE(t.Loja.Simulador().Requisicoes("GET", "/api/unidades").isEmpty())
      << ToRequisicoes(t.Loja.Simulador()).join('\n').toStdString();
  EXPECT_FALSE(t.Loja.Simulador().Requisicoes("PUT", "/api/carga/alterar-status").isEmpty());
  EXPECT_TRUE(t.Contagem().startsWith("ativa=1 automatico=1 tempo=00:01:00")) << t.Contagem().toStdString();
  EXPECT_FALSE(t.Contagem().contains(QString::fromUtf8("nova tentativa")));
}

INSTANTIATE_TEST_SUITE_P(
    Monitor, TForaDoArTeste,
    testing::Values(TCasoForaDoAr{"ConexaoFechadaSemResposta", QJsonObject{{"tipo", "queda"}}},
                    TCasoForaDoAr{"Status503",
                                  QJsonObject{{"status", 503}, {"corpo", QJsonObject{{"mensagem", "Em manutenção"}}}}},
                    TCasoForaDoAr{"Status429", QJsonObject{{"status", 429}, {"corpo", "devagar"}}}),
    [](const testing::TestParamInfo<TCasoForaDoAr>& aInfo) { return aInfo.param.Nome; });

// Settings, then the ribbon's " Migração", then back: the countdown runs again from where it stood.
TEST(MonitorContagem, ConfiguracoesMigracaoEVoltarMantemAContagem) {
  TMonitorSozinho t;
  ASSERT_TRUE(t.Iniciar()) << t.Monitor->Saida().toStdString();
  ASSERT_TRUE(t.Avancar(20)) << t.Monitor->Saida().toStdString();
  ASSERT_TRUE(t.Contagem().startsWith("ativa=1 automatico=1 tempo=00:00:40")) << t.Contagem().toStdString();
  ASSERT_TRUE(t.Monitor->Executar("clicar btnMenuConfiguracao"));
  ASSERT_TRUE(t.Monitor->Executar("clicar btnMenuMigracao"));
  EXPECT_TRUE(t.Contagem().startsWith("ativa=0 ")) << t.Contagem().toStdString();
  ASSERT_TRUE(t.Monitor->Executar("clicar sImage6"));
  EXPECT_TRUE(t.Contagem().startsWith("ativa=1 automatico=1 tempo=00:00:40")) << t.Contagem().toStdString();
  ASSERT_TRUE(t.Avancar(40)) << t.Monitor->Saida().toStdString();
  EXPECT_EQ(ContarValidacoes(t.Loja), 1);
}

// The store's database file is missing (a wrong path): the start's connection check says so in its box,
// once; the countdown's run then ends without a box (nobody is there to close it), the tray says the file
// is missing, the platform is not asked, and the countdown waits before trying again.
TEST(MonitorContagem, RodadaAgendadaSemOArquivoDoBancoNaoMostraCaixa) {
  TMonitorSozinho t;
  t.Loja.Gravar("IDENTIFICACAO", "");  // the CNPJ comes from the database
  ASSERT_TRUE(QFile::rename(t.Loja.Banco(), t.Loja.Banco() + ".movido"));
  ASSERT_TRUE(t.Iniciar()) << t.Monitor->Saida().toStdString();
  ASSERT_TRUE(t.Monitor->Executar("responder ok")) << t.Monitor->Saida().toStdString();
  const qsizetype antes = t.Monitor->Saida().size();
  ASSERT_TRUE(t.Avancar(60)) << t.Monitor->Saida().toStdString();
  ASSERT_TRUE(t.Monitor->Executar("estado"));
  const QString saida = t.Monitor->Saida().mid(antes);
  EXPECT_FALSE(saida.contains("CAIXA")) << saida.toStdString();
  const QString estado = saida.section(QStringLiteral("ESTADO "), -1).section(QLatin1Char('\n'), 0, 0);
  EXPECT_TRUE(estado.startsWith("atividade=0 bandeja=vermelho ")) << estado.toStdString();
  EXPECT_TRUE(estado.contains(QString::fromUtf8("Arquivo do banco de dados não encontrado"))) << estado.toStdString();
  EXPECT_EQ(ContarValidacoes(t.Loja), 0);
  EXPECT_TRUE(t.Contagem().startsWith("ativa=1 automatico=1 tempo=00:01:00")) << t.Contagem().toStdString();
}

}  // namespace

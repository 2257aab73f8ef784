// The window's waits have an end, and the send is as careful as zelpo-sync migrar: "&Fechar" while a
// worker's error box is open, the 30-second limit of "Encerrando o monitor ...", "Cancelar envio", one
// box when the platform cannot be reached, no send without a database connection, and a manual command
// refused for missing settings that leaves no stamp and no Config.ini.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QToolButton>
#include <atomic>

#include "Atividade.Vaga.h"
#include "Menu.Bandeja.h"
#include "Sistema.Formulario.Aguarde.h"
#include "Teste.Ambiente.h"
#include "Teste.Loja.h"
#include "Teste.Tela.h"
#include "Util.FrontEnd.h"

namespace {
const QString kConfirmacaoEnvio =
    QString::fromUtf8("Um envio dos dados locais está em andamento. Encerrar mesmo assim?");

QPushButton* BotaoEnvio(TTelaTeste& aTela) {
  return aTela.Achar<QPushButton>("AdvGlowButton1");
}
}  // namespace

// A box the worker asked for is open when the person chooses "&Fechar" and confirms: nothing waits inside
// that box's loop, the box keeps its answer, and the program ends once the work has seen the cancellation.
TEST(EncerramentoJanela, FecharComACaixaDeErroDoTrabalhadorAbertaNaoTrava) {
  TAmbienteTeste ambiente;
  TTelaTeste tela;
  TfrmMenu& janela = tela.Abrir();
  tela.Caixas->Limpar();  // the start's box about the database this folder does not have
  QSignalSpy fim(&janela, &TfrmMenu::EncerramentoSolicitado);
  std::atomic<bool> depoisDaCaixa{false};
  janela.DoSetEnvioMigracao([&](auto, auto, const QStringList&) {
    TFrontEnd::Atual()->MostrarErro("ERRO: falhou");
    depoisDaCaixa = true;
    return TResultadoMigracao{};
  });
  bool fechou = false;
  tela.Caixas->AoMostrar = [&](const QString&) {
    if (fechou) return;
    fechou = true;
    janela.Bandeja()->F1()->trigger();  // "&Fechar" in the tray menu, the box still open
    EXPECT_EQ(fim.count(), 0);          // the work has not ended yet: the program waits for it
  };
  tela.Achar<QToolButton>("btnMenuMigracao")->click();
  tela.Achar<QCheckBox>("ckbMesas")->click();
  BotaoEnvio(tela)->click();
  ASSERT_TRUE(EsperarAte([&] { return fim.count() == 1; }, 20000));
  EXPECT_TRUE(depoisDaCaixa);
  EXPECT_EQ(tela.Caixas->Mensagens("ERRO"), QStringList{"ERRO: falhou"});
  EXPECT_EQ(tela.Caixas->Mensagens("CONFIRMACAO"), QStringList{kConfirmacaoEnvio});
  EXPECT_FALSE(janela.IsEncerramentoForcado());
  EXPECT_FALSE(janela.IsAtividadeEmAndamento());
}

// Work that does not stop within the limit: the wait band says so and the program ends anyway.
TEST(EncerramentoJanela, TrabalhoQueNaoParaEncerraNoLimite) {
  TAmbienteTeste ambiente;
  TTelaTeste tela;
  TfrmMenu& janela = tela.Abrir();
  janela.DoSetLimiteEncerramento(300);
  QSignalSpy fim(&janela, &TfrmMenu::EncerramentoSolicitado);
  std::atomic<bool> liberar{false};
  std::atomic<bool> comecou{false};
  janela.DoSetEnvioMigracao([&](auto, auto, const QStringList&) {
    comecou = true;
    for (int i = 0; i < 3000 && !liberar; ++i) QThread::msleep(20);  // deaf to the cancellation
    return TResultadoMigracao{};
  });
  tela.Achar<QToolButton>("btnMenuMigracao")->click();
  tela.Achar<QCheckBox>("ckbMesas")->click();
  BotaoEnvio(tela)->click();
  ASSERT_TRUE(EsperarAte([&] { return comecou.load(); }, 10000));
  janela.Bandeja()->F1()->trigger();
  EXPECT_EQ(TfrmAguarde::frmAguarde()->lblMensagem->text(), "Encerrando o monitor ...");
  EXPECT_TRUE(EsperarAte([&] { return janela.IsEncerramentoForcado(); }, 10000));
  EXPECT_TRUE(
      TfrmAguarde::frmAguarde()->lblMensagem->text().contains(QString::fromUtf8("ainda está sendo interrompida")));
  EXPECT_TRUE(EsperarAte([&] { return fim.count() == 1; }, 10000));
  liberar = true;
  EXPECT_TRUE(tela.EsperarFimAtividade());
}

// While a send runs its button reads "Cancelar envio" and stops it between rows or during a request;
// "Encerrar Monitor" and " Atualizar Monitor" are off meanwhile.
TEST(EncerramentoJanela, CancelarEnvioParaOEnvio) {
  TLojaTeste loja;
  loja.DoParearDispositivo();
  loja.Simulador().AdicionarFalha(QJsonObject{
      {"metodo", "POST"}, {"caminho", "/api/unidades"}, {"tipo", "atraso"}, {"atraso_ms", 120000}, {"vezes", 0}});
  TTelaTeste tela;
  tela.Abrir();
  tela.Achar<QToolButton>("btnMenuMigracao")->click();
  tela.Achar<QCheckBox>("ckbProdutos")->click();
  BotaoEnvio(tela)->click();
  // Polled while serving events: the worker's status lines wait for this thread.
  ASSERT_TRUE(EsperarAte([&] { return !loja.Simulador().Requisicoes("POST", "/api/unidades").isEmpty(); }, 30000))
      << tela.Caixas->Mensagens("ERRO").join('|').toStdString()
      << ToRequisicoes(loja.Simulador()).join(' ').toStdString()
      << tela.Achar<QLabel>("lblStatusExport")->text().toStdString();
  EXPECT_EQ(BotaoEnvio(tela)->text(), "Cancelar envio");
  EXPECT_TRUE(BotaoEnvio(tela)->isEnabled());
  EXPECT_FALSE(tela.Achar<QToolButton>("btnMenuSair")->isEnabled());
  EXPECT_FALSE(tela.Achar<QToolButton>("btnMenuAtualizacao")->isEnabled());

  BotaoEnvio(tela)->click();
  ASSERT_TRUE(tela.EsperarFimAtividade(10000));
  EXPECT_EQ(BotaoEnvio(tela)->text(), "Enviar Dados Locais para o Servidor ");
  EXPECT_TRUE(tela.Achar<QToolButton>("btnMenuSair")->isEnabled());
  EXPECT_EQ(tela.Achar<QLabel>("lblStatusExport")->text(), "Envio cancelado.");
  // Nothing after the units was sent.
  EXPECT_TRUE(loja.Simulador().Requisicoes("POST", "/api/categorias").isEmpty());
  EXPECT_TRUE(tela.Caixas->Mensagens("ERRO").isEmpty()) << tela.Caixas->Mensagens("ERRO").join('|').toStdString();
}

// The checks every register needs run once before the list: with the platform out of reach, one box and
// nothing sent, however many registers were ticked.
TEST(EncerramentoJanela, EnvioComAPlataformaForaDoArMostraUmaCaixa) {
  TLojaTeste loja;
  loja.DoParearDispositivo();
  loja.Gravar("URL_LOCAL", "http://127.0.0.1:1/api");
  TTelaTeste tela;
  tela.Abrir();
  tela.Achar<QToolButton>("btnMenuMigracao")->click();
  for (const char* grupo : {"ckbCadastros", "ckbProdutos", "ckbCadastrosVenda", "ckbCadastrosAuxiliares"})
    tela.Achar<QCheckBox>(grupo)->click();
  BotaoEnvio(tela)->click();
  ASSERT_TRUE(tela.EsperarFimAtividade());
  const QStringList erros = tela.Caixas->Mensagens("ERRO");
  ASSERT_EQ(erros.size(), 1) << erros.join('|').toStdString();
  EXPECT_TRUE(erros[0].startsWith(QString::fromUtf8("ERRO: Não foi possível acessar a plataforma ZELPO Online")))
      << erros[0].toStdString();
  EXPECT_TRUE(ToRequisicoes(loja.Simulador()).isEmpty());
  EXPECT_NE(tela.Achar<QLabel>("lblStatusExport")->text(), "Finalizado !");
}

// Without the device hash: the same box as zelpo-sync migrar, once.
TEST(EncerramentoJanela, EnvioSemHashDizQualParametroFalta) {
  TLojaTeste loja;
  TTelaTeste tela;
  tela.Abrir();
  tela.Achar<QToolButton>("btnMenuMigracao")->click();
  tela.Achar<QCheckBox>("ckbProdutos")->click();
  BotaoEnvio(tela)->click();
  ASSERT_TRUE(tela.EsperarFimAtividade());
  EXPECT_EQ(tela.Caixas->Mensagens("ERRO"),
            QStringList{QString::fromUtf8("ERRO: Os parâmetros obrigatórios não foram configurados ! (HASH)")});
  EXPECT_TRUE(ToRequisicoes(loja.Simulador()).isEmpty());
}

// Settings that give no connection (an engine not implemented, an unknown one, a password that does not
// decrypt): the send refuses with the box the run commands show, and nothing runs.
TEST(EncerramentoJanela, EnvioSemConexaoRecusaComACaixaDosComandos) {
  struct Caso {
    const char* Nome;
    QString Chave;
    QString Valor;
  };
  const std::vector<Caso> casos = {{"engine 3", "TIPO_ENGINE", "3"},
                                   {"engine 4", "TIPO_ENGINE", "4"},
                                   {"engine desconhecida", "TIPO_ENGINE", "9"},
                                   {"senha que não decifra", "SENHA", "nao-e-cifrada"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Nome);
    TLojaTeste loja;
    loja.DoParearDispositivo();
    if (c.Chave == "SENHA") loja.Gravar("TIPO_BANCO", "1", "CONEXAO");
    loja.Gravar(c.Chave, c.Valor, "CONEXAO");
    TTelaTeste tela;
    TfrmMenu& janela = tela.Abrir();
    ASSERT_EQ(janela.Conexao(), nullptr);
    ASSERT_EQ(tela.Caixas->Mensagens("ERRO").size(), 1);  // said at start
    const QString caixaDoInicio = tela.Caixas->Mensagens("ERRO")[0];
    tela.Caixas->Limpar();

    tela.Achar<QToolButton>("btnMenuSincronizacaoGeral")->click();
    EXPECT_FALSE(janela.IsAtividadeEmAndamento());
    const QStringList caixaDoComando = tela.Caixas->Mensagens("ERRO");
    EXPECT_EQ(caixaDoComando, QStringList{caixaDoInicio});
    tela.Caixas->Limpar();

    tela.Achar<QToolButton>("btnMenuMigracao")->click();
    tela.Achar<QCheckBox>("ckbProdutos")->click();
    BotaoEnvio(tela)->click();
    EXPECT_FALSE(janela.IsAtividadeEmAndamento());
    EXPECT_EQ(tela.Caixas->Mensagens("ERRO"), caixaDoComando);
    EXPECT_EQ(BotaoEnvio(tela)->text(), "Enviar Dados Locais para o Servidor ");
    EXPECT_TRUE(ToRequisicoes(loja.Simulador()).isEmpty());
  }
}

// A manual command refused for missing settings names them, writes no stamp and creates no Config.ini:
// the next press is not refused by the 30-second guard.
TEST(EncerramentoJanela, ComandoSemParametrosNaoGravaCarimboNemCriaConfigIni) {
  TAmbienteTeste ambiente;
  TTelaTeste tela;
  TfrmMenu& janela = tela.Abrir();
  for (int vez = 0; vez < 2; ++vez) {
    SCOPED_TRACE(vez);
    ASSERT_TRUE(tela.EsperarFimAtividade());
    tela.Caixas->Limpar();
    tela.Achar<QToolButton>("btnMenuSincronizacaoGeral")->click();
    ASSERT_TRUE(tela.EsperarFimAtividade());
    EXPECT_TRUE(tela.Memo().contains(QString::fromUtf8("Os parâmetros obrigatórios não foram configurados ! (HASH)")))
        << tela.Memo().join('|').toStdString();
    EXPECT_TRUE(tela.Caixas->Mensagens("AVISO").isEmpty()) << tela.Caixas->Mensagens("AVISO").join('|').toStdString();
    EXPECT_FALSE(QFileInfo::exists(ambiente.Caminho("Config.ini")));
  }
  EXPECT_FALSE(janela.IsAtividadeEmAndamento());
}

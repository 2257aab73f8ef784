// The window's shell, found by object name: the ribbon and its captions, the page stack, the tray icon,
// the caption with the version, the placement and what the close box and "&Fechar" do.
#include <gtest/gtest.h>

#include <QAction>
#include <QBoxLayout>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QToolButton>

#include "Menu.Bandeja.h"
#include "Teste.Ambiente.h"
#include "Teste.Tela.h"
#include "Util.System.h"

namespace {
// Restores the desktop's own answer about the tray at the end of a test.
struct TBandejaSimulada {
  explicit TBandejaSimulada(bool aDisponivel) { TBandejaMenu::DefinirDisponivel(aDisponivel); }
  ~TBandejaSimulada() { TBandejaMenu::DefinirDisponivel(std::nullopt); }
};
}  // namespace

TEST(Janela, FaixaComAsLegendasExatasEmTresGruposNaOrdem) {
  TAmbienteTeste ambiente;
  TTelaTeste tela;
  TfrmMenu& janela = tela.Abrir();

  auto* faixa = tela.Achar<QTabWidget>("rbMenu");
  ASSERT_NE(faixa, nullptr);
  ASSERT_EQ(faixa->count(), 1);
  EXPECT_EQ(faixa->tabText(0), "MENU");

  struct Comando {
    const char* Nome;
    QString Legenda;
    bool Grande;
  };
  const std::vector<std::vector<Comando>> grupos = {
      {{"btnMenuSincronizacaoGeral", QString::fromUtf8(" Sincronização Geral"), true},
       {"btnMenuLojaToServidor", " Loja -> Servidor ", false},
       {"btnMenuServidorToLoja", " Servidor -> Loja ", false}},
      {{"btnMenuConfiguracao", QString::fromUtf8(" Configurações"), false},
       {"btnMenuMigracao", QString::fromUtf8(" Migração"), false}},
      {{"btnMenuAtualizacao", " Atualizar Monitor", true}, {"btnMenuSair", "Encerrar Monitor", true}},
  };
  // The groups are the ribbon's frames, left to right.
  janela.show();
  QList<QFrame*> frames = faixa->widget(0)->findChildren<QFrame*>("rbMenuGrupo", Qt::FindDirectChildrenOnly);
  ASSERT_EQ(frames.size(), 3);
  std::sort(frames.begin(), frames.end(), [](QFrame* a, QFrame* b) { return a->x() < b->x(); });
  for (size_t g = 0; g < grupos.size(); ++g) {
    for (const auto& c : grupos[g]) {
      SCOPED_TRACE(c.Nome);
      auto* botao = tela.Achar<QToolButton>(c.Nome);
      ASSERT_NE(botao, nullptr);
      EXPECT_EQ(botao->text(), c.Legenda);
      EXPECT_EQ(botao->parentWidget(), frames[int(g)]);
      EXPECT_EQ(botao->toolButtonStyle() == Qt::ToolButtonTextUnderIcon, c.Grande);
    }
  }
}

TEST(Janela, PaginasSemCabecalhoCaptionComVersaoEPosicao) {
  TAmbienteTeste ambiente;
  TTelaTeste tela;
  TfrmMenu& janela = tela.Abrir();

  auto* paginas = tela.Achar<QStackedWidget>("pcPrincipal");
  ASSERT_NE(paginas, nullptr);
  ASSERT_EQ(paginas->count(), 3);
  EXPECT_EQ(paginas->widget(0)->objectName(), "tsAbaGeral");
  EXPECT_EQ(paginas->widget(1)->objectName(), "tsAbaConfiguracao");
  EXPECT_EQ(paginas->widget(2)->objectName(), "tsMigracao");
  EXPECT_EQ(paginas->currentWidget()->objectName(), "tsAbaGeral");

  EXPECT_EQ(janela.objectName(), "frmMenu");
  EXPECT_EQ(janela.windowTitle(),
            QStringLiteral(":: Monitor ZELPO Online :: [%1]").arg(TUtilSystem::ToVersaoExecutavel()));
  EXPECT_FALSE(TUtilSystem::ToVersaoExecutavel().isEmpty());

  // Whole on the work area, the frame included: against its right edge, 10 pixels from its top.
  janela.show();
  QCoreApplication::processEvents();
  const QRect area = janela.screen()->availableGeometry();
  const QRect moldura = janela.frameGeometry();
  EXPECT_EQ(janela.width(), 680);
  EXPECT_EQ(moldura.right(), area.right());
  EXPECT_EQ(moldura.top(), area.top() + 10);
  EXPECT_EQ(moldura.bottom(), area.bottom());
}

TEST(Janela, BandejaComDicaBalaoEMenu) {
  TAmbienteTeste ambiente;
  TTelaTeste tela;
  TfrmMenu& janela = tela.Abrir(false);
  TBandejaMenu* bandeja = janela.Bandeja();
  // The program's name, then its health (nothing recorded in a new folder).
  EXPECT_EQ(bandeja->trycn()->toolTip(), QString::fromUtf8("Monitor ZELPO Online\nNenhuma situação registrada ainda"));
  const QList<QAction*> acoes = bandeja->pmBandeja()->actions();
  ASSERT_EQ(acoes.size(), 3);
  EXPECT_EQ(acoes[0]->text(), "&Abrir");
  EXPECT_TRUE(acoes[1]->isSeparator());
  EXPECT_EQ(acoes[2]->text(), "&Fechar");

  // "&Abrir" shows the window.
  ASSERT_FALSE(janela.isVisible());
  acoes[0]->trigger();
  EXPECT_TRUE(janela.isVisible());
}

TEST(Janela, SemBandejaAJanelaApareceNoInicio) {
  TAmbienteTeste ambiente;
  TBandejaSimulada semBandeja(false);
  TTelaTeste tela;
  TfrmMenu& janela = tela.Abrir(false);
  EXPECT_FALSE(janela.isVisible());
  janela.DoIniciarNaBandeja();
  EXPECT_TRUE(janela.isVisible());
}

TEST(Janela, ComBandejaOBotaoFecharApenasOculta) {
  TAmbienteTeste ambiente;
  TBandejaSimulada comBandeja(true);
  TTelaTeste tela;
  TfrmMenu& janela = tela.Abrir(false);
  QSignalSpy fim(&janela, &TfrmMenu::EncerramentoSolicitado);
  janela.DoIniciarNaBandeja();
  EXPECT_FALSE(janela.isVisible());  // only the tray icon at start
  janela.DoMostrarJanela();
  ASSERT_TRUE(janela.isVisible());
  janela.close();
  EXPECT_FALSE(janela.isVisible());
  EXPECT_TRUE(tela.Caixas->Mensagens("CONFIRMACAO").isEmpty());
  EXPECT_EQ(fim.count(), 0);
}

// Without a tray, the close box cannot hide the window (it could never be opened again): it asks as
// "&Fechar" does.
TEST(Janela, FecharPedeConfirmacaoENaoMudaNada) {
  struct Caso {
    const char* Nome;
    std::function<void(TfrmMenu&)> Acao;
    bool Resposta;
    int Encerramentos;
  };
  const std::vector<Caso> casos = {
      {"&Fechar, não", [](TfrmMenu& j) { j.Bandeja()->F1()->trigger(); }, false, 0},
      {"&Fechar, sim", [](TfrmMenu& j) { j.Bandeja()->F1()->trigger(); }, true, 1},
      {"Encerrar Monitor, não", [](TfrmMenu& j) { j.findChild<QToolButton*>("btnMenuSair")->click(); }, false, 0},
      {"Encerrar Monitor, sim", [](TfrmMenu& j) { j.findChild<QToolButton*>("btnMenuSair")->click(); }, true, 1},
      {"fechar sem bandeja, não", [](TfrmMenu& j) { j.close(); }, false, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Nome);
    TAmbienteTeste ambiente;
    TBandejaSimulada semBandeja(false);
    TTelaTeste tela;
    TfrmMenu& janela = tela.Abrir(false);
    janela.DoIniciarNaBandeja();
    QSignalSpy fim(&janela, &TfrmMenu::EncerramentoSolicitado);
    tela.Caixas->Resposta = c.Resposta;
    c.Acao(janela);
    EXPECT_EQ(tela.Caixas->Mensagens("CONFIRMACAO"),
              QStringList{QString::fromUtf8("Deseja mesmo encerrar o monitor de sincronização ?")});
    EXPECT_EQ(fim.count(), c.Encerramentos);
    EXPECT_TRUE(janela.isVisible());
  }
}

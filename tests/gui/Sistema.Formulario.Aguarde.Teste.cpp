// The wait window and its class operations.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <atomic>

#include "Sistema.Formulario.Aguarde.h"
#include "Teste.Ambiente.h"
#include "Teste.Tela.h"

namespace {
struct TLiberarAguarde {
  ~TLiberarAguarde() { TfrmAguarde::Liberar(); }
};
}  // namespace

TEST(Aguarde, FormaTextosEMensagemPadrao) {
  TLiberarAguarde liberar;
  TfrmAguarde* aguarde = TfrmAguarde::Criar();
  EXPECT_EQ(TfrmAguarde::Criar(), aguarde);
  EXPECT_EQ(aguarde->objectName(), "frmAguarde");
  EXPECT_TRUE(aguarde->windowFlags() & Qt::FramelessWindowHint);
  const QRect tela = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(aguarde->size(), QSize(tela.width(), 120));
  EXPECT_EQ(aguarde->geometry().center().y(), tela.center().y());
  EXPECT_EQ(aguarde->palette().color(QPalette::Window), QColor(128, 57, 123));
  EXPECT_EQ(aguarde->lblTitulo->text(), "por favor, aguarde ...");
  EXPECT_EQ(aguarde->lblMensagem->text(), "Processando ...");

  TfrmAguarde::AguardeProcessamento("Baixando ...");
  EXPECT_TRUE(aguarde->isVisible());
  EXPECT_EQ(aguarde->lblMensagem->text(), "Baixando ...");
  TfrmAguarde::AguardeProcessamento("");
  EXPECT_EQ(aguarde->lblMensagem->text(), "Processando ...");
  TfrmAguarde::Fechar();
  EXPECT_FALSE(aguarde->isVisible());
}

TEST(Aguarde, ProcedimentoNaThreadChamadoraENumTrabalhador) {
  TLiberarAguarde liberar;
  bool visivelDurante = false;
  TfrmAguarde::AguardeProcessamento("Um", [&] { visivelDurante = TfrmAguarde::frmAguarde()->isVisible(); });
  EXPECT_TRUE(visivelDurante);
  EXPECT_FALSE(TfrmAguarde::frmAguarde()->isVisible());

  std::atomic<bool> noTrabalhador{false};
  bool terminou = false;
  TfrmAguarde::AguardeProcessamentoThread(
      "Dois", [&] { noTrabalhador = !TFrontEndGui::IsThreadTela(); }, [&] { terminou = true; });
  EXPECT_TRUE(TfrmAguarde::frmAguarde()->isVisible());
  ASSERT_TRUE(EsperarAte([&] { return terminou; }));
  EXPECT_TRUE(noTrabalhador);
  EXPECT_FALSE(TfrmAguarde::frmAguarde()->isVisible());

  TfrmAguarde::AguardeProcessamentoThread("Três", nullptr);
  EXPECT_FALSE(TfrmAguarde::frmAguarde()->isVisible());
}

// SleepNoFreeze keeps the windows served: work posted to the user-interface thread runs meanwhile.
TEST(Aguarde, SleepNoFreezeProcessaMensagens) {
  bool atendido = false;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [&] { atendido = true; }, Qt::QueuedConnection);
  QElapsedTimer relogio;
  relogio.start();
  TfrmAguarde::SleepNoFreeze(0);
  EXPECT_TRUE(atendido);
  EXPECT_GE(relogio.elapsed(), 30);
}

// A box asked for while the wait band shows: the band steps aside for as long as the box is open (it
// would sit over or behind it) and comes back after.
TEST(Aguarde, SaiDaFrenteDeUmaCaixaEVolta) {
  TTelaTeste tela;
  TfrmAguarde::AguardeProcessamento(QStringLiteral("Cadastrando o dispositivo ..."));
  ASSERT_TRUE(TfrmAguarde::frmAguarde()->isVisible());
  bool visivelComACaixa = true;
  tela.Caixas->AoMostrar = [&](const QString&) { visivelComACaixa = TfrmAguarde::frmAguarde()->isVisible(); };
  tela.FrontEnd->MostrarInformacao(QStringLiteral("Dispositivo cadastrado com sucesso !"));
  EXPECT_FALSE(visivelComACaixa);
  EXPECT_TRUE(TfrmAguarde::frmAguarde()->isVisible());
  TfrmAguarde::Fechar();
}

// With the window on the screen the band spans the window, not the screen, and is centred on it.
TEST(Aguarde, FaixaSobreAJanelaNaoSobreATela) {
  TLiberarAguarde liberar;
  TAmbienteTeste ambiente;
  TTelaTeste tela;
  TfrmMenu& janela = tela.Abrir();
  TfrmAguarde::AguardeProcessamento("Cadastrando o dispositivo ...");
  TfrmAguarde* aguarde = TfrmAguarde::Atual();
  const QRect moldura = janela.frameGeometry();
  EXPECT_LT(moldura.width(), QGuiApplication::primaryScreen()->geometry().width());
  EXPECT_EQ(aguarde->geometry().left(), moldura.left());
  EXPECT_EQ(aguarde->width(), moldura.width());
  EXPECT_LE(qAbs(aguarde->geometry().center().y() - moldura.center().y()), 1);
  TfrmAguarde::Fechar();
}

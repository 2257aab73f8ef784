// The settings page's "Diagnóstico": the lines arrive while the window keeps serving events (a validation
// the platform holds), "Copiar" and "Salvar pacote de suporte" act on the finished diagnosis, closing it
// mid-way stops it, and the real executable goes the same path driven from its standard input.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include "Menu.Configuracao.h"
#include "Menu.Diagnostico.h"
#include "Teste.Loja.h"
#include "Teste.Monitor.h"
#include "Teste.Tela.h"

namespace {
void DoPrepararLoja(TLojaTeste& aLoja) {
  aLoja.DoParearDispositivo();
  ASSERT_TRUE(
      aLoja.ExecutarSql({"INSERT INTO empresas (emp_001, emp_002, emp_003, emp_004, sit_001) VALUES "
                         "(1, 'Pizzaria Demo Ltda', 'Pizzaria Demo', '12345678000199', 4)"}));
}

// The platform holds the validation until the test lets it go.
void DoSegurarValidacao(TLojaTeste& aLoja) {
  aLoja.Simulador().AdicionarFalha(
      QJsonObject{{"metodo", "GET"}, {"caminho", "/api/empresa/validacao"}, {"tipo", "atraso"}, {"atraso_ms", 120000}});
}

// The dialog deletes itself later (deleteLater); a test that turns the event loop by hand delivers that too.
bool IsDescartado(const QPointer<TDialogoDiagnostico>& aDialogo) {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return aDialogo.isNull();
}

TDialogoDiagnostico* AbrirDiagnostico(TTelaTeste& aTela) {
  aTela.Achar<QToolButton>("btnMenuConfiguracao")->click();
  aTela.Janela().tsAbaConfiguracao->btnDiagnostico->click();
  return aTela.Janela().findChild<TDialogoDiagnostico*>(QStringLiteral("dlgDiagnostico"));
}

// A paired store whose platform holds the validation, and the window with the dialog opened on it.
class TDiagnosticoAberto : public ::testing::Test {
 protected:
  void SetUp() override {
    DoPrepararLoja(loja);
    DoSegurarValidacao(loja);
    tela.Abrir();
    dialogo = AbrirDiagnostico(tela);
    ASSERT_TRUE(dialogo);
  }

  TLojaTeste loja;
  TTelaTeste tela;
  QPointer<TDialogoDiagnostico> dialogo;
};
}  // namespace

TEST_F(TDiagnosticoAberto, LinhasSemTravarAJanelaCopiarESalvarPacote) {
  EXPECT_TRUE(dialogo->isVisible());

  // The lines before the held validation arrive through the event loop this test keeps turning: the
  // window's thread is free while the worker waits on the platform.
  ASSERT_TRUE(EsperarAte([&] { return dialogo->lstDiagnostico->count() >= 5; }));
  ASSERT_TRUE(loja.Simulador().EsperarRequisicao("GET", "/api/empresa/validacao"));
  EXPECT_TRUE(dialogo->IsOcupado());
  EXPECT_FALSE(dialogo->btnSalvarPacote->isEnabled());
  EXPECT_EQ(dialogo->lblResultadoDiagnostico->text(), QStringLiteral("Verificando ..."));
  loja.Simulador().LiberarAtrasos();
  ASSERT_TRUE(EsperarAte([&] { return !dialogo->IsOcupado(); }));

  const TResultadoDiagnostico& resultado = dialogo->Resultado();
  EXPECT_TRUE(resultado.IsAprovado()) << resultado.ToTexto().toStdString();
  ASSERT_EQ(dialogo->lstDiagnostico->count(), int(resultado.Verificacoes.size()));
  for (int i = 0; i < dialogo->lstDiagnostico->count(); ++i)
    EXPECT_EQ(dialogo->lstDiagnostico->item(i)->text(), resultado.Verificacoes[size_t(i)].ToLinha());
  EXPECT_EQ(dialogo->lblResultadoDiagnostico->text(), QStringLiteral("Todas as verificações passaram."));

  dialogo->btnCopiarDiagnostico->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), resultado.ToTexto());

  // Cancelled in the file chooser: nothing written, nothing said.
  tela.Caixas->ArquivoSalvar.clear();
  dialogo->btnSalvarPacote->click();
  EXPECT_FALSE(dialogo->IsOcupado());
  EXPECT_TRUE(tela.Caixas->Caixas().empty());

  const QString pacote = loja.Ambiente().Caminho("suporte.zip");
  tela.Caixas->ArquivoSalvar = pacote;
  dialogo->btnSalvarPacote->click();
  ASSERT_TRUE(EsperarAte([&] { return !tela.Caixas->Mensagens("INFORMACAO").isEmpty(); }));
  EXPECT_TRUE(tela.Caixas->Mensagens("INFORMACAO").first().startsWith("Pacote de suporte gravado em " + pacote));
  EXPECT_EQ(QFile::permissions(pacote) & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);

  dialogo->btnFecharDiagnostico->click();
  EXPECT_TRUE(EsperarAte([&] { return IsDescartado(dialogo); }));
}

TEST_F(TDiagnosticoAberto, FecharNoMeioParaEDescartaODialogo) {
  ASSERT_TRUE(loja.Simulador().EsperarRequisicao("GET", "/api/empresa/validacao"));
  // Closed while the platform holds the request: the request in flight is aborted, not waited out.
  dialogo->close();
  EXPECT_TRUE(EsperarAte([&] { return IsDescartado(dialogo); }, 10000));
  EXPECT_TRUE(tela.Caixas->Caixas().empty());
}

TEST(Diagnostico, OExecutavelPeloRoteiro) {
  TLojaTeste loja;
  DoPrepararLoja(loja);
  TMonitorTeste monitor(loja.Ambiente().Pasta(), false);
  ASSERT_TRUE(monitor.Iniciar()) << monitor.Saida().toStdString();
  const QString pacote = loja.Ambiente().Caminho("pacote-suporte.zip");
  for (const QString& comando :
       {QStringLiteral("clicar btnMenuConfiguracao"), QStringLiteral("clicar btnDiagnostico"),
        QStringLiteral("esperar btnSalvarPacote"), QStringLiteral("clicar btnCopiarDiagnostico")})
    ASSERT_TRUE(monitor.Executar(comando)) << monitor.Saida().toStdString();
  monitor.Enviar("clicar btnSalvarPacote");
  ASSERT_TRUE(monitor.Executar("salvar-como " + pacote)) << monitor.Saida().toStdString();
  ASSERT_TRUE(monitor.Executar("responder ok", 60000)) << monitor.Saida().toStdString();
  EXPECT_TRUE(monitor.Saida().contains("CAIXA Informação: Pacote de suporte gravado em " + pacote))
      << monitor.Saida().toStdString();
  EXPECT_EQ(QFile::permissions(pacote) & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
  ASSERT_TRUE(monitor.Executar("clicar btnFecharDiagnostico"));
  monitor.Enviar("clicar F1");
  ASSERT_TRUE(monitor.Executar("responder sim")) << monitor.Saida().toStdString();
  ASSERT_TRUE(monitor.EsperarFim(30000)) << monitor.Saida().toStdString();
  EXPECT_EQ(monitor.Processo().exitCode(), 0);
}

// The tray's badge and hint and the general page's line under the countdown, after real runs and sends
// against the platform simulator and a SQLite store (and, where a file shows the rule better, after a
// status.json written by hand): green, blue while work is under way, amber, red, and red again once the
// last good run is more than three intervals old. The clock is fixed and moved; nothing sleeps.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QToolButton>
#include <functional>

#include "Atividade.Vaga.h"
#include "Menu.Bandeja.h"
#include "Teste.Loja.h"
#include "Teste.Tela.h"
#include "Util.Relogio.h"

namespace {
const QDateTime kInicio(QDate(2024, 5, 1), QTime(8, 0, 0));

struct TRelogioFixo {
  TRelogioFixo() { TRelogio::Fixar(kInicio); }
  ~TRelogioFixo() { TRelogio::Liberar(); }
};

// The store, the clock, then the window: the window (and its worker) goes first.
struct TLojaComBandeja {
  TLojaTeste Loja;
  TRelogioFixo Relogio;
  TTelaTeste Tela;

  TLojaComBandeja() { Loja.DoParearDispositivo(); }
  TEstadoBandeja Estado() { return Tela.Janela().Bandeja()->Estado(); }
  // The hint's second line; the first is always the program's name.
  QString Linha() {
    const QStringList linhas = Tela.Janela().Bandeja()->trycn()->toolTip().split(QLatin1Char('\n'));
    EXPECT_EQ(linhas.value(0), "Monitor ZELPO Online");
    return linhas.value(1);
  }
  // The general page says what the tray says.
  void DoVerificarPagina() {
    EXPECT_EQ(Tela.Achar<QLabel>("lblSaude")->text(), Linha());
    EXPECT_EQ(Tela.Achar<QLabel>("imgSaude")->pixmap().toImage(), TBandejaMenu::ToImagem(Estado(), 16).toImage());
  }
  void DoReceber() {
    Tela.Achar<QToolButton>("btnMenuServidorToLoja")->click();
    ASSERT_TRUE(Tela.EsperarFimAtividade());
  }
  void DoFalhar(const char* aMetodo, const char* aCaminho) {
    Loja.Simulador().AdicionarFalha(QJsonObject{
        {"metodo", aMetodo}, {"caminho", aCaminho}, {"status", 500}, {"corpo", "falha interna"}, {"vezes", 0}});
  }
};

struct TCasoRodada {
  const char* Nome;
  std::function<void(TLojaComBandeja&)> Preparar;
  qint64 SegundosDepois;  // the clock moved after the run, before the state is read again
  TEstadoBandeja Estado;
  QString Linha;
};
}  // namespace

TEST(BandejaJanela, OEstadoDeCadaDesfechoDeUmaRodada) {
  const std::vector<TCasoRodada> casos = {
      {"limpa", [](TLojaComBandeja&) {}, 0, TEstadoBandeja::Verde,
       QString::fromUtf8("Última sincronização sem erros: 08:00")},
      {"cadastro com falha", [](TLojaComBandeja& t) { t.DoFalhar("GET", "/api/mesas"); }, 0, TEstadoBandeja::Ambar,
       QString::fromUtf8("1 cadastro(s) com erro: MESAS (sincronização das 08:00)")},
      {"carga não confirmada", [](TLojaComBandeja& t) { t.DoFalhar("PUT", "/api/carga/alterar-status"); }, 0,
       TEstadoBandeja::Ambar,
       QString::fromUtf8("Finalização da carga não confirmada: status 500 (sincronização das 08:00)")},
      {"termina antes", [](TLojaComBandeja& t) { t.Loja.Gravar("URL_INTERNET", ToUrlFechada()); }, 0,
       TEstadoBandeja::Vermelho,
       QString::fromUtf8("1 falha seguida: Sem conexão com a Internet ! (nenhuma sincronização concluída)")},
      // Three intervals of 3 minutes: still green at 9 minutes, red one second later.
      {"no limite", [](TLojaComBandeja&) {}, 9 * 60, TEstadoBandeja::Verde,
       QString::fromUtf8("Última sincronização sem erros: 08:00")},
      {"antiga", [](TLojaComBandeja&) {}, 9 * 60 + 1, TEstadoBandeja::Vermelho,
       QString::fromUtf8("Nenhuma sincronização concluída desde 08:00 (mais de três intervalos de 3 minuto(s))")},
  };
  for (const TCasoRodada& caso : casos) {
    SCOPED_TRACE(caso.Nome);
    TLojaComBandeja t;
    caso.Preparar(t);
    t.Tela.Abrir();
    // Nothing recorded yet: the program's own icon, no badge.
    EXPECT_EQ(t.Estado(), TEstadoBandeja::Neutro);
    EXPECT_EQ(t.Linha(), "Nenhuma situação registrada ainda");
    t.DoReceber();
    TRelogio::Avancar(caso.SegundosDepois);
    t.Tela.Janela().DoAtualizarSaude();  // what the half-minute watch does
    EXPECT_EQ(t.Estado(), caso.Estado) << TBandejaMenu::ToNome(t.Estado()).toStdString();
    EXPECT_EQ(t.Linha(), caso.Linha);
    t.DoVerificarPagina();
  }
}

// Blue from the click to the end of the run, saying since when; afterwards what status.json says, which a
// run the owner stopped leaves as it was.
TEST(BandejaJanela, AzulEnquantoUmaRodadaEstaEmAndamento) {
  TLojaComBandeja t;
  t.Loja.Simulador().AdicionarFalha(QJsonObject{
      {"metodo", "GET"}, {"caminho", "/api/unidades"}, {"tipo", "atraso"}, {"atraso_ms", 60000}, {"vezes", 0}});
  TfrmMenu& janela = t.Tela.Abrir();
  t.Tela.Achar<QToolButton>("btnMenuServidorToLoja")->click();
  EXPECT_EQ(t.Estado(), TEstadoBandeja::Azul);
  EXPECT_EQ(t.Linha(), QString::fromUtf8("Sincronização em andamento desde 08:00"));
  t.DoVerificarPagina();
  ASSERT_TRUE(EsperarAte([&] { return t.Tela.Memo().contains("[UNIDADES] Iniciando ..."); }));
  janela.DoAtualizarSaude();  // the watch during the run keeps it blue
  EXPECT_EQ(t.Estado(), TEstadoBandeja::Azul);

  EXPECT_TRUE(TVagaAtividade::DoCancelarEmAndamento());
  ASSERT_TRUE(t.Tela.EsperarFimAtividade());
  EXPECT_EQ(t.Estado(), TEstadoBandeja::Neutro);
  EXPECT_EQ(t.Linha(), QString::fromUtf8("Nenhuma situação registrada ainda"));
}

// What the file says, where a run cannot easily leave it: kinds held by the mass-change breaker, a send
// after a good run, a file another program cannot parse.
TEST(BandejaJanela, OEstadoSegueOArquivoDeSituacao) {
  struct TCaso {
    const char* Nome;
    QByteArray Conteudo;
    TEstadoBandeja Estado;
    QString Linha;
  };
  const QByteArray boa = R"("momento":"2024-05-01T07:58:00","fim":"concluida","falhas_seguidas":0,)"
                         R"("ultima_sincronizacao_ok":"2024-05-01T07:58:00","carga":{"agendada":false})";
  const std::vector<TCaso> casos = {
      {"retidos", "{" + boa + R"(,"cadastros_retidos":["PRODUTOS"]})", TEstadoBandeja::Ambar,
       QString::fromUtf8("1 cadastro(s) retido(s): PRODUTOS (sincronização das 07:58)")},
      {"envio com erro depois",
       "{" + boa + R"(,"envio":{"momento":"2024-05-01T07:59:00","fim":"concluida",)" +
           R"("cadastros_com_erro":["Unidades de Medida"]}})",
       TEstadoBandeja::Ambar,
       QString::fromUtf8("Último envio: 1 cadastro(s) com erro: Unidades de Medida (envio das 07:59)")},
      {"de ontem",
       R"({"momento":"2024-04-30T23:58:00","fim":"concluida","falhas_seguidas":0,)"
       R"("ultima_sincronizacao_ok":"2024-04-30T23:58:00"})",
       TEstadoBandeja::Vermelho,
       QString::fromUtf8(
           "Nenhuma sincronização concluída desde 30/04/2024 23:58 (mais de três intervalos de 3 minuto(s))")},
      {"ilegível", "não é JSON", TEstadoBandeja::Neutro, QString::fromUtf8("Nenhuma situação registrada ainda")},
  };
  for (const TCaso& caso : casos) {
    SCOPED_TRACE(caso.Nome);
    TLojaComBandeja t;
    TfrmMenu& janela = t.Tela.Abrir();
    QFile arquivo(t.Loja.Ambiente().Caminho("status.json"));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write(caso.Conteudo);
    arquivo.close();
    janela.DoAtualizarSaude();
    EXPECT_EQ(t.Estado(), caso.Estado) << TBandejaMenu::ToNome(t.Estado()).toStdString();
    EXPECT_EQ(t.Linha(), caso.Linha);
    t.DoVerificarPagina();
  }
}

// A send from the migration page: "Finalizado !" stays the status line, the failed registers are named
// under it, the tray turns amber; the next clean send clears the line (and the tray follows the send).
TEST(BandejaJanela, OEnvioNomeiaOsCadastrosComErroSobOStatus) {
  TLojaComBandeja t;
  ASSERT_TRUE(t.Loja.ExecutarSql({"INSERT INTO unidades (uni_001, uni_002, uni_003) VALUES (1, 'Unidade', 'UN')",
                                  "INSERT INTO categoria (cat_001, cat_002) VALUES (1, 'Pizzas')"}));
  t.Loja.Simulador().AdicionarFalha(QJsonObject{
      {"metodo", "POST"}, {"caminho", "/api/unidades"}, {"status", 500}, {"corpo", "falha interna"}, {"vezes", 0}});
  t.Tela.Abrir();
  t.DoReceber();  // a good run first: the send's outcome is the newer one
  ASSERT_EQ(t.Estado(), TEstadoBandeja::Verde);

  t.Tela.Achar<QToolButton>("btnMenuMigracao")->click();
  t.Tela.Achar<QCheckBox>("ckbUnidadeMedida")->click();
  t.Tela.Achar<QCheckBox>("ckbCategorias")->click();
  auto* erros = t.Tela.Achar<QLabel>("lblErrosExport");
  TRelogio::Avancar(60);
  t.Tela.Achar<QPushButton>("AdvGlowButton1")->click();
  EXPECT_EQ(t.Estado(), TEstadoBandeja::Azul);
  EXPECT_EQ(t.Linha(), QString::fromUtf8("Envio dos dados locais em andamento desde 08:01"));
  ASSERT_TRUE(t.Tela.EsperarFimAtividade());
  EXPECT_EQ(t.Tela.Achar<QLabel>("lblStatusExport")->text(), "Finalizado !");
  EXPECT_EQ(erros->text(), "1 cadastro(s) com erro: Unidades de Medida");
  EXPECT_TRUE(erros->isVisible());
  EXPECT_EQ(t.Tela.Caixas->Mensagens("ERRO").size(), 1);
  EXPECT_EQ(t.Estado(), TEstadoBandeja::Ambar);
  EXPECT_EQ(t.Linha(), QString::fromUtf8("Último envio: 1 cadastro(s) com erro: Unidades de Medida (envio das 08:01)"));
  t.DoVerificarPagina();

  // The platform takes it now: no line under "Finalizado !", and the tray is green again.
  t.Loja.Simulador().LimparFalhas();
  TRelogio::Avancar(60);
  t.Tela.Achar<QPushButton>("AdvGlowButton1")->click();
  ASSERT_TRUE(t.Tela.EsperarFimAtividade());
  EXPECT_EQ(t.Tela.Achar<QLabel>("lblStatusExport")->text(), "Finalizado !");
  EXPECT_EQ(erros->text(), "");
  EXPECT_EQ(t.Estado(), TEstadoBandeja::Verde);
}

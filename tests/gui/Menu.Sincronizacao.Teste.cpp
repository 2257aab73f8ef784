// Runs started from the window against the platform simulator and a SQLite store: the commands, the
// countdown reaching zero, automatic start, the 30-second guard, one activity at a time, and "&Fechar"
// while a run is under way. The clock is fixed and moved by the tests; nothing waits on a fixed delay.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "Atividade.Vaga.h"
#include "Atualizacao.Monitor.h"
#include "Menu.Bandeja.h"
#include "Menu.Clicavel.h"
#include "Menu.Contagem.h"
#include "Menu.Estilo.h"
#include "Sistema.Formulario.Aguarde.h"
#include "Teste.Assinatura.h"
#include "Teste.Loja.h"
#include "Teste.Tela.h"
#include "Util.Relogio.h"

namespace {
const QString kFormato = QStringLiteral("dd/MM/yyyy hh:mm:ss");
const QDateTime kInicio(QDate(2024, 5, 1), QTime(8, 0, 0));
const char* const kComandosDaRodada[] = {"btnMenuSincronizacaoGeral", "btnMenuLojaToServidor", "btnMenuServidorToLoja",
                                         "btnMenuAtualizacao", "btnMenuSair"};

// The store first, the window second: the window (and its worker) goes before the store it uses.
struct TLojaComJanela {
  TLojaTeste Loja;
  TTelaTeste Tela;

  TLojaComJanela() { TRelogio::Fixar(kInicio); }
  TfrmMenu& Abrir() { return Tela.Abrir(); }
  void Clicar(const char* aBotao) { Tela.Achar<QToolButton>(aBotao)->click(); }
  QLabel* Tempo() { return Tela.Achar<QLabel>("lblTempo"); }
  QColor CorTempo() { return Tempo()->palette().color(QPalette::WindowText); }
  int Validacoes() { return int(Loja.Simulador().Requisicoes("GET", "/api/empresa/validacao").size()); }
  // The platform holds every request to aCaminho for a minute: a run stalls there.
  void Travar(const char* aCaminho) {
    Loja.Simulador().AdicionarFalha(QJsonObject{{"caminho", aCaminho}, {"tipo", "atraso"}, {"atraso_ms", 60000}});
  }
};

// Records each change of a widget's enabled state.
class TVigiaHabilitado : public QObject {
 public:
  explicit TVigiaHabilitado(QWidget* aAlvo) : FAlvo(aAlvo) { aAlvo->installEventFilter(this); }
  QList<bool> Estados;

 protected:
  bool eventFilter(QObject* aObjeto, QEvent* aEvento) override {
    if (aObjeto == FAlvo && aEvento->type() == QEvent::EnabledChange) Estados << FAlvo->isEnabled();
    return false;
  }

 private:
  QWidget* FAlvo;
};
}  // namespace

TEST(SincronizacaoJanela, RecebimentoPreencheOMemoEReativaOsComandos) {
  TLojaComJanela t;
  t.Loja.DoParearDispositivo();
  TfrmMenu& janela = t.Abrir();
  EXPECT_TRUE(t.Tela.Caixas->Caixas().empty());
  TVigiaHabilitado vigia(t.Tela.Achar<QToolButton>("btnMenuSair"));

  t.Clicar("btnMenuServidorToLoja");
  EXPECT_EQ(janela.FDirecaoSincronizacao, tdsOnlineToLoja);
  ASSERT_TRUE(t.Tela.EsperarFimAtividade());

  const QStringList memo = t.Tela.Memo();
  ASSERT_GE(memo.size(), 8);
  EXPECT_EQ(memo[0], "");
  EXPECT_EQ(memo[1], QStringLiteral("[%1] - Validando Empresa Online ...").arg(kInicio.toString(kFormato)));
  EXPECT_EQ(memo[2], "--------------------------");
  EXPECT_TRUE(memo.contains("[UNIDADES] Iniciando ..."));
  EXPECT_TRUE(memo.contains(QString::fromUtf8("[OBSERVAÇÕES] Iniciando ...")));
  EXPECT_TRUE(memo.contains(QString::fromUtf8("Finalização confirmada ...")));
  EXPECT_FALSE(memo.contains("Enviando Dados ..."));
  EXPECT_EQ(memo.last(), QStringLiteral("[%1] - Finalizado ...").arg(kInicio.toString(kFormato)));
  EXPECT_EQ(t.Tela.Achar<QLabel>("lblPorTabela")->text(), "Finalizado !");
  EXPECT_EQ(t.Tela.Achar<QProgressBar>("pbTabela")->value(), 27);  // full at "Finalizado !"
  EXPECT_EQ(t.Tela.Achar<QProgressBar>("pbTabela")->maximum(), 27);

  // Disabled from the validation to the end of the run, then enabled again.
  EXPECT_EQ(vigia.Estados, QList<bool>({false, true}));
  for (const char* comando : kComandosDaRodada) EXPECT_TRUE(t.Tela.Achar<QToolButton>(comando)->isEnabled()) << comando;
  EXPECT_EQ(t.Tempo()->text(), "00:03:00");
  EXPECT_FALSE(janela.Contagem()->IsAtivo());  // automatic synchronization was off and stays off
  EXPECT_EQ(t.Loja.Ler("RECEBIDO_EM"), kInicio.toString(kFormato));
  EXPECT_EQ(t.Loja.Ler("ENVIADO_EM"), "");
  EXPECT_TRUE(t.Tela.Caixas->Caixas().empty());
  EXPECT_GT(t.Loja.ContarLinhas("unidades"), 0);
}

TEST(SincronizacaoJanela, IniciarAutomaticamenteComecaUmaRodadaGeral) {
  TLojaComJanela t;
  t.Loja.DoParearDispositivo();
  t.Loja.Gravar("INICIAR_AUTOMATICAMENTE", "1");
  TfrmMenu& janela = t.Abrir();
  // The run is under way as the window comes up, and the countdown runs purple with the flag on.
  EXPECT_TRUE(janela.IsAtividadeEmAndamento());
  EXPECT_EQ(janela.FDirecaoSincronizacao, tdsAmbos);
  EXPECT_EQ(janela.Contagem()->Tag(), 1);
  EXPECT_EQ(t.CorTempo(), Estilo::ROXO);
  ASSERT_TRUE(t.Tela.EsperarFimAtividade());

  const QStringList memo = t.Tela.Memo();
  EXPECT_TRUE(memo.contains("Enviando Dados ..."));
  EXPECT_TRUE(memo.last().endsWith("] - Finalizado ..."));
  EXPECT_EQ(t.Loja.Ler("ENVIADO_EM"), kInicio.toString(kFormato));
  EXPECT_EQ(t.Loja.Ler("RECEBIDO_EM"), kInicio.toString(kFormato));
  EXPECT_TRUE(janela.Contagem()->IsAtivo());
  EXPECT_EQ(t.Tempo()->text(), "00:03:00");
  EXPECT_EQ(t.Validacoes(), 1);
}

// Interval 1: the countdown shows every second from 00:01:00 down and the run starts on the tick that
// reaches 00:00:00, in the direction of the two boxes; with both cleared the run stops at once and the
// countdown stops in red.
TEST(SincronizacaoJanela, ContagemDeUmMinutoAteARodada) {
  struct Caso {
    const char* Nome;
    const char* Enviar;
    const char* Receber;
    TDirecaoSincronizacao Direcao;
    bool Recebe;
  };
  const std::vector<Caso> casos = {
      {"as duas caixas", "1", "1", tdsAmbos, true},
      {"só receber", "0", "1", tdsOnlineToLoja, true},
      {"nenhuma caixa", "0", "0", tdsNone, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Nome);
    TLojaComJanela t;
    t.Loja.DoParearDispositivo();
    t.Loja.Gravar("INTERVALO_SINCRONIZACAO", "1");
    t.Loja.Gravar("ENVIAR_DADOS", c.Enviar);
    t.Loja.Gravar("RECEBER_DADOS", c.Receber);
    TfrmMenu& janela = t.Abrir();
    EXPECT_EQ(t.Tempo()->text(), "00:01:00");
    QTest::mouseClick(t.Tempo(), Qt::LeftButton);  // automatic synchronization on
    ASSERT_TRUE(janela.Contagem()->IsAtivo());

    for (int restante = 59; restante >= 1; --restante) {
      TRelogio::Avancar(1);
      janela.Contagem()->TimerCronometroTimer();
      ASSERT_EQ(t.Tempo()->text(), TContagem::ToTexto(restante));
      ASSERT_FALSE(janela.IsAtividadeEmAndamento());
    }
    TRelogio::Avancar(1);
    janela.Contagem()->TimerCronometroTimer();
    EXPECT_EQ(t.Tempo()->text(), "00:00:00");
    EXPECT_TRUE(janela.IsAtividadeEmAndamento());
    EXPECT_EQ(janela.FDirecaoSincronizacao, c.Direcao);
    ASSERT_TRUE(t.Tela.EsperarFimAtividade());

    EXPECT_EQ(t.Tempo()->text(), "00:01:00");
    if (c.Direcao == tdsNone) {
      EXPECT_EQ(t.Tela.Memo(),
                QStringList{QString::fromUtf8(
                    "Os parâmetros obrigatórios não foram configurados ! (ENVIAR_DADOS ou RECEBER_DADOS)")});
      EXPECT_FALSE(janela.Contagem()->IsAtivo());
      EXPECT_EQ(janela.Contagem()->Tag(), 0);
      EXPECT_EQ(t.CorTempo(), Estilo::VERMELHO);
      EXPECT_EQ(t.Validacoes(), 0);
    } else {
      EXPECT_TRUE(t.Tela.Memo().last().endsWith("] - Finalizado ..."));
      EXPECT_EQ(t.Tela.Memo().contains("[UNIDADES] Iniciando ..."), c.Recebe);
      EXPECT_TRUE(janela.Contagem()->IsAtivo());
      EXPECT_EQ(t.CorTempo(), Estilo::ROXO);
      EXPECT_EQ(t.Validacoes(), 1);
    }
  }
}

// A validation request that gets no usable answer puts the countdown a minute away, running, and the
// general page says when the next attempt is: the following ticks start nothing until then.
TEST(SincronizacaoJanela, ValidacaoQueFalhaEsperaAntesDeTentarDeNovo) {
  TLojaComJanela t;
  t.Loja.DoParearDispositivo();
  t.Loja.Gravar("INTERVALO_SINCRONIZACAO", "1");
  t.Loja.Simulador().AdicionarFalha(
      QJsonObject{{"caminho", "/api/empresa/validacao"}, {"status", 200}, {"corpo", QJsonObject{}}, {"vezes", 1}});
  TfrmMenu& janela = t.Abrir();
  QTest::mouseClick(t.Tempo(), Qt::LeftButton);
  TRelogio::Avancar(60);
  janela.Contagem()->TimerCronometroTimer();
  ASSERT_TRUE(janela.IsAtividadeEmAndamento());
  ASSERT_TRUE(t.Tela.EsperarFimAtividade());
  EXPECT_EQ(t.Tempo()->text(), "00:01:00");
  EXPECT_TRUE(janela.Contagem()->IsAtivo());
  EXPECT_EQ(janela.ProximaTentativa(), kInicio.addSecs(120));
  EXPECT_TRUE(t.Tela.Achar<QLabel>("lblSaude")->text().endsWith(QString::fromUtf8(" — nova tentativa às 08:02")))
      << t.Tela.Achar<QLabel>("lblSaude")->text().toStdString();
  for (int segundo = 1; segundo < 60; ++segundo) {
    TRelogio::Avancar(1);
    janela.Contagem()->TimerCronometroTimer();
    ASSERT_FALSE(janela.IsAtividadeEmAndamento()) << segundo;
  }
  EXPECT_EQ(t.Validacoes(), 1);
  TRelogio::Avancar(1);
  janela.Contagem()->TimerCronometroTimer();
  ASSERT_TRUE(t.Tela.EsperarFimAtividade());
  EXPECT_EQ(t.Validacoes(), 2);
  EXPECT_FALSE(janela.ProximaTentativa().isValid());
  EXPECT_TRUE(t.Tela.Memo().last().endsWith("] - Finalizado ..."));
  EXPECT_EQ(t.Tempo()->text(), "00:01:00");
}

// The platform refuses the company: automatic synchronization goes off, red, and the tray, the countdown's
// tooltip and the notice say why and how to switch it on; saving a complete configuration switches it on.
TEST(SincronizacaoJanela, RecusaDesligaComAvisoEGravarReligar) {
  TLojaComJanela t;
  t.Loja.DoParearDispositivo();
  t.Loja.Gravar("INTERVALO_SINCRONIZACAO", "1");
  t.Loja.Simulador().AdicionarFalha(QJsonObject{{"caminho", "/api/empresa/validacao"},
                                                {"status", 401},
                                                {"corpo", QJsonObject{{"mensagem", "Empresa bloqueada"}}}});
  TfrmMenu& janela = t.Abrir();
  QTest::mouseClick(t.Tempo(), Qt::LeftButton);
  TRelogio::Avancar(60);
  janela.Contagem()->TimerCronometroTimer();
  ASSERT_TRUE(t.Tela.EsperarFimAtividade());

  EXPECT_FALSE(janela.Contagem()->IsAtivo());
  EXPECT_EQ(janela.Contagem()->Tag(), 0);
  EXPECT_EQ(janela.MotivoDesligado(), "Empresa bloqueada");
  EXPECT_EQ(janela.Bandeja()->Estado(), TEstadoBandeja::Vermelho);
  const QString linha = QString::fromUtf8("Sincronização automática desligada: Empresa bloqueada");
  EXPECT_EQ(t.Tela.Achar<QLabel>("lblSaude")->text(), linha);
  EXPECT_TRUE(janela.Bandeja()->trycn()->toolTip().endsWith(linha))
      << janela.Bandeja()->trycn()->toolTip().toStdString();
  EXPECT_TRUE(t.Tempo()->toolTip().contains(QString::fromUtf8("clique aqui para ligá-la")))
      << t.Tempo()->toolTip().toStdString();
  EXPECT_TRUE(t.Tela.Achar<QLabel>("lblAviso")
                  ->text()
                  .contains(QString::fromUtf8("A sincronização automática foi desligada (Empresa bloqueada)")));

  t.Clicar("btnMenuConfiguracao");
  t.Tela.Achar<TRotuloClicavel>("lblGravarConfig")->Clicado();
  EXPECT_TRUE(janela.Contagem()->IsAtivo());
  EXPECT_EQ(janela.Contagem()->Tag(), 1);
  EXPECT_EQ(t.Tempo()->text(), "00:01:00");
  EXPECT_TRUE(janela.MotivoDesligado().isEmpty());
  // Still red until a run gets through (the last one failed), but no longer "desligada".
  EXPECT_FALSE(t.Tela.Achar<QLabel>("lblSaude")->text().contains(QString::fromUtf8("desligada")));
  EXPECT_FALSE(t.Tela.Achar<QLabel>("lblAviso")->text().contains(QString::fromUtf8("desligada")));
}

TEST(SincronizacaoJanela, ContagemDeUmaHoraEClickQueParaERetoma) {
  TLojaComJanela t;
  t.Loja.Gravar("INTERVALO_SINCRONIZACAO", "60");
  TfrmMenu& janela = t.Abrir();
  EXPECT_EQ(t.Tempo()->text(), "01:00:00");
  QTest::mouseClick(t.Tempo(), Qt::LeftButton);
  TRelogio::Avancar(1);
  janela.Contagem()->TimerCronometroTimer();
  EXPECT_EQ(t.Tempo()->text(), "00:59:59");
  // A late tick counts every second that passed, not one.
  TRelogio::Avancar(3);
  janela.Contagem()->TimerCronometroTimer();
  EXPECT_EQ(t.Tempo()->text(), "00:59:56");
  QTest::mouseClick(t.Tempo(), Qt::LeftButton);  // off: stops where it stood, red
  EXPECT_FALSE(janela.Contagem()->IsAtivo());
  EXPECT_EQ(t.CorTempo(), Estilo::VERMELHO);
  TRelogio::Avancar(100);
  QTest::mouseClick(t.Tempo(), Qt::LeftButton);  // on again: resumes from the value shown
  TRelogio::Avancar(1);
  janela.Contagem()->TimerCronometroTimer();
  EXPECT_EQ(t.Tempo()->text(), "00:59:55");
  EXPECT_EQ(t.CorTempo(), Estilo::ROXO);
}

// The 30-second guard of the manual commands with AMBIENTE "P" (case-sensitive): the second command
// within 30 seconds of the stamp shows its warning and starts nothing.
TEST(SincronizacaoJanela, GuardaDeTrintaSegundos) {
  const QString avisoRecebimento =
      QString::fromUtf8("** ATENÇÃO **\r\n\r\nAguarde 30 segundos para o próximo RECEBIMENTO.");
  const QString avisoEnvio = QString::fromUtf8("** ATENÇÃO **\r\n\r\nAguarde 30 segundos para o próximo ENVIO.");
  struct Caso {
    const char* Nome;
    const char* Ambiente;
    int Segundos;
    const char* Segundo;
    QString Aviso;  // empty: allowed
  };
  const std::vector<Caso> casos = {
      {"P, 10 s, de novo", "P", 10, "btnMenuServidorToLoja", avisoRecebimento},
      {"P, 30 s, de novo", "P", 30, "btnMenuServidorToLoja", avisoRecebimento},
      {"P, 31 s, de novo", "P", 31, "btnMenuServidorToLoja", QString()},
      {"p, 10 s, de novo", "p", 10, "btnMenuServidorToLoja", QString()},
      {"P, 10 s, geral", "P", 10, "btnMenuSincronizacaoGeral", avisoEnvio},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Nome);
    TLojaComJanela t;
    t.Loja.DoParearDispositivo();
    t.Loja.Gravar("AMBIENTE", c.Ambiente);
    t.Loja.Gravar("URL_PRODUCAO", t.Loja.Simulador().UrlApi());
    t.Abrir();
    t.Clicar("btnMenuServidorToLoja");
    ASSERT_TRUE(t.Tela.EsperarFimAtividade());
    const int validacoes = t.Validacoes();
    t.Tela.Caixas->Limpar();

    TRelogio::Avancar(c.Segundos);
    const QString agora = TRelogio::Agora().toString(kFormato);
    t.Clicar(c.Segundo);
    ASSERT_TRUE(t.Tela.EsperarFimAtividade());
    if (c.Aviso.isEmpty()) {
      EXPECT_TRUE(t.Tela.Caixas->Mensagens("AVISO").isEmpty());
      EXPECT_EQ(t.Loja.Ler("RECEBIDO_EM"), agora);
      EXPECT_EQ(t.Validacoes(), validacoes + 1);
    } else {
      EXPECT_EQ(t.Tela.Caixas->Mensagens("AVISO"), QStringList{c.Aviso});
      EXPECT_EQ(t.Loja.Ler("RECEBIDO_EM"), kInicio.toString(kFormato));
      EXPECT_EQ(t.Validacoes(), validacoes);
    }
  }
}

// " Atualizar Monitor" from the window: answered No nothing changes; with no update offered (404) the
// wait window comes and goes, nothing is shown, and the countdown runs again as it did before.
TEST(SincronizacaoJanela, AtualizarMonitorRecusadoOuSemAtualizacao) {
  struct Caso {
    const char* Nome;
    bool Resposta;
    bool ContagemCorre;
  };
  for (const Caso& c : {Caso{"não", false, true}, Caso{"sim, 404", true, true}}) {
    SCOPED_TRACE(c.Nome);
    TLojaComJanela t;
    t.Loja.Gravar("URL_ATUALIZACAO", t.Loja.Simulador().UrlAtualizacao());
    // A build that can update itself: the publisher's key compiled in.
    TAtualizacaoMonitor::DoDefinirChavesCompiladas({TChaveTeste::Gerar().PublicaBase64()}, false);
    struct TRestaurar {
      ~TRestaurar() { TAtualizacaoMonitor::DoRestaurarChavesCompiladas(); }
    } restaurar;
    TfrmMenu& janela = t.Abrir();
    QTest::mouseClick(t.Tempo(), Qt::LeftButton);  // the countdown runs
    t.Tela.Caixas->Limpar();
    t.Tela.Caixas->Resposta = c.Resposta;
    QSignalSpy fim(&janela, &TfrmMenu::EncerramentoSolicitado);
    t.Clicar("btnMenuAtualizacao");
    EXPECT_EQ(t.Tela.Caixas->Mensagens("CONFIRMACAO"), QStringList{"Deseja atualizar seu Monitor ?"});
    EXPECT_EQ(t.Tela.Caixas->Caixas().size(), 1u);
    EXPECT_EQ(janela.Contagem()->IsAtivo(), c.ContagemCorre);
    EXPECT_EQ(t.CorTempo(), c.ContagemCorre ? Estilo::ROXO : Estilo::VERMELHO);
    EXPECT_FALSE(TfrmAguarde::frmAguarde()->isVisible());
    EXPECT_EQ(t.Loja.Simulador().Diario().size(), c.Resposta ? 1 : 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(fim.count(), 0);
  }
}

// While a run is under way (held by a platform that does not answer), a manual command and the
// migration's send start nothing and the status bar says so; the run's stamp stays as it was.
TEST(SincronizacaoJanela, ComandoDuranteUmaRodadaNaoIniciaNada) {
  TLojaComJanela t;
  t.Loja.DoParearDispositivo();
  t.Travar("/api/empresa/validacao");
  TfrmMenu& janela = t.Abrir();
  int envios = 0;
  janela.DoSetEnvioMigracao([&envios](auto, auto, const QStringList&) {
    ++envios;
    return TResultadoMigracao{};
  });

  t.Clicar("btnMenuServidorToLoja");
  ASSERT_TRUE(EsperarAte([&] { return t.Tela.Memo().size() >= 2; }));  // validating: commands still enabled
  TRelogio::Avancar(60);
  t.Clicar("btnMenuLojaToServidor");
  EXPECT_TRUE(t.Tela.StatusBarra().contains(QString::fromUtf8("já está em andamento")))
      << t.Tela.StatusBarra().toStdString();
  EXPECT_EQ(t.Loja.Ler("ENVIADO_EM"), "");
  EXPECT_EQ(janela.FDirecaoSincronizacao, tdsOnlineToLoja);

  janela.statusBar()->clearMessage();
  t.Clicar("btnMenuMigracao");
  t.Tela.Achar<QPushButton>("AdvGlowButton1")->click();
  EXPECT_TRUE(t.Tela.StatusBarra().contains(QString::fromUtf8("já está em andamento")));

  EXPECT_TRUE(TVagaAtividade::DoCancelarEmAndamento());
  ASSERT_TRUE(t.Tela.EsperarFimAtividade());
  EXPECT_EQ(envios, 0);
  EXPECT_EQ(t.Loja.Ler("ENVIADO_EM"), "");
  EXPECT_TRUE(t.Tela.Caixas->Mensagens("AVISO").isEmpty());
}

// "&Fechar" answered Yes while a run waits on the platform in the middle of its receive: the run is
// cancelled (the request in flight aborted), ends cleanly with nothing confirmed, and only then may
// the program end, within 2 s, the wait window showing meanwhile. (The process itself ending is
// Monitor.Encerramento.Teste.cpp's.)
TEST(SincronizacaoJanela, FecharDuranteUmaRodadaCancelaEEsperaOFim) {
  TLojaComJanela t;
  t.Loja.DoParearDispositivo();
  t.Travar("/api/unidades");
  TfrmMenu& janela = t.Abrir();
  QSignalSpy fim(&janela, &TfrmMenu::EncerramentoSolicitado);
  bool aguardeVisivel = false;
  QTimer observador;
  QObject::connect(&observador, &QTimer::timeout, [&] { aguardeVisivel |= TfrmAguarde::frmAguarde()->isVisible(); });
  observador.start(10);
  t.Clicar("btnMenuServidorToLoja");
  ASSERT_TRUE(EsperarAte([&] { return t.Tela.Memo().contains("[UNIDADES] Iniciando ..."); }));
  EXPECT_FALSE(t.Tela.Achar<QToolButton>("btnMenuSair")->isEnabled());  // "Encerrar Monitor" is off during a run

  bool emAndamentoAoPerguntar = false;
  t.Tela.Caixas->AoConfirmar = [&] {
    emAndamentoAoPerguntar = janela.IsAtividadeEmAndamento();
    return true;
  };
  QElapsedTimer relogio;
  relogio.start();
  janela.Bandeja()->F1()->trigger();
  // The window does not wait in a loop of its own: the end comes from the event loop once the run stopped.
  EXPECT_TRUE(janela.IsEncerrando());
  EXPECT_TRUE(EsperarAte([&] { return fim.count() == 1; }, 10000));
  const qint64 decorrido = relogio.elapsed();
  EXPECT_TRUE(emAndamentoAoPerguntar);
  EXPECT_EQ(t.Tela.Caixas->Mensagens("CONFIRMACAO"),
            QStringList{QString::fromUtf8("Uma sincronização está em andamento. Encerrar mesmo assim?")});
  EXPECT_EQ(fim.count(), 1);
  EXPECT_LT(decorrido, 2000);
  EXPECT_FALSE(janela.IsAtividadeEmAndamento());
  EXPECT_TRUE(aguardeVisivel);
  EXPECT_FALSE(TfrmAguarde::frmAguarde()->isVisible());
  EXPECT_TRUE(t.Tela.Memo().last().endsWith(QString::fromUtf8("] - Sincronização interrompida ...")))
      << t.Tela.Memo().last().toStdString();
  // Nothing was confirmed, the load was not reported finished, the folder's lock is gone.
  for (const auto& v : t.Loja.Simulador().Diario()) {
    const QString caminho = v.toObject().value("caminho").toString();
    EXPECT_FALSE(caminho.endsWith("-confirmation") || caminho.endsWith("/carga/alterar-status"))
        << caminho.toStdString();
  }
  EXPECT_FALSE(QFile::exists(t.Loja.Ambiente().Caminho(".zelpo-sync.lock")));
}

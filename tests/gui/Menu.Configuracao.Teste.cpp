// The settings page against Config.ini: the start without a file, the limits of the fields, the round
// trip, the failing key that stops loading and storing, and what the page does to the countdown.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <vector>

#include "Menu.Clicavel.h"
#include "Menu.Contagem.h"
#include "Menu.Estilo.h"
#include "Menu.Geral.h"
#include "Teste.Ambiente.h"
#include "Teste.Tela.h"
#include "Util.Criptografia.h"
#include "Util.Ini.h"
#include "Util.Relogio.h"

namespace {
// A missing key comes back as "<ausente>", so a test can tell a key that was never written from
// one stored empty. CamposDoProxy relies on this when it expects "" for IDENTIFICACAO.
QString Ler(const QString& aChave) {
  return TUtilIni::doLeString(QStringLiteral("ZELPO_ONLINE"), aChave, QStringLiteral("<ausente>"));
}
// Writes straight to the settings, past the window and its checks. Tests use it to plant values
// before a window opens, including ones the fields would refuse.
void Gravar(const QString& aChave, const QString& aValor) {
  TUtilIni::doGravaString(QStringLiteral("ZELPO_ONLINE"), aChave, aValor);
}
// The colour is read from the label's own palette, which is where the tests see whether the
// countdown is shown as running (ROXO) or stopped (VERMELHO).
QColor CorTempo(TTelaTeste& aTela) {
  return aTela.Achar<QLabel>("lblTempo")->palette().color(QPalette::WindowText);
}
}  // namespace

TEST(Configuracao, SemConfigIniOsPadroesEAContagemParadaEmVermelho) {
  // Declared before the window, so C++ destroys the window first, while the test environment still
  // exists. The other tests keep the same order.
  TAmbienteTeste ambiente;
  TTelaTeste tela;
  TfrmMenu& janela = tela.Abrir();
  EXPECT_TRUE(tela.Achar<QCheckBox>("ckbEnviarDados")->isChecked());
  EXPECT_TRUE(tela.Achar<QCheckBox>("ckbReceberDados")->isChecked());
  EXPECT_FALSE(tela.Achar<QCheckBox>("ckbIniciarAutomatico")->isChecked());
  EXPECT_EQ(tela.Achar<QSpinBox>("edtIntervalo")->value(), 3);
  EXPECT_EQ(tela.Achar<QSpinBox>("edtQtdeLote")->value(), 100);
  EXPECT_EQ(tela.Achar<QLineEdit>("edtToken")->text(), "");
  EXPECT_EQ(tela.Achar<QLineEdit>("edtIdentificacao")->text(), "");
  // The label is the interval in minutes written as a clock: the default of 3 gives 00:03:00, and
  // 60 gives 01:00:00 in GravarELerDeVolta.
  EXPECT_EQ(tela.Achar<QLabel>("lblTempo")->text(), "00:03:00");
  EXPECT_EQ(CorTempo(tela), Estilo::VERMELHO);
  EXPECT_FALSE(janela.Contagem()->IsAtivo());
  // Tag goes with the countdown's state: 0 while it is stopped, 1 while it runs.
  EXPECT_EQ(janela.Contagem()->Tag(), 0);
  EXPECT_FALSE(janela.IsAtividadeEmAndamento());
  // Nothing was written by the start.
  EXPECT_FALSE(QFile::exists(ambiente.Caminho("Config.ini")) && Ler("ENVIAR_DADOS") != "<ausente>");
}

TEST(Configuracao, LimitesDosCampos) {
  TAmbienteTeste ambiente;
  TTelaTeste tela;
  tela.Abrir();
  // One attempt on a numeric field: the value put in and the value the field must hold afterwards.
  struct Caso {
    const char* Campo;
    int Digitado;
    int Fica;
  };
  // Each limit is tried on the edge and one step beyond it: an interval of 60 stays and 61 falls
  // back to 60, a batch of 500 stays and 501 falls back to 500. Zero rises to 1 in both fields.
  const std::vector<Caso> casos = {
      {"edtIntervalo", 0, 1}, {"edtIntervalo", 1, 1},    {"edtIntervalo", 60, 60},  {"edtIntervalo", 61, 60},
      {"edtQtdeLote", 0, 1},  {"edtQtdeLote", 500, 500}, {"edtQtdeLote", 501, 500}, {"edtQtdeLote", 250, 250},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.Campo).arg(c.Digitado).toStdString());
    auto* campo = tela.Achar<QSpinBox>(c.Campo);
    // QSpinBox::setValue moves a value outside the range to the nearest limit instead of rejecting
    // it, so 0 becomes 1 rather than leaving the previous value.
    campo->setValue(c.Digitado);
    EXPECT_EQ(campo->value(), c.Fica);
  }
  for (const char* nome : {"edtToken", "edtIdentificacao"}) {
    auto* campo = tela.Achar<QLineEdit>(nome);
    // Emptied first, so that all the room in the field is free for the 26 letters typed. Only the
    // first 20, A to T, may stay.
    campo->clear();
    QTest::keyClicks(campo, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    EXPECT_EQ(campo->text(), "ABCDEFGHIJKLMNOPQRST") << nome;
  }
  auto* token = tela.Achar<QLineEdit>("edtToken");
  EXPECT_EQ(token->echoMode(), QLineEdit::Password);
  // displayText is what the field paints, while text still returns the letters. The 20 stars stand
  // one for each character kept above.
  EXPECT_EQ(token->displayText(), QString(20, QLatin1Char('*')));
}

TEST(Configuracao, GravarELerDeVolta) {
  TAmbienteTeste ambiente;
  // These two keys are planted before the window opens and have to come out of the save with the
  // same values.
  Gravar("AMBIENTE", "B");
  Gravar("ENVIADO_EM", "01/02/2024 10:00:00");
  TTelaTeste tela;
  tela.Abrir();
  tela.Achar<QCheckBox>("ckbEnviarDados")->setChecked(false);
  tela.Achar<QCheckBox>("ckbReceberDados")->setChecked(true);
  tela.Achar<QCheckBox>("ckbIniciarAutomatico")->setChecked(true);
  tela.Achar<QSpinBox>("edtIntervalo")->setValue(60);
  tela.Achar<QSpinBox>("edtQtdeLote")->setValue(500);
  // Both texts carry outer spaces on purpose. The token must keep them, since they are part of the
  // secret, while the identification is stored trimmed as LOJA-7.
  tela.Achar<QLineEdit>("edtToken")->setText("  HASH 42 ");
  tela.Achar<QLineEdit>("edtIdentificacao")->setText("  LOJA-7  ");
  tela.Achar<QToolButton>("btnMenuConfiguracao")->click();
  // The save command is a label, which has no click() as a button has, so a real mouse click is
  // sent to it.
  QTest::mouseClick(tela.Achar<QLabel>("lblGravarConfig"), Qt::LeftButton);

  EXPECT_EQ(Ler("ENVIAR_DADOS"), "0");
  EXPECT_EQ(Ler("RECEBER_DADOS"), "1");
  EXPECT_EQ(Ler("INICIAR_AUTOMATICAMENTE"), "1");
  EXPECT_EQ(Ler("INTERVALO_SINCRONIZACAO"), "60");
  EXPECT_EQ(Ler("QTDE_LOTE"), "500");
  EXPECT_NE(Ler("HASH"), "  HASH 42 ");                                        // stored encrypted ...
  EXPECT_EQ(TUtilCriptografia::doDescriptografar(Ler("HASH")), "  HASH 42 ");  // ... exactly as typed
  EXPECT_EQ(Ler("IDENTIFICACAO"), "LOJA-7");
  EXPECT_EQ(Ler("AMBIENTE"), "B");
  EXPECT_EQ(Ler("ENVIADO_EM"), "01/02/2024 10:00:00");
  // This key was not planted, so the save must not create it either.
  EXPECT_EQ(Ler("RECEBIDO_EM"), "<ausente>");
  // A successful save also leaves the settings page and shows the general one.
  EXPECT_EQ(tela.Janela().pcPrincipal->currentWidget(), tela.Janela().tsAbaGeral);

  // A second window reads back what the first stored (a hand-edited interval beyond the limit too).
  tela.Fechar();
  TTelaTeste outra;
  outra.Abrir();
  // This box is ticked when there is no file, so finding it unticked proves the value came from
  // what the first window stored.
  EXPECT_FALSE(outra.Achar<QCheckBox>("ckbEnviarDados")->isChecked());
  EXPECT_TRUE(outra.Achar<QCheckBox>("ckbReceberDados")->isChecked());
  EXPECT_EQ(outra.Achar<QSpinBox>("edtIntervalo")->value(), 60);
  EXPECT_EQ(outra.Achar<QSpinBox>("edtQtdeLote")->value(), 500);
  EXPECT_EQ(outra.Achar<QLineEdit>("edtToken")->text(), "  HASH 42 ");
  EXPECT_EQ(outra.Achar<QLineEdit>("edtIdentificacao")->text(), "LOJA-7");
  EXPECT_EQ(outra.Achar<QLabel>("lblTempo")->text(), "01:00:00");
  outra.Fechar();

  // Written directly because the fields cannot produce such values. On loading they are brought to
  // the nearest limit: 90 minutes becomes 60 and a batch of 0 becomes 1.
  Gravar("INTERVALO_SINCRONIZACAO", "90");
  Gravar("QTDE_LOTE", "0");
  TTelaTeste terceira;
  terceira.Abrir();
  EXPECT_EQ(terceira.Achar<QSpinBox>("edtIntervalo")->value(), 60);
  EXPECT_EQ(terceira.Achar<QSpinBox>("edtQtdeLote")->value(), 1);
}

// A save writes everything or nothing. A first start without any key creates the key file (owner-only)
// and says where; a wrong key, or a platform address that would carry the token in clear to another
// computer, stores nothing at all, and the box says why.
TEST(Configuracao, GravarTudoOuNadaECriaAChaveNoPrimeiroInicio) {
  // One save attempt. Grava is both the result expected from DoGravaConfig and the choice between
  // checking that everything was written and that nothing was.
  struct TCaso {
    const char* Nome;
    const char* Chave;     // MONITORZELPO_CHAVE; nullptr: neither the variable nor the file
    const char* Endereco;  // typed into the platform's address
    bool Grava;
  };
  // Each refused row differs from the first in one thing only, the key in the second and http
  // instead of https in the third, so the refusal can have no other cause.
  const std::vector<TCaso> casos{{"primeiro-inicio", nullptr, "https://plataforma.exemplo/api", true},
                                 {"chave-errada", "CURTA", "https://plataforma.exemplo/api", false},
                                 {"http-para-outra-maquina", nullptr, "http://plataforma.exemplo/api", false}};
  for (const TCaso& caso : casos) {
    TAmbienteTeste ambiente;
    // An earlier value makes a partial save visible: afterwards the key must read NOVA when the
    // save is accepted and ANTERIOR when it is refused.
    Gravar("IDENTIFICACAO", "ANTERIOR");
    TTelaTeste tela;
    tela.Abrir();
    // Forgets the boxes shown while opening, so the counts below cover the save alone.
    tela.Caixas->Limpar();
    // The variable belongs to the whole process, so each case either sets or removes it. Otherwise
    // the short key of the second row could still be there for the third.
    if (caso.Chave)
      qputenv("MONITORZELPO_CHAVE", caso.Chave);
    else
      qunsetenv("MONITORZELPO_CHAVE");
    tela.Achar<QCheckBox>("ckbEnviarDados")->setChecked(false);
    tela.Achar<QLineEdit>("edtToken")->setText("NOVOHASH");
    tela.Achar<QLineEdit>("edtIdentificacao")->setText("NOVA");
    auto* banco = tela.Achar<QLineEdit>("edtBanco");
    banco->setText("loja.db");
    // setText does not emit textEdited, which Qt keeps for changes made by the user. It is emitted
    // by hand so that the window takes the database name as typed.
    emit banco->textEdited(banco->text());
    tela.Achar<QLineEdit>("edtUrlPlataforma")->setText(QString::fromLatin1(caso.Endereco));
    const bool gravou = tela.Janela().DoGravaConfig();
    EXPECT_EQ(gravou, caso.Grava) << caso.Nome;
    const QString arquivoChave = ambiente.Caminho("MonitorZELPO.chave");
    if (caso.Grava) {
      EXPECT_EQ(Ler("ENVIAR_DADOS"), "0") << caso.Nome;
      EXPECT_EQ(TUtilCriptografia::doDescriptografar(Ler("HASH")), "NOVOHASH") << caso.Nome;
      EXPECT_EQ(Ler("IDENTIFICACAO"), "NOVA") << caso.Nome;
      EXPECT_EQ(Ler("URL_PRODUCAO"), QString::fromLatin1(caso.Endereco)) << caso.Nome;
      EXPECT_EQ(TUtilIni::doLeString("CONEXAO", "BANCO", ""), "loja.db") << caso.Nome;
      // Qt reports permissions in four groups: owner, current user, group and others. The mask
      // 0x7077 drops the current user's bits (0x0700), which repeat the owner's when the test owns
      // the file. What remains must be 0x6000, read and write for the owner, with nothing for
      // group or others.
      EXPECT_EQ(QFile::permissions(arquivoChave) & 0x7077u, QFile::ReadOwner | QFile::WriteOwner) << caso.Nome;
      const QStringList informacoes = tela.Caixas->Mensagens("INFORMACAO");
      ASSERT_EQ(informacoes.size(), 1) << caso.Nome;
      EXPECT_TRUE(informacoes[0].contains(QDir::toNativeSeparators(arquivoChave))) << informacoes[0].toStdString();
      EXPECT_TRUE(tela.Caixas->Mensagens("ERRO").isEmpty()) << tela.Caixas->Mensagens("ERRO").join('|').toStdString();
    } else {
      // None of these keys existed before the save, so a refused one must leave them absent, not
      // merely empty.
      for (const char* chave : {"ENVIAR_DADOS", "HASH", "URL_PRODUCAO", "AMBIENTE"})
        EXPECT_EQ(Ler(chave), "<ausente>") << caso.Nome << " " << chave;
      EXPECT_EQ(Ler("IDENTIFICACAO"), "ANTERIOR") << caso.Nome;
      // BANCO lives in another section, CONEXAO, so the rule of all or nothing is checked across
      // sections.
      EXPECT_EQ(TUtilIni::doLeString("CONEXAO", "BANCO", "<ausente>"), "<ausente>") << caso.Nome;
      EXPECT_EQ(tela.Caixas->Mensagens("ERRO").size(), 1) << caso.Nome;
    }
  }
}

// A stored hash that does not decrypt: the keys before it are shown, the identification keeps what the
// field held.
TEST(Configuracao, LerParaNaChaveQueFalha) {
  TAmbienteTeste ambiente;
  // 9 differs from the default of 3, so seeing it in the field shows that this key was loaded
  // before the hash failed.
  Gravar("INTERVALO_SINCRONIZACAO", "9");
  Gravar("HASH", "ZZ-nao-e-hexadecimal");
  Gravar("IDENTIFICACAO", "LOJA");
  TTelaTeste tela;
  tela.Abrir();
  EXPECT_EQ(tela.Achar<QSpinBox>("edtIntervalo")->value(), 9);
  EXPECT_EQ(tela.Achar<QLineEdit>("edtToken")->text(), "");
  // LOJA is in the file, but loading stopped at HASH before reaching it, so the field is still
  // empty as the window created it.
  EXPECT_EQ(tela.Achar<QLineEdit>("edtIdentificacao")->text(), "");
  const QStringList erros = tela.Caixas->Mensagens("ERRO");
  // ASSERT rather than EXPECT, because the next line reads the first message and an empty list
  // would have none.
  ASSERT_GE(erros.size(), 1);
  EXPECT_TRUE(erros[0].startsWith("ERRO: ")) << erros[0].toStdString();
}

// Opening the settings (or migration) page stops the countdown and the run commands; "VOLTAR" resumes
// it only when it was running, "GRAVAR CONFIGURAÇÕES" likewise.
TEST(Configuracao, PaginaParaAContagemEVoltarRetomaSoSeCorria) {
  // Corria says whether the countdown is running before the page opens. Pagina is the button that
  // opens the page and Voltar the label that leaves it, by going back or by saving.
  struct Caso {
    const char* Nome;
    bool Corria;
    const char* Pagina;
    const char* Voltar;
  };
  const std::vector<Caso> casos = {
      {"configurações, corria, VOLTAR", true, "btnMenuConfiguracao", "imgVoltar"},
      {"configurações, parada, VOLTAR", false, "btnMenuConfiguracao", "imgVoltar"},
      {"configurações, corria, GRAVAR", true, "btnMenuConfiguracao", "lblGravarConfig"},
      {"migração, corria, VOLTAR", true, "btnMenuMigracao", "sImage6"},
      {"migração, parada, VOLTAR", false, "btnMenuMigracao", "sImage6"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Nome);
    TAmbienteTeste ambiente;
    TRelogio::Fixar(QDateTime(QDate(2024, 5, 1), QTime(8, 0, 0)));
    TTelaTeste tela;
    TfrmMenu& janela = tela.Abrir();
    // A window opened without a file starts with the countdown stopped, so one click on the time
    // sets it running.
    if (c.Corria) QTest::mouseClick(tela.Achar<QLabel>("lblTempo"), Qt::LeftButton);
    TRelogio::Avancar(5);
    // The tick is called by hand after moving the fixed clock, so nothing waits. Five seconds off
    // 00:03:00 give 00:02:55 when it runs, and the same tick changes nothing when it is stopped.
    janela.Contagem()->TimerCronometroTimer();
    const QString antes = tela.Achar<QLabel>("lblTempo")->text();
    EXPECT_EQ(antes, c.Corria ? "00:02:55" : "00:03:00");

    tela.Achar<QToolButton>(c.Pagina)->click();
    EXPECT_FALSE(janela.Contagem()->IsAtivo());
    EXPECT_EQ(janela.Contagem()->Tag(), 0);
    EXPECT_EQ(CorTempo(tela), Estilo::VERMELHO);
    // FStateTimer keeps what the countdown was doing before the page stopped it. Contagem itself
    // reads as stopped in both cases by now, so it can no longer tell them apart.
    EXPECT_EQ(janela.FStateTimer, c.Corria);
    for (const char* comando : {"btnMenuSincronizacaoGeral", "btnMenuLojaToServidor", "btnMenuServidorToLoja"})
      EXPECT_FALSE(tela.Achar<QToolButton>(comando)->isEnabled()) << comando;

    TRelogio::Avancar(20);  // time spent on the page does not count
    QTest::mouseClick(tela.Achar<QLabel>(c.Voltar), Qt::LeftButton);
    EXPECT_EQ(janela.pcPrincipal->currentWidget(), janela.tsAbaGeral);
    EXPECT_EQ(janela.Contagem()->IsAtivo(), c.Corria);
    EXPECT_EQ(janela.Contagem()->Tag(), c.Corria ? 1 : 0);
    EXPECT_EQ(CorTempo(tela), c.Corria ? Estilo::ROXO : Estilo::VERMELHO);
    for (const char* comando : {"btnMenuSincronizacaoGeral", "btnMenuLojaToServidor", "btnMenuServidorToLoja"})
      EXPECT_TRUE(tela.Achar<QToolButton>(comando)->isEnabled()) << comando;
    TRelogio::Avancar(1);
    janela.Contagem()->TimerCronometroTimer();
    // The 20 seconds on the page are left out: 00:02:55 less the one second after returning gives
    // 00:02:54, where counting them would give 00:02:34. A stopped countdown still shows its
    // earlier text.
    EXPECT_EQ(tela.Achar<QLabel>("lblTempo")->text(), c.Corria ? "00:02:54" : antes);
  }
}

// The proxy fields: the password stored encrypted and shown masked; a proxy that is not host:porta,
// DIRETO or empty is refused before anything is written.
TEST(Configuracao, CamposDoProxy) {
  TAmbienteTeste ambiente;
  TTelaTeste tela;
  tela.Abrir();
  EXPECT_EQ(tela.Achar<QLineEdit>("edtProxySenha")->echoMode(), QLineEdit::Password);
  // The outer spaces are trimmed before the value is checked and stored, so this is accepted as
  // host:porta.
  tela.Achar<QLineEdit>("edtProxy")->setText(" proxy.loja:3128 ");
  tela.Achar<QLineEdit>("edtProxyUsuario")->setText("joao");
  tela.Achar<QLineEdit>("edtProxySenha")->setText("SenhaDoProxy42");
  tela.Janela().DoGravaConfig();
  EXPECT_EQ(Ler("PROXY"), "proxy.loja:3128");
  EXPECT_EQ(Ler("PROXY_USUARIO"), "joao");
  EXPECT_NE(Ler("PROXY_SENHA"), "SenhaDoProxy42");
  EXPECT_EQ(TUtilCriptografia::doDescriptografar(Ler("PROXY_SENHA")), "SenhaDoProxy42");
  tela.Fechar();

  TTelaTeste outra;
  outra.Abrir();
  EXPECT_EQ(outra.Achar<QLineEdit>("edtProxy")->text(), "proxy.loja:3128");
  EXPECT_EQ(outra.Achar<QLineEdit>("edtProxySenha")->text(), "SenhaDoProxy42");
  outra.Caixas->Limpar();
  // A host without a port is refused. The identification changed next is valid by itself, and is
  // there to show that the refusal holds back the other fields too.
  outra.Achar<QLineEdit>("edtProxy")->setText("proxy.loja");
  outra.Achar<QLineEdit>("edtIdentificacao")->setText("NOVA");
  outra.Janela().DoGravaConfig();
  EXPECT_EQ(Ler("PROXY"), "proxy.loja:3128");
  EXPECT_EQ(Ler("IDENTIFICACAO"), "");  // as the first window stored it: nothing was written
  const QStringList erros = outra.Caixas->Mensagens("ERRO");
  ASSERT_EQ(erros.size(), 1);
  // The message has to name the setting at fault, so the user knows which field to correct.
  EXPECT_TRUE(erros[0].contains("PROXY")) << erros[0].toStdString();
}

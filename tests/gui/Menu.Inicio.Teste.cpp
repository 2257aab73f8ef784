// A first start that guides: without Config.ini (or without [CONEXAO]) the general page says what is
// missing and where, no raw database error comes up, and the settings page's "Banco de dados da loja"
// stores the connection (the password encrypted) and tries it; the countdown explains itself; Qt's own
// buttons speak Portuguese.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include "Conexao.Interfaces.h"
#include "Menu.Banco.h"
#include "Menu.Contagem.h"
#include "Menu.Traducao.h"
#include "Teste.Ambiente.h"
#include "Teste.Loja.h"
#include "Teste.Tela.h"
#include "Util.Criptografia.h"
#include "Util.Ini.h"
#include "Util.System.h"

namespace {
void Digitar(QLineEdit* aCampo, const QString& aTexto) {
  aCampo->selectAll();
  QTest::keyClick(aCampo, Qt::Key_Delete);
  QTest::keyClicks(aCampo, aTexto);
}

void Clicar(QWidget* aRotulo) {
  QTest::mouseClick(aRotulo, Qt::LeftButton);
}
}  // namespace

TEST(Inicio, SemConfigIniAPaginaGeralDizOQueFaltaEOnde) {
  TAmbienteTeste ambiente;
  TTelaTeste tela;
  tela.Abrir();
  EXPECT_TRUE(tela.Caixas->Caixas().empty()) << tela.Caixas->Mensagens("ERRO").join('|').toStdString();
  auto* aviso = tela.Achar<QLabel>("lblAviso");
  ASSERT_NE(aviso, nullptr);
  EXPECT_TRUE(aviso->isVisible());
  EXPECT_TRUE(aviso->text().contains(QString::fromUtf8("Nenhum Config.ini em ") + ambiente.Caminho("Config.ini")))
      << aviso->text().toStdString();
  EXPECT_TRUE(aviso->text().contains("Banco de dados da loja")) << aviso->text().toStdString();
  EXPECT_TRUE(aviso->text().contains("(HASH)")) << aviso->text().toStdString();
  // "Iniciar Automaticamente" is off by default: the page says so and how to switch it on.
  EXPECT_TRUE(aviso->text().contains(QString::fromUtf8(
      "A sincronização automática está desligada: clique no contador para ligá-la, ou marque \"Iniciar "
      "Automaticamente\" em \" Configurações\".")))
      << aviso->text().toStdString();
  EXPECT_FALSE(QFileInfo::exists(ambiente.Caminho("Config.ini")));
}

TEST(Inicio, SemSecaoConexaoONomeiaEComConexaoNaoAvisa) {
  {
    TAmbienteTeste ambiente;
    TUtilIni::doGravaString("ZELPO_ONLINE", "INTERVALO_SINCRONIZACAO", "5");
    TTelaTeste tela;
    tela.Abrir();
    EXPECT_TRUE(tela.Caixas->Caixas().empty());
    EXPECT_TRUE(tela.Achar<QLabel>("lblAviso")->text().contains("não tem a seção [CONEXAO]"))
        << tela.Achar<QLabel>("lblAviso")->text().toStdString();
  }
  {
    TLojaTeste loja;
    loja.DoParearDispositivo();
    loja.Gravar("INICIAR_AUTOMATICAMENTE", "1");
    TTelaTeste tela;
    tela.Abrir();
    ASSERT_TRUE(tela.EsperarFimAtividade());
    EXPECT_TRUE(tela.Caixas->Caixas().empty());
    EXPECT_FALSE(tela.Achar<QLabel>("lblAviso")->isVisible()) << tela.Achar<QLabel>("lblAviso")->text().toStdString();
  }
}

// The database that does not answer is named in a sentence a person reads, with what to check; the
// driver's text is under "Detalhes".
TEST(Inicio, ConexaoQueFalhaNoInicioDizQualBanco) {
  TAmbienteTeste ambiente;
  TUtilIni::doGravaString("CONEXAO", "TIPO_BANCO", "1");
  TUtilIni::doGravaString("CONEXAO", "SERVIDOR", "127.0.0.1");
  TUtilIni::doGravaString("CONEXAO", "PORTA", "1");
  TTelaTeste tela;
  tela.Abrir();
  const auto caixas = tela.Caixas->Caixas();
  ASSERT_EQ(caixas.size(), 1);
  EXPECT_EQ(caixas[0].Tipo, "ERRO");
  EXPECT_EQ(caixas[0].Mensagem,
            QString::fromUtf8("Não foi possível conectar ao banco de dados da loja (PostgreSQL em 127.0.0.1:1).\nO "
                              "servidor do banco de dados não respondeu: confira se ele está ligado e se o servidor "
                              "e a porta em \" Configurações\" > \"Banco de dados da loja\" estão certos."));
  EXPECT_TRUE(caixas[0].Detalhes.contains("Connection refused", Qt::CaseInsensitive))
      << caixas[0].Detalhes.toStdString();
}

TEST(Inicio, GrupoBancoTestaEGravaAConexao) {
  TLojaTeste loja;
  TTelaTeste tela;
  TfrmMenu& janela = tela.Abrir();
  tela.Achar<QToolButton>("btnMenuConfiguracao")->click();
  auto* grupo = tela.Achar<TGrupoBanco>("gbBanco");
  ASSERT_NE(grupo, nullptr);
  EXPECT_EQ(grupo->title(), "Banco de dados da loja");
  EXPECT_EQ(grupo->cbTipoBanco->currentText(), "SQLite");
  EXPECT_EQ(grupo->edtBanco->text(), loja.Banco());
  EXPECT_EQ(grupo->edtSenha->echoMode(), QLineEdit::Password);

  // "Testar conexão" tries what is typed, on the worker.
  grupo->btnTestarConexao->click();
  ASSERT_TRUE(EsperarAte([&] { return !janela.IsVerificandoConexao(); }));
  EXPECT_EQ(
      tela.Caixas->Mensagens("INFORMACAO"),
      QStringList{
          QString::fromUtf8("Conexão com o banco de dados da loja (SQLite em %1) estabelecida.").arg(loja.Banco())})
      << tela.Caixas->Mensagens("ERRO").join('|').toStdString() << janela.statusBar()->currentMessage().toStdString();
  tela.Caixas->Limpar();
  grupo->cbTipoBanco->setCurrentText("PostgreSQL");
  Digitar(grupo->edtServidor, "127.0.0.1");
  Digitar(grupo->edtPorta, "1");
  Digitar(grupo->edtSenha, "segredo");
  grupo->btnTestarConexao->click();
  ASSERT_TRUE(EsperarAte([&] { return !janela.IsVerificandoConexao(); }));
  ASSERT_EQ(tela.Caixas->Mensagens("ERRO").size(), 1);
  EXPECT_TRUE(tela.Caixas->Mensagens("ERRO")[0].startsWith(
      QString::fromUtf8("Não foi possível conectar ao banco de dados da loja (PostgreSQL em 127.0.0.1:1).\n")));
  // Nothing was stored by the tries.
  EXPECT_EQ(loja.Ler("TIPO_BANCO", "CONEXAO"), "2");

  // "GRAVAR CONFIGURAÇÕES" stores the group as zelpo-sync configurar would, and says so.
  grupo->cbAmbiente->setCurrentIndex(grupo->cbAmbiente->findData("L"));
  Clicar(tela.Achar<QWidget>("lblGravarConfig"));
  EXPECT_EQ(loja.Ler("TIPO_BANCO", "CONEXAO"), "1");
  EXPECT_EQ(loja.Ler("SERVIDOR", "CONEXAO"), "127.0.0.1");
  EXPECT_EQ(loja.Ler("PORTA", "CONEXAO"), "1");
  const QString senha = loja.Ler("SENHA", "CONEXAO");
  EXPECT_NE(senha, "segredo");
  EXPECT_EQ(TUtilCriptografia::doDescriptografar(senha), "segredo");
  EXPECT_EQ(loja.Ler("AMBIENTE"), "L");
  EXPECT_TRUE(janela.statusBar()->currentMessage().startsWith(QString::fromUtf8("Configurações gravadas em ")))
      << janela.statusBar()->currentMessage().toStdString();
  EXPECT_EQ(janela.Conexao()->ToTipoBanco(), 1);  // the next run uses what was saved
}

// A group left alone keeps Config.ini's [CONEXAO] as it was (a password of another key included).
TEST(Inicio, GravarSemMexerNoBancoNaoTocaAConexao) {
  TLojaTeste loja;
  loja.Gravar("SENHA", "cifrada-por-outra-chave", "CONEXAO");
  TTelaTeste tela;
  tela.Abrir();
  tela.Achar<QToolButton>("btnMenuConfiguracao")->click();
  Clicar(tela.Achar<QWidget>("lblGravarConfig"));
  EXPECT_EQ(loja.Ler("SENHA", "CONEXAO"), "cifrada-por-outra-chave");
  EXPECT_EQ(loja.Ler("TIPO_BANCO", "CONEXAO"), "2");
}

// The clock's tooltip says what a click does; an interval saved while it is stopped shows at once.
TEST(Inicio, ContagemSeExplica) {
  TLojaTeste loja;
  TTelaTeste tela;
  TfrmMenu& janela = tela.Abrir();
  auto* tempo = tela.Achar<QLabel>("lblTempo");
  EXPECT_EQ(tempo->toolTip(), QString::fromUtf8("Sincronização automática parada — clique para iniciar"));
  Clicar(tempo);
  EXPECT_EQ(tempo->toolTip(), QString::fromUtf8("Sincronização automática em andamento — clique para parar"));
  Clicar(tempo);
  ASSERT_FALSE(janela.Contagem()->IsAtivo());

  tela.Achar<QToolButton>("btnMenuConfiguracao")->click();
  tela.Achar<QSpinBox>("edtIntervalo")->setValue(7);
  Clicar(tela.Achar<QWidget>("lblGravarConfig"));
  EXPECT_EQ(tempo->text(), "00:07:00");
  EXPECT_FALSE(janela.Contagem()->IsAtivo());
}

// Qt's own buttons in Brazilian Portuguese (Debian's qt6-translations-l10n).
TEST(Inicio, BotoesDoQtEmPortugues) {
  EXPECT_FALSE(TTraducaoQt::Pasta().isEmpty());
  QMessageBox caixa(QMessageBox::Question, "t", "x", QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  EXPECT_EQ(caixa.button(QMessageBox::Yes)->text().remove('&'), "Sim");
  EXPECT_EQ(caixa.button(QMessageBox::No)->text().remove('&'), QString::fromUtf8("Não"));
  EXPECT_EQ(caixa.button(QMessageBox::Cancel)->text().remove('&'), "Cancelar");
}

// A pairing accepted with a hash typed but not saved stores the hash and says so: a restart keeps it.
TEST(Inicio, PareamentoAceitoGravaOHashDigitado) {
  TLojaTeste loja;
  loja.Simulador().DefinirDispositivo(TLojaTeste::Cnpj, TUtilSystem::ToNomeComputador(), TLojaTeste::Hash, false);
  TTelaTeste tela;
  TfrmMenu& janela = tela.Abrir();
  tela.Achar<QToolButton>("btnMenuConfiguracao")->click();
  Digitar(tela.Achar<QLineEdit>("edtToken"), TLojaTeste::Hash);
  auto* parear = tela.Achar<QPushButton>("btnValidarPareamento");
  parear->click();
  ASSERT_TRUE(EsperarAte([&] { return parear->isEnabled(); }, 60000));
  EXPECT_EQ(tela.Caixas->Mensagens("INFORMACAO"), QStringList{"Dispositivo pareado com sucesso !"})
      << tela.Caixas->Mensagens("ERRO").join('|').toStdString();
  EXPECT_EQ(TUtilCriptografia::doDescriptografar(loja.Ler("HASH")), TLojaTeste::Hash);
  EXPECT_TRUE(janela.statusBar()->currentMessage().startsWith(
      QString::fromUtf8("Dispositivo pareado: o Hash do Dispositivo foi gravado em ")))
      << janela.statusBar()->currentMessage().toStdString();
}

// A failed run does not leave the previous run's "Finalizado !" under the memo.
TEST(Inicio, RodadaQueFalhaNaoDeixaOFinalizadoAnterior) {
  TLojaTeste loja;
  loja.DoParearDispositivo();
  TTelaTeste tela;
  tela.Abrir();
  auto* legenda = tela.Achar<QLabel>("lblPorTabela");
  tela.Achar<QToolButton>("btnMenuSincronizacaoGeral")->click();
  ASSERT_TRUE(tela.EsperarFimAtividade());
  ASSERT_EQ(legenda->text(), "Finalizado !");

  loja.Gravar("URL_INTERNET", "http://127.0.0.1:1/");
  tela.Achar<QToolButton>("btnMenuSincronizacaoGeral")->click();
  ASSERT_TRUE(tela.EsperarFimAtividade());
  EXPECT_EQ(tela.Memo(), QStringList{QString::fromUtf8("Sem conexão com a Internet !")});
  EXPECT_TRUE(legenda->text().isEmpty()) << legenda->text().toStdString();
}

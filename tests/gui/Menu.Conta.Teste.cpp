// The device buttons of the settings page against the simulator: the request runs on a worker while
// the wait window shows, the buttons are locked meanwhile, and the pairing takes the hash as typed in
// the field, saved or not; once accepted, the typed hash is stored (a restart keeps it).
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "Sistema.Formulario.Aguarde.h"
#include "Teste.Loja.h"
#include "Teste.Tela.h"
#include "Util.Criptografia.h"
#include "Util.System.h"

TEST(ContaJanela, CadastrarEDepoisParearComOHashDigitado) {
  TLojaTeste loja;
  TTelaTeste tela;
  tela.Abrir();
  tela.Achar<QToolButton>("btnMenuConfiguracao")->click();
  auto* cadastrar = tela.Achar<QPushButton>("btnCadastrarDispositivo");
  auto* parear = tela.Achar<QPushButton>("btnValidarPareamento");
  tela.Caixas->Limpar();

  cadastrar->click();
  EXPECT_TRUE(TfrmAguarde::frmAguarde()->isVisible());
  EXPECT_FALSE(cadastrar->isEnabled());
  EXPECT_FALSE(parear->isEnabled());
  ASSERT_TRUE(EsperarAte([&] { return cadastrar->isEnabled(); }));
  EXPECT_FALSE(TfrmAguarde::frmAguarde()->isVisible());
  EXPECT_TRUE(tela.Caixas->Mensagens("INFORMACAO").value(0).startsWith("Dispositivo cadastrado com sucesso !"))
      << tela.Caixas->Mensagens("INFORMACAO").join('|').toStdString();

  const QString hash = loja.Simulador().HashDispositivo(TLojaTeste::Cnpj, TUtilSystem::ToNomeComputador());
  ASSERT_FALSE(hash.isEmpty());
  tela.Achar<QLineEdit>("edtToken")->setText(hash);  // typed, not saved
  tela.Caixas->Limpar();
  parear->click();
  ASSERT_TRUE(EsperarAte([&] { return parear->isEnabled(); }));
  EXPECT_EQ(tela.Caixas->Mensagens("INFORMACAO"), QStringList{"Dispositivo pareado com sucesso !"});
  EXPECT_EQ(TUtilCriptografia::doDescriptografar(loja.Ler("HASH")), hash);
}

// The real box of a registration (its text points at "the field above") opens below the pairing group,
// never over the hash field; other boxes are centred on the window.
TEST(ContaJanela, CaixaDoCadastroNaoCobreOCampoDoHash) {
  TLojaTeste loja;
  TTelaTeste tela;
  TfrmMenu& janela = tela.Abrir();
  tela.Achar<QToolButton>("btnMenuConfiguracao")->click();
  auto* grupo = tela.Achar<QWidget>("gbPareamento");
  ASSERT_NE(grupo, nullptr);
  struct TCaso {
    QString Texto;
    bool AbaixoDoGrupo;
  };
  for (const TCaso& c : {TCaso{"Dispositivo cadastrado com sucesso !\r\n\r\n- Cole o Hash no campo acima.", true},
                         TCaso{"Dispositivo pareado com sucesso !", false}}) {
    QRect caixa;
    QTimer::singleShot(200, [&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMessageBox*>(w); m && m->isVisible()) {
          caixa = m->frameGeometry();
          m->button(QMessageBox::Ok)->click();
        }
    });
    TCaixasMensagemQt::New()->Mostrar(TTipoCaixa::Informacao, c.Texto);
    ASSERT_TRUE(caixa.isValid()) << c.Texto.toStdString();
    const int fimDoGrupo = grupo->mapToGlobal(QPoint(0, grupo->height())).y();
    EXPECT_EQ(caixa.top() >= fimDoGrupo, c.AbaixoDoGrupo) << c.Texto.toStdString();
    EXPECT_LE(qAbs(caixa.center().x() - janela.frameGeometry().center().x()), 2) << c.Texto.toStdString();
  }
}

// Registration goes to the environment and address the page shows, saved or not, as the pairing takes the
// typed hash: here the saved address is a closed port, the typed one the simulator.
TEST(ContaJanela, CadastrarNoAmbienteDaPaginaAntesDeGravar) {
  TLojaTeste loja;
  loja.Gravar("URL_LOCAL", "http://127.0.0.1:1/api");
  TTelaTeste tela;
  tela.Abrir();
  tela.Achar<QToolButton>("btnMenuConfiguracao")->click();
  auto* ambiente = tela.Achar<QComboBox>("cbAmbiente");
  auto* endereco = tela.Achar<QLineEdit>("edtUrlPlataforma");
  EXPECT_EQ(endereco->text(), "http://127.0.0.1:1/api");  // the saved environment's address is shown
  ambiente->setCurrentIndex(ambiente->findData("P"));
  EXPECT_EQ(endereco->text(), "");  // no URL_PRODUCAO in this build, none saved
  endereco->setText(loja.Simulador().UrlApi());
  tela.Caixas->Limpar();
  auto* cadastrar = tela.Achar<QPushButton>("btnCadastrarDispositivo");
  cadastrar->click();
  ASSERT_TRUE(EsperarAte([&] { return cadastrar->isEnabled(); }));
  EXPECT_TRUE(tela.Caixas->Mensagens("INFORMACAO").value(0).startsWith("Dispositivo cadastrado com sucesso !"))
      << tela.Caixas->Mensagens("ERRO").join('|').toStdString();
  EXPECT_EQ(loja.Simulador().Requisicoes("POST", "/api/dispositivos/add").size(), 1);
  EXPECT_EQ(loja.Ler("AMBIENTE"), "L");  // nothing was saved
}

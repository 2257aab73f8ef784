// The device buttons of the settings page against the simulator: the request runs on a worker while
// the wait window shows, the buttons are locked meanwhile, and the pairing takes the hash as typed in
// the field, saved or not; once accepted, the typed hash is stored (a restart keeps it).
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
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

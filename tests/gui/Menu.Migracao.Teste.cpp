// The migration page: its boxes and notes, the group boxes, the disabled history boxes, the status line
// and what the send button hands to the send (the ticked registers in the list's order).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "Menu.Migracao.h"
#include "Teste.Ambiente.h"
#include "Teste.Tela.h"
#include "Util.FrontEnd.h"

namespace {
QCheckBox* Caixa(TTelaTeste& aTela, const char* aNome) {
  auto* caixa = aTela.Achar<QCheckBox>(aNome);
  EXPECT_NE(caixa, nullptr) << aNome;
  return caixa;
}
}  // namespace

TEST(Migracao, CaixasLegendasENotas) {
  TAmbienteTeste ambiente;
  TTelaTeste tela;
  tela.Abrir();
  const std::vector<std::pair<const char*, QString>> caixas = {
      {"ckbCadastros", "Cadastros"},
      {"ckbClientes", "Clientes"},
      {"ckbFornecedores", "Fornecedores"},
      {"ckbUsuarios", QString::fromUtf8("Usuários")},
      {"ckbImpressoras", "Impressoras"},
      {"ckbProdutos", "Produtos"},
      {"ckbUnidadeMedida", "Unidades de Medida"},
      {"ckbCategorias", "Categorias"},
      {"ckbIngredientes", "Ingredientes"},
      {"ckbTamanhos", "Tamanhos"},
      {"ckbFichaTecnica", QString::fromUtf8("Ficha Técnica")},
      {"ckbDisponibilidadeDia", "Disponibilidade por Dia"},
      {"ckbTickets", QString::fromUtf8("Tickets de Impressão")},
      {"ckbCadastrosVenda", "Cadastros para Vendas"},
      {"ckbOpcional", "Opcionais"},
      {"ckbEtapasPedido", "Etapas do Pedido"},
      {"ckbPromocoes", QString::fromUtf8("Promoções")},
      {"ckbCuponsDesconto", "Cupons de Desconto"},
      {"ckbFormasPagamento", "Formas de Pagamento"},
      {"ckbCondicaoPagamento", QString::fromUtf8("Condições de Pagamento")},
      {"ckbCadastrosAuxiliares", "Cadastros Auxiliares"},
      {"ckbMesas", "Mesas"},
      {"ckbComandaCatraca", "Comandas Catraca"},
      {"ckbJustificativa", "Justificativas"},
      {"ckbObservacaItem", QString::fromUtf8("Observações do Item")},
  };
  for (const auto& [nome, legenda] : caixas) {
    QCheckBox* caixa = Caixa(tela, nome);
    ASSERT_NE(caixa, nullptr);
    EXPECT_EQ(caixa->text(), legenda) << nome;
    EXPECT_TRUE(caixa->isEnabled()) << nome;
    EXPECT_FALSE(caixa->isChecked()) << nome;
  }
  const std::vector<std::pair<const char*, QString>> notas = {
      {"ckbOpcionalNota", "* Categorias"},
      {"ckbObservacaItemNota", "* Categorias"},
      {"ckbEtapasPedidoNota", "* Produtos\\Opcionais"},
      {"ckbPromocoesNota", "* Produtos"},
  };
  for (const auto& [nome, texto] : notas) {
    auto* nota = tela.Achar<QLabel>(nome);
    ASSERT_NE(nota, nullptr) << nome;
    EXPECT_EQ(nota->text(), texto);
    EXPECT_TRUE(nota->styleSheet().contains("red"));
  }
  // The history boxes are there and can never be used.
  for (const char* nome : {"ckbHistoricoVendas", "ckbFinanceiroPagar", "ckbFinanceiroReceber", "ckbEstoque"}) {
    QCheckBox* grupo = Caixa(tela, nome);
    ASSERT_NE(grupo, nullptr);
    EXPECT_FALSE(grupo->isEnabled());
    for (QCheckBox* membro : grupo->parentWidget()->findChildren<QCheckBox*>()) EXPECT_FALSE(membro->isEnabled());
  }
  EXPECT_EQ(tela.Achar<QPushButton>("AdvGlowButton1")->text(), "Enviar Dados Locais para o Servidor ");
  EXPECT_EQ(tela.Achar<QLabel>("lblStatusExport")->text(), "");
  EXPECT_EQ(tela.Achar<QLabel>("sImage6")->toolTip(), "VOLTAR");
  EXPECT_EQ(tela.Achar<QLabel>("imgVoltar")->toolTip(), "VOLTAR");
}

TEST(Migracao, GrupoMarcaELimpaTodosOsMembros) {
  TAmbienteTeste ambiente;
  TTelaTeste tela;
  tela.Abrir();
  QCheckBox* produtos = Caixa(tela, "ckbProdutos");
  produtos->click();
  for (const char* membro : {"ckbUnidadeMedida", "ckbCategorias", "ckbIngredientes", "ckbTamanhos", "ckbFichaTecnica",
                             "ckbDisponibilidadeDia", "ckbTickets"})
    EXPECT_TRUE(Caixa(tela, membro)->isChecked()) << membro;
  EXPECT_FALSE(Caixa(tela, "ckbClientes")->isChecked());

  // Members change one by one; clearing the group clears them all, ticked by hand or not.
  Caixa(tela, "ckbClientes")->setChecked(true);
  Caixa(tela, "ckbUsuarios")->setChecked(true);
  QCheckBox* cadastros = Caixa(tela, "ckbCadastros");
  cadastros->click();  // ticked: all four
  cadastros->click();  // cleared: all four
  for (const char* membro : {"ckbClientes", "ckbFornecedores", "ckbUsuarios", "ckbImpressoras"})
    EXPECT_FALSE(Caixa(tela, membro)->isChecked()) << membro;
}

// The send gets the ticked registers in the list's order (not the page's): the group "Produtos" sends
// units, categories, ingredients and sizes, then products (with their pictures), technical sheets,
// availability and tickets; it runs on a worker with the page locked, and its status line shows.
TEST(Migracao, EnvioRecebeOsRegistrosNaOrdemDaLista) {
  struct Caso {
    const char* Nome;
    std::vector<const char*> Cliques;
    QStringList Registros;
  };
  const std::vector<Caso> casos = {
      {"grupo Produtos",
       {"ckbProdutos"},
       {"unidades-de-medida", "categorias", "ingredientes", "tamanhos", "produtos", "ficha-tecnica",
        "disponibilidade-por-dia", "tickets-de-impressao"}},
      {"avulsas fora de ordem",
       {"ckbObservacaItem", "ckbOpcional", "ckbClientes", "ckbTamanhos"},
       {"clientes", "tamanhos", "opcionais", "observacoes-do-item"}},
      {"nenhuma", {}, {}},
      {"todos os grupos",
       {"ckbCadastrosAuxiliares", "ckbCadastrosVenda", "ckbProdutos", "ckbCadastros"},
       TPaginaMigracao::RegistrosMigracao()},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Nome);
    TAmbienteTeste ambiente;
    TTelaTeste tela;
    TfrmMenu& janela = tela.Abrir();
    QStringList recebidos;
    bool naTela = true;
    bool paginaTravada = false;
    janela.DoSetEnvioMigracao([&](auto, auto, const QStringList& aRegistros) {
      recebidos = aRegistros;
      naTela = TFrontEndGui::IsThreadTela();
      TFrontEndGui::DoNaTela([&] { paginaTravada = !janela.findChild<QPushButton*>("AdvGlowButton1")->isEnabled(); });
      TFrontEnd::Atual()->Status("Finalizado !");
    });
    tela.Achar<QToolButton>("btnMenuMigracao")->click();
    for (const char* nome : c.Cliques) Caixa(tela, nome)->click();
    tela.Achar<QPushButton>("AdvGlowButton1")->click();
    ASSERT_TRUE(tela.EsperarFimAtividade());
    EXPECT_EQ(recebidos, c.Registros);
    EXPECT_FALSE(naTela);
    EXPECT_TRUE(paginaTravada);
    EXPECT_TRUE(tela.Achar<QPushButton>("AdvGlowButton1")->isEnabled());
    EXPECT_EQ(tela.Achar<QLabel>("lblStatusExport")->text(), "Finalizado !");
  }
}

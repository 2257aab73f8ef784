// The migration page: its boxes and notes, the group boxes, the disabled history boxes, the status line
// and what the send button hands to the send (the ticked registers in the list's order).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "Menu.Migracao.h"
#include "Migracao.Execucao.h"
#include "Teste.Ambiente.h"
#include "Teste.Loja.h"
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
    EXPECT_FALSE(caixa->isChecked()) << nome;
  }
  // Every register of the list has its box, enabled.
  auto* pagina = tela.Janela().tsMigracao;
  for (const QString& registro : TPaginaMigracao::RegistrosMigracao()) {
    ASSERT_NE(pagina->ToCaixa(registro), nullptr) << registro.toStdString();
    EXPECT_TRUE(pagina->ToCaixa(registro)->isEnabled()) << registro.toStdString();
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
  Caixa(tela, "ckbCategorias")->setChecked(false);
  produtos->click();  // cleared
  for (const char* membro : {"ckbUnidadeMedida", "ckbCategorias", "ckbTickets"})
    EXPECT_FALSE(Caixa(tela, membro)->isChecked()) << membro;
  Caixa(tela, "ckbTickets")->setChecked(true);
  produtos->click();  // ticked
  produtos->click();  // cleared, the one ticked by hand too
  EXPECT_FALSE(Caixa(tela, "ckbTickets")->isChecked());

  // A group box never ticks a member that this version cannot send.
  QCheckBox* cadastros = Caixa(tela, "ckbCadastros");
  cadastros->click();
  for (const char* membro : {"ckbClientes", "ckbFornecedores", "ckbUsuarios", "ckbImpressoras"}) {
    QCheckBox* caixa = Caixa(tela, membro);
    EXPECT_EQ(caixa->isChecked(), caixa->isEnabled()) << membro;
  }
  cadastros->click();
  for (const char* membro : {"ckbClientes", "ckbFornecedores", "ckbUsuarios", "ckbImpressoras"})
    EXPECT_FALSE(Caixa(tela, membro)->isChecked()) << membro;
}

// The send gets the ticked registers in the list's order (not the page's): the group "Produtos" sends
// units, categories, ingredients and sizes, then products (with their pictures), technical sheets,
// availability and tickets; it runs on a worker, the send button reading "Cancelar envio" and "VOLTAR"
// off meanwhile, and its status line shows.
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
       {"ckbTickets", "ckbImpressoras", "ckbTamanhos", "ckbCategorias"},
       {"impressoras", "categorias", "tamanhos", "tickets-de-impressao"}},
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
      TFrontEndGui::DoNaTela([&] {
        auto* botao = janela.findChild<QPushButton*>("AdvGlowButton1");
        paginaTravada = botao->isEnabled() && botao->text() == "Cancelar envio" &&
                        !janela.findChild<QWidget*>("sImage6")->isEnabled() &&
                        !janela.findChild<QToolButton*>("btnMenuSair")->isEnabled();
      });
      TFrontEnd::Atual()->Status("Finalizado !");
      return TResultadoMigracao{};
    });
    tela.Achar<QToolButton>("btnMenuMigracao")->click();
    for (const char* nome : c.Cliques) Caixa(tela, nome)->click();
    tela.Achar<QPushButton>("AdvGlowButton1")->click();
    ASSERT_TRUE(tela.EsperarFimAtividade());
    EXPECT_EQ(recebidos, c.Registros);
    EXPECT_FALSE(naTela);
    EXPECT_TRUE(paginaTravada);
    EXPECT_TRUE(tela.Achar<QPushButton>("AdvGlowButton1")->isEnabled());
    EXPECT_EQ(tela.Achar<QPushButton>("AdvGlowButton1")->text(), "Enviar Dados Locais para o Servidor ");
    EXPECT_TRUE(tela.Achar<QToolButton>("btnMenuSair")->isEnabled());
    EXPECT_EQ(tela.Achar<QLabel>("lblStatusExport")->text(), "Finalizado !");
  }
}

// Nothing ticked: the status line says so and nothing starts.
TEST(Migracao, EnvioSemNadaMarcadoDizQueNenhumCadastroFoiSelecionado) {
  TAmbienteTeste ambiente;
  TTelaTeste tela;
  TfrmMenu& janela = tela.Abrir();
  tela.Caixas->Limpar();  // the start's box about the database this folder does not have
  int envios = 0;
  janela.DoSetEnvioMigracao([&](auto, auto, const QStringList&) {
    ++envios;
    return TResultadoMigracao{};
  });
  tela.Achar<QToolButton>("btnMenuMigracao")->click();
  tela.Achar<QPushButton>("AdvGlowButton1")->click();
  EXPECT_FALSE(janela.IsAtividadeEmAndamento());
  EXPECT_EQ(envios, 0);
  EXPECT_EQ(tela.Achar<QLabel>("lblStatusExport")->text(), "Nenhum cadastro selecionado");
  EXPECT_TRUE(tela.Caixas->Caixas().empty());
}

// The real send from the window against the simulator: the group "Produtos" sends units, categories,
// sizes, products and the rest of the group in the list's order, on a worker, the status line ending
// at "Finalizado !" and the identifiers the platform returned written into the store.
TEST(Migracao, GrupoProdutosEnviadoPelaJanela) {
  TLojaTeste loja;
  loja.DoParearDispositivo();
  ASSERT_TRUE(loja.ExecutarSql({"INSERT INTO unidades (uni_001, uni_002, uni_003) VALUES (1, 'Unidade', 'UN')",
                                "INSERT INTO categoria (cat_001, cat_002) VALUES (1, 'Pizzas')",
                                "INSERT INTO materiais (mat_001, mat_004, mat_003) VALUES (1, '1', 'Pizza')"}));
  TTelaTeste tela;
  tela.Abrir();
  tela.Achar<QToolButton>("btnMenuMigracao")->click();
  Caixa(tela, "ckbProdutos")->click();
  tela.Achar<QPushButton>("AdvGlowButton1")->click();
  EXPECT_EQ(tela.Achar<QPushButton>("AdvGlowButton1")->text(), "Cancelar envio");
  ASSERT_TRUE(tela.EsperarFimAtividade());

  EXPECT_EQ(tela.Achar<QLabel>("lblStatusExport")->text(), "Finalizado !");
  EXPECT_TRUE(tela.Caixas->Mensagens("ERRO").isEmpty()) << tela.Caixas->Mensagens("ERRO").join('|').toStdString();
  const QStringList ordem = {
      "/api/unidades",         "/api/categorias",       "/api/ingredientes",  "/api/tamanhos",
      "/api/produtos",         "/api/produtos-imagens", "/api/ficha-tecnica", "/api/disponibilidade-dia",
      "/api/tickets-impressao"};
  QStringList enviados;
  for (const auto& v : loja.Simulador().Diario()) enviados << v.toObject().value("caminho").toString();
  // Every request belongs to the group, in the list's order; units, categories and products went.
  qsizetype anterior = -1;
  for (const QString& caminho : enviados) {
    const qsizetype posicao = ordem.indexOf(caminho);
    EXPECT_GE(posicao, anterior) << caminho.toStdString() << " em " << enviados.join(' ').toStdString();
    anterior = posicao;
  }
  for (const char* caminho : {"/api/unidades", "/api/categorias", "/api/produtos"})
    EXPECT_TRUE(enviados.contains(caminho)) << caminho;
  EXPECT_TRUE(tela.Achar<QPushButton>("AdvGlowButton1")->isEnabled());
}

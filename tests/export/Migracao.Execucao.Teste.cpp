// The migration's send (TMigracao) against the simulator on the fixture store: the fixed order whatever
// was ticked, the status lines, a failed register that does not stop the list, an error that does, the
// activity slot, and a cancellation between lots.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "Atividade.Vaga.h"
#include "Conexao.Tipos.h"
#include "Conta.Configuracao.h"
#include "Exportacao.Ambiente.h"
#include "Migracao.Execucao.h"
#include "Teste.Impressao.h"

namespace {

using enum TEntradaMigracao;

class TMigracaoTeste : public testing::Test {
 protected:
  void SetUp() override { FAmb.DoCarregar(QStringLiteral("catalogo.sql")); }

  TResultadoMigracao Executar(const QSet<TEntradaMigracao>& aMarcados) {
    return TMigracao(FAmb.Conexao(), TContaConfiguracaoIni::New()).DoExecutar(aMarcados);
  }
  QStringList Envios() {
    QStringList envios;
    for (const QJsonValue& v : FAmb.Sim().Diario()) envios << v.toObject().value("caminho").toString();
    return envios;
  }
  QStringList Erros() {
    QStringList erros;
    for (const auto& caixa : FAmb.FrontEnd().Caixas()) erros << caixa.Mensagem;
    return erros;
  }

  TAmbienteExportacao FAmb{tbSQLite};
};

TEST_F(TMigracaoTeste, AListaTem23EntradasNaOrdemDoEnvio) {
  const auto& itens = TMigracao::Itens();
  ASSERT_EQ(itens.size(), 23u);
  for (size_t i = 0; i < itens.size(); ++i) EXPECT_EQ(static_cast<size_t>(itens[i].Id), i + 1);
  EXPECT_EQ(TMigracao::Item(Opcionais).Status,
            (QStringList{"Enviando Opcionais ..", "Enviando Opcionais x Categorias ..",
                         "Enviando Opcionais Ficha Técnica .."}));
  EXPECT_EQ(TMigracao::Item(Imagens).NomeCli, "produtos");
  EXPECT_EQ(TMigracao::Item(Imagens).Caixa, "Produtos");
  EXPECT_EQ(TMigracao::Item(Unidades).Caixa, "Unidades de Medida");
  EXPECT_EQ(TMigracao::Item(Observacoes).NomeCli, "observacoes-do-item");
}

TEST_F(TMigracaoTeste, EnviaNaOrdemFixaQualquerQueSejaAMarcacao) {
  const TResultadoMigracao r = Executar({Tickets, Imagens, Produtos, Tamanhos, FichaTecnica, Unidades, Impressoras,
                                         Categorias, Ingredientes, DisponibilidadeDia});
  EXPECT_EQ(r.Fim, TFimMigracao::Concluida);
  EXPECT_FALSE(r.IsErroMostrado()) << Erros().join('\n').toStdString();
  EXPECT_EQ(
      FAmb.FrontEnd().StatusLinhas(),
      (QStringList{"Enviando Impressoras ..", "Enviando Unidades ..", "Enviando Categorias ..",
                   "Enviando Ingredientes ..", "Enviando Tamanhos ..", "Enviando Produtos ..",
                   "Enviando Produtos - Lote 1 de 1 ..", "Enviando Imagens ..", "Enviando Produtos Ficha Técnica ..",
                   "Enviando Disponibilidade por Dia ..", "Enviando Tickets de Impressão ..", "Finalizado !"}));
  EXPECT_EQ(Envios(), (QStringList{"/api/impressoras", "/api/unidades", "/api/categorias", "/api/ingredientes",
                                   "/api/tamanhos", "/api/produtos", "/api/produtos-imagens", "/api/ficha-tecnica",
                                   "/api/disponibilidade-dia", "/api/tickets-impressao"}));
  ASSERT_EQ(r.Passos.size(), 10u);
  EXPECT_EQ(r.Passos[5].Entrada, Produtos);
  EXPECT_EQ(r.Passos[5].Resultado.Lidos, 3);
  EXPECT_EQ(r.Passos[5].Resultado.Gravados, 3);
  EXPECT_EQ(r.Passos[6].Status, "Enviando Imagens ..");
}

TEST_F(TMigracaoTeste, NadaMarcadoSoFinaliza) {
  const TResultadoMigracao r = Executar({});
  EXPECT_EQ(r.Fim, TFimMigracao::Concluida);
  EXPECT_EQ(FAmb.FrontEnd().StatusLinhas(), QStringList{"Finalizado !"});
  EXPECT_TRUE(FAmb.Sim().Diario().isEmpty());
}

TEST_F(TMigracaoTeste, UmCadastroComErroNaoParaALista) {
  FAmb.DefinirResposta("POST", "/unidades", 500, "fora do ar", "text/plain");
  const TResultadoMigracao r = Executar({Unidades, Categorias});
  EXPECT_EQ(r.Fim, TFimMigracao::Concluida);
  EXPECT_EQ(r.ErrosMostrados, 1);
  EXPECT_EQ(Erros(), QStringList{"[SEND UNIDADES] 500 - fora do ar"});
  EXPECT_EQ(Envios(), (QStringList{"/api/unidades", "/api/categorias"}));
  EXPECT_EQ(FAmb.FrontEnd().StatusLinhas().last(), "Finalizado !");
  EXPECT_EQ(r.Passos[0].Resultado.Erro, "[SEND UNIDADES] 500 - fora do ar");
}

TEST_F(TMigracaoTeste, ErroQueEscapaEncerraALista) {
  // The stored hash cannot be decrypted without a valid key: the exporter is never created.
  const QByteArray chave = qgetenv("MONITORZELPO_CHAVE");
  qputenv("MONITORZELPO_CHAVE", "CURTA");
  const TResultadoMigracao r = Executar({Unidades});
  qputenv("MONITORZELPO_CHAVE", chave);
  EXPECT_EQ(r.Fim, TFimMigracao::Interrompida);
  ASSERT_EQ(Erros().size(), 1);
  EXPECT_TRUE(Erros().at(0).startsWith("ERRO: Chave de criptografia inválida")) << Erros().at(0).toStdString();
  EXPECT_EQ(r.ErrosMostrados, 1);
  EXPECT_TRUE(FAmb.FrontEnd().StatusLinhas().isEmpty());
  EXPECT_TRUE(FAmb.Sim().Diario().isEmpty());
}

TEST_F(TMigracaoTeste, NaoComecaDuranteOutraAtividade) {
  TVagaAtividade outra;
  ASSERT_TRUE(outra.IsObtida());
  const TResultadoMigracao r = Executar({Unidades});
  EXPECT_EQ(r.Fim, TFimMigracao::EmAndamento);
  EXPECT_TRUE(FAmb.Sim().Diario().isEmpty());
  EXPECT_TRUE(FAmb.FrontEnd().StatusLinhas().isEmpty());
  EXPECT_TRUE(Erros().isEmpty());
}

// Cancels the activity when a given status line is shown, as the window's stop does from its thread.
class TFrontEndCancelador : public TFrontEndGravador {
 public:
  explicit TFrontEndCancelador(QString aGatilho) : FGatilho(std::move(aGatilho)) {}
  void Status(const QString& aTexto) override {
    TFrontEndGravador::Status(aTexto);
    if (aTexto == FGatilho) TVagaAtividade::DoCancelarEmAndamento();
  }

 private:
  QString FGatilho;
};

TEST_F(TMigracaoTeste, CanceladaEntreLotesGuardaOsIdentificadoresDosLotesAnteriores) {
  FAmb.DoCriarProdutos(250);
  FAmb.DoGravarConfig("QTDE_LOTE", "100");
  auto frontEnd = std::make_shared<TFrontEndCancelador>("Enviando Produtos - Lote 2 de 3 ..");
  TFrontEnd::Definir(frontEnd);

  const TResultadoMigracao r = Executar({Produtos, Categorias});

  EXPECT_EQ(r.Fim, TFimMigracao::Cancelada);
  EXPECT_TRUE(frontEnd->Caixas().empty());
  EXPECT_EQ(frontEnd->StatusLinhas(),
            (QStringList{"Enviando Categorias ..", "Enviando Produtos ..", "Enviando Produtos - Lote 1 de 3 ..",
                         "Enviando Produtos - Lote 2 de 3 .."}));
  EXPECT_EQ(FAmb.Corpos("/produtos").size(), 1);
  EXPECT_EQ(FAmb.Valor("SELECT COUNT(*) FROM materiais WHERE uuid IS NOT NULL").toInt(), 100);
  EXPECT_TRUE(r.Passos.back().Resultado.Cancelado);
  EXPECT_FALSE(TVagaAtividade::IsEmAndamento());
}

}  // namespace

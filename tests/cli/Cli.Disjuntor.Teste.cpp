// The mass-change breaker through zelpo-sync: a received register that would deactivate most of a table
// is held (nothing written, nothing confirmed, exit 1) until a run lets its kind through.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "Teste.Loja.h"
#include "Teste.Produtos.h"

namespace {

int ContarAtivos(const TLojaTeste& aLoja) {
  return aLoja.ValorSql("SELECT COUNT(*) FROM materiais WHERE sit_001 = 4").toInt();
}

}  // namespace

TEST(CliDisjuntor, RetemSoQuandoDesativariaMaisQueOLimite) {
  struct Caso {
    const char* Nome;
    int Linhas;
    int InativosAntes;  // already inactive in the store
    int Inativos;       // inactive in the answer
    QString Limite;     // LIMITE_ALTERACAO_EM_MASSA; empty: the default
    bool Retido;
  };
  const std::vector<Caso> casos = {
      {"600 de 1000 com o limite padrão", 1000, 0, 600, "", true},
      {"tabela com menos de 20 linhas", 10, 0, 10, "", false},
      {"limite 0 desliga", 1000, 0, 600, "0", false},
      {"limite 70 deixa passar 600 de 1000", 1000, 0, 600, "70", false},
      {"inativos que já estavam inativos não contam", 100, 60, 60, "", false},
      // The share is of the rows active now: all 100 active of 1000 deactivated is the whole catalogue.
      {"100 ativos de 1000, todos desativados", 1000, 900, 1000, "", true},
      {"menos de 20 ativos", 40, 25, 40, "", false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Nome);
    TLojaTeste loja;
    if (!DoPrepararLojaProdutos(loja, c.Linhas, c.InativosAntes, c.Inativos)) continue;
    if (!c.Limite.isEmpty()) loja.Gravar("LIMITE_ALTERACAO_EM_MASSA", c.Limite);

    const auto r = loja.Executar({"sincronizar", "--direcao", "servidor-loja"});
    const int ativos = c.Linhas - c.InativosAntes;
    const QString linha = QStringLiteral("[PRODUTOS] Retido: %1 de %2 registros ativos seriam desativados (limite 50%)")
                              .arg(c.Inativos - c.InativosAntes)
                              .arg(ativos);
    const auto confirmacoes = loja.Simulador().Requisicoes("PUT", "/api/produtos-confirmation");
    if (c.Retido) {
      EXPECT_EQ(r.Codigo, 1) << r.Saida.toStdString();
      EXPECT_TRUE(r.Saida.split('\n').contains(linha)) << r.Saida.toStdString();
      EXPECT_TRUE(r.Saida.contains(QStringLiteral("[PRODUTOS] Elementos retidos: 00000000-0000-4000-8000-%1, ")
                                       .arg(c.InativosAntes, 12, 10, QLatin1Char('0'))))
          << r.Saida.toStdString();
      EXPECT_TRUE(r.Erro.contains("PRODUTOS")) << r.Erro.toStdString();
      EXPECT_EQ(ContarAtivos(loja), ativos);                   // nothing written
      EXPECT_TRUE(confirmacoes.isEmpty());                     // nothing confirmed
      EXPECT_EQ(ContarPendentes(loja, "produtos"), c.Linhas);  // the whole answer is offered again
      // The rest of the run went on.
      EXPECT_TRUE(r.Saida.contains("[OBSERVAÇÕES] Iniciando ...")) << r.Saida.toStdString();
      EXPECT_TRUE(r.Saida.contains("Finalização confirmada ..."));
      // The health check tells that a kind waits to be let through.
      const auto saude = loja.Executar({"status"});
      EXPECT_EQ(saude.Codigo, 1) << saude.Saida.toStdString();
      EXPECT_TRUE(saude.Saida.startsWith("WARNING - 1 cadastro(s) retido(s): PRODUTOS")) << saude.Saida.toStdString();

      // A run that lets the kind through writes and confirms it.
      loja.Simulador().DefinirEmpresa(QJsonObject{{"cnpj", TLojaTeste::Cnpj}, {"carga_agendada", "SIM"}});
      const auto liberada = loja.Executar({"sincronizar", "--direcao", "servidor-loja", "--liberar", "produtos"});
      EXPECT_EQ(liberada.Codigo, 0) << liberada.Saida.toStdString() << liberada.Erro.toStdString();
      EXPECT_FALSE(liberada.Saida.contains("Retido")) << liberada.Saida.toStdString();
      EXPECT_EQ(ContarAtivos(loja), c.Linhas - c.Inativos);
      EXPECT_EQ(ContarPendentes(loja, "produtos"), 0);
    } else {
      EXPECT_EQ(r.Codigo, 0) << r.Saida.toStdString() << r.Erro.toStdString();
      EXPECT_FALSE(r.Saida.contains("Retido")) << r.Saida.toStdString();
      EXPECT_EQ(ContarAtivos(loja), c.Linhas - c.Inativos);
      EXPECT_EQ(confirmacoes.size(), 1);
      EXPECT_EQ(ContarPendentes(loja, "produtos"), 0);
    }
  }
}

TEST(CliDisjuntor, LiberarRecusaCadastroDesconhecido) {
  TLojaTeste loja;
  const auto r = loja.Executar({"sincronizar", "--liberar", "PRODUTO"});
  EXPECT_EQ(r.Codigo, 64);
  EXPECT_TRUE(r.Erro.contains("--liberar")) << r.Erro.toStdString();
}

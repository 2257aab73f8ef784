// zelpo-sync configurar, the help and the usage errors.
#include <gtest/gtest.h>

#include "Configuracao.Online.h"
#include "Conta.Configuracao.h"
#include "Teste.Impressao.h"
#include "Teste.Loja.h"
#include "Util.Criptografia.h"

// The same settings are looked at in two ways: as raw text of the ini, where the hash must not
// appear, and through TContaConfiguracaoIni, which must give it back unchanged. Either check alone
// would miss a hash that was dropped or one stored in the clear.
TEST(CliConfigurar, GravaNasFormasDoProgramaSemMostrarSegredos) {
  TLojaTeste loja;
  // Two values change on the way in: "não" is stored as 0, and "  LOJA 7 " loses its outer spaces
  // but keeps the inner one.
  const auto r = loja.Executar(
      {"configurar", "ENVIAR_DADOS=não", "INTERVALO_SINCRONIZACAO=15", "IDENTIFICACAO=  LOJA 7 ", "HASH=SEGREDO123"});
  EXPECT_EQ(r.Codigo, 0) << r.Erro.toStdString();
  EXPECT_FALSE(r.Saida.contains("SEGREDO123"));
  EXPECT_FALSE(r.Erro.contains("SEGREDO123"));
  EXPECT_TRUE(r.Saida.contains("ZELPO_ONLINE/HASH gravado (criptografado)")) << r.Saida.toStdString();

  const QString ini = loja.ConfigIni();
  EXPECT_FALSE(ini.contains("SEGREDO123")) << ini.toStdString();
  EXPECT_TRUE(ini.contains("ENVIAR_DADOS=0"));
  EXPECT_TRUE(ini.contains("INTERVALO_SINCRONIZACAO=15"));
  // The line break is part of the match: without it "LOJA 7 " with its trailing space would pass
  // too. Either line ending will do.
  EXPECT_TRUE(ini.contains("IDENTIFICACAO=LOJA 7\r\n") || ini.contains("IDENTIFICACAO=LOJA 7\n"));
  EXPECT_EQ(TContaConfiguracaoIni().ToHash(), "SEGREDO123");
}

TEST(CliConfigurar, SegredoPelaEntradaPadrao) {
  TLojaTeste loja;
  // A value of "-" is read from standard input. The line break that ends the input is not part of
  // it, as the exact comparison below shows.
  const auto r = loja.Executar({"configurar", "HASH=-"}, "DO-STDIN-77\n");
  EXPECT_EQ(r.Codigo, 0) << r.Erro.toStdString();
  EXPECT_EQ(TContaConfiguracaoIni().ToHash(), "DO-STDIN-77");
  EXPECT_FALSE(loja.ConfigIni().contains("DO-STDIN-77"));
}

TEST(CliConfigurar, SecaoConexaoCriptografaASenhaDoComponenteZero) {
  TLojaTeste loja;
  auto r = loja.Executar({"configurar", "--secao", "CONEXAO", "TIPO_ENGINE=0", "SENHA=pg-senha", "PORTA=5433"});
  EXPECT_EQ(r.Codigo, 0) << r.Erro.toStdString();
  EXPECT_FALSE(loja.ConfigIni().contains("pg-senha"));
  EXPECT_EQ(TUtilCriptografia::doDescriptografar(loja.Ler("SENHA", "CONEXAO")), "pg-senha");
  EXPECT_EQ(loja.Ler("PORTA", "CONEXAO"), "5433");

  // The section name is accepted in lower case and after "=". The store still holds TIPO_ENGINE=0
  // from the first run, so the password has to follow the engine given in this same command.
  r = loja.Executar({"configurar", "--secao=conexao", "TIPO_ENGINE=1", "SENHA=zeos-senha"});
  EXPECT_EQ(r.Codigo, 0) << r.Erro.toStdString();
  EXPECT_EQ(loja.Ler("SENHA", "CONEXAO"), "zeos-senha");  // the other engines read it as stored
  EXPECT_FALSE(r.Saida.contains("zeos-senha"));
}

TEST(CliConfigurar, ChaveOuValorInvalidoNaoGravaNada) {
  struct Caso {
    QStringList Argumentos;
    const char* Motivo;
  };
  // In the two-pair cases AMBIENTE=B comes first and is valid, so writing pair by pair would
  // change the ini before the bad pair is met. Keys belong to a section: BANCO is refused without
  // --secao, AMBIENTE inside CONEXAO. The refused HASH has 21 characters.
  const Caso casos[] = {
      {{"configurar", "AMBIENTE=B", "DESCONHECIDA=1"}, "DESCONHECIDA"},
      {{"configurar", "AMBIENTE=B", "QTDE_LOTE=501"}, "QTDE_LOTE"},
      {{"configurar", "AMBIENTE=B", "ENVIADO_EM=01/01/2026 00:00:00"}, "ENVIADO_EM"},
      {{"configurar", "AMBIENTE=B", "HASH=123456789012345678901"}, "HASH"},
      {{"configurar", "AMBIENTE=B", "BANCO=x.db"}, "BANCO"},
      {{"configurar", "--secao", "CONEXAO", "AMBIENTE=B"}, "AMBIENTE"},
      {{"configurar", "--secao", "PARAMETROS", "GRAVAR_LOG_SQL=1"}, "PARAMETROS"},
      {{"configurar", "AMBIENTE"}, "CHAVE=VALOR"},
      {{"configurar"}, "CHAVE=VALOR"},
  };
  for (const auto& c : casos) {
    // A new store for each case keeps one case's writes out of the next one's starting text.
    TLojaTeste loja;
    const QString antes = loja.ConfigIni();
    const auto r = loja.Executar(c.Argumentos);
    EXPECT_EQ(r.Codigo, 64) << c.Argumentos.join(' ').toStdString();
    EXPECT_TRUE(r.Erro.contains(QString::fromUtf8(c.Motivo))) << r.Erro.toStdString();
    EXPECT_EQ(loja.ConfigIni(), antes) << c.Argumentos.join(' ').toStdString();
  }
}

TEST(CliUso, ComandosEOpcoesDesconhecidosSaoErrosDeUso) {
  TLojaTeste loja;
  // One store serves all cases, since none of them should get as far as doing work. Options are
  // checked per command: --secao is refused by sincronizar although configurar takes it.
  const std::pair<QStringList, int> casos[] = {
      {{}, 64},
      {{"sincronizarr"}, 64},
      {{"--verboso"}, 64},
      {{"sincronizar", "--direcao", "lado"}, 64},
      {{"sincronizar", "--direcao"}, 64},
      {{"sincronizar", "--secao", "CONEXAO"}, 64},
      {{"validar", "--manual"}, 64},
      {{"parear", "extra"}, 64},
      {{"migrar"}, 64},
      {{"diagnostico", "--pacote"}, 64},
      {{"diagnostico", "--json"}, 64},
      {{"diagnostico", "--help"}, 0},
      {{"--help"}, 0},
      {{"sincronizar", "--help"}, 0},
      {{"configurar", "--help"}, 0},
      {{"--version"}, 0},
  };
  for (const auto& [argumentos, codigo] : casos) {
    const auto r = loja.Executar(argumentos);
    EXPECT_EQ(r.Codigo, codigo) << argumentos.join(' ').toStdString() << "\n" << r.Erro.toStdString();
  }
  // Checked after the whole loop, so a single request from any of the cases fails it.
  EXPECT_TRUE(ToRequisicoes(loja.Simulador()).isEmpty());
  const auto ajuda = loja.Executar({"configurar", "--help"});
  EXPECT_TRUE(ajuda.Saida.contains("URL_INTERNET"));
  EXPECT_TRUE(ajuda.Saida.contains("TIPO_ENGINE"));
}

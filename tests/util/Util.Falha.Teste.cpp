/*
 * Checks how a technical error message becomes a sentence for the user. TUtilFalha::ToExplicacao
 * takes the raw message and returns a Frase to show first and the Detalhes kept behind it; one
 * table drives the test, pairing sample messages with the expected start of the sentence. Where a
 * message is explained, the sentence has two lines: what could not be done, then the likely cause
 * or a pointer to the details.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Teste.Impressao.h"
#include "Util.Falha.h"

namespace {
struct TCaso {
  const char* Mensagem;
  const char* Frase;  // the beginning of the sentence; nullptr: the message is plain and shown as it is
};
}  // namespace

// What a store owner reads first for the messages the drivers and the layers write; the message itself
// goes under "Detalhes" (without a leading "ERRO: "), and a plain message stays as it is.
TEST(TUtilFalha, FraseSimplesEMensagemNosDetalhes) {
  // Different wordings of one cause must meet in one sentence: the refused passwords of PostgreSQL
  // and MySQL expect the same text. Bracketed step names choose the first line, so "[SEND
  // PRODUTOS]" leads to the one about sending products, and the cause picks the second.
  const std::vector<TCaso> casos{
      {"ERRO: Não foi possível conectar ao banco de dados da loja (PostgreSQL em localhost:5432).\n\nconnection to "
       "server on socket \"/var/run/postgresql/.s.PGSQL.5432\" failed: No such file or directory\n\tIs the server "
       "running locally and accepting connections on that socket?",
       "Não foi possível acessar o banco de dados da loja.\nO servidor do banco de dados não respondeu"},
      {"FATAL:  password authentication failed for user \"postgres\" QPSQL: Unable to connect",
       "Não foi possível acessar o banco de dados da loja.\nO servidor do banco de dados recusou o usuário ou a senha"},
      {"Access denied for user 'loja'@'localhost' (using password: YES) QMYSQL: Unable to connect",
       "Não foi possível acessar o banco de dados da loja.\nO servidor do banco de dados recusou o usuário ou a senha"},
      {"FATAL:  database \"lojaa\" does not exist",
       "Não foi possível acessar o banco de dados da loja.\nO banco de "
       "dados informado não existe no servidor"},
      {"ERRO AO LER CNPJ: Arquivo do banco de dados não encontrado: /loja/loja.db",
       "Não foi possível ler o CNPJ da empresa no banco de dados da loja.\nO arquivo do banco de dados não foi "
       "encontrado"},
      {"Can't connect to MySQL server on '127.0.0.1:3307' (111)",
       "Não foi possível acessar o banco de dados da "
       "loja.\nO servidor do banco de dados não respondeu"},
      {"Unable to complete network request to host \"localhost\".",
       "Não foi possível acessar o banco de dados da "
       "loja.\nO servidor do banco de dados não "
       "respondeu"},
      {"[SEND PRODUTOS] [ENVIA REQUEST] Conexão recusada pelo servidor 127.0.0.1:9",
       "Não foi possível enviar produtos à plataforma ZELPO Online.\nA plataforma ZELPO Online não respondeu"},
      {"[SEND UNIDADES] [EXPORT JSON UNIDADES] [LOAD UNIDADES] Erro [EXECUTAR CONSULTA]: no such table: unidades",
       "Não foi possível enviar unidades à plataforma ZELPO Online.\nO motivo está em \"Detalhes\""},
      {"Tempo limite de 60 segundos esgotado sem resposta de https://plataforma.exemplo/api/empresa/validacao",
       "Não foi possível falar com a plataforma ZELPO Online.\nA plataforma ZELPO Online não respondeu"},
      {"Não existe conexão com a internet !", nullptr},
      {"ERRO: Os parâmetros obrigatórios não foram configurados ! (HASH)", nullptr},
      {"Nenhum cadastro selecionado", nullptr},
  };
  for (const TCaso& caso : casos) {
    const QString mensagem = QString::fromUtf8(caso.Mensagem);
    const TFalhaExplicada falha = TUtilFalha::ToExplicacao(mensagem);
    if (!caso.Frase) {
      // A plain message is compared whole, so one that starts with "ERRO: " keeps that prefix
      // here.
      EXPECT_EQ(falha.Frase, mensagem);
      EXPECT_TRUE(falha.Detalhes.isEmpty()) << caso.Mensagem;
      continue;
    }
    // Only the beginning is compared; advice that follows the cause can change without touching
    // the table.
    EXPECT_TRUE(falha.Frase.startsWith(QString::fromUtf8(caso.Frase)))
        << caso.Mensagem << "\n=> " << falha.Frase.toStdString();
    // The step names in brackets belong to the details and must not reach the sentence.
    EXPECT_FALSE(falha.Frase.contains(QLatin1Char('['))) << falha.Frase.toStdString();
    QString semPrefixo = mensagem;
    // Six is the length of "ERRO: ". Only that exact prefix is cut: "ERRO AO LER CNPJ: ..." does
    // not match it and stays whole in the details.
    if (semPrefixo.startsWith("ERRO: ")) semPrefixo = semPrefixo.mid(6);
    EXPECT_EQ(falha.Detalhes, semPrefixo.trimmed());
  }
}

/*
 * Supplies the engine-specific parts of TDatasetBase: the engine constant teZeos, passed to the
 * base constructor, and the translation of query error messages. A message that reports a broken
 * network link is swapped for a fixed Portuguese text; any other goes through untouched.
 */
#include "Dataset.ZQuery.h"

#include "Conexao.Tipos.h"

namespace {
// Width to which four of the message's texts are padded with spaces; leftJustified does not cut a
// longer text.
constexpr int LARGURA_LINHA = 81;
}

std::shared_ptr<iDataset> TDatasetZQuery::New(std::shared_ptr<iConexao> aConexao) {
  return std::make_shared<TDatasetZQuery>(std::move(aConexao));
}

TDatasetZQuery::TDatasetZQuery(std::shared_ptr<iConexao> aConexao) : TDatasetBase(std::move(aConexao), teZeos) {}

QString TDatasetZQuery::ToMensagemConexaoPerdida() {
  const QString crlf = QStringLiteral("\r\n");
  return QStringLiteral("ERRO DE CONEXÃO !") + crlf +
         QStringLiteral("DETECTAMOS QUE SEU COMPUTADOR PERDEU CONEXÃO VIA REDE COM O SERVIDOR.")
             .leftJustified(LARGURA_LINHA, QLatin1Char(' ')) +
         crlf + crlf + QStringLiteral("AÇÕES DISPONÍVEIS:").leftJustified(LARGURA_LINHA, QLatin1Char(' ')) + crlf +
         QStringLiteral("- REDE CABEADA, VERIFIQUE SE O CABO DE REDE ESTÁ CONECTA AO COMPUTADOR")
             .leftJustified(LARGURA_LINHA, QLatin1Char(' ')) +
         crlf +
         QStringLiteral(
             "- REDE WIFI, PODE OCORRER PROBLEMAS COM A SUA ANTENA, ROTEADOR OU O SINAL WIFI SOFRER "
             "INTERFERÊNCIA");
}

// The message is upper-cased before the search, so its letter case does not matter.
QString TDatasetZQuery::ToMensagemErroConsulta(const QString& aMensagem) const {
  // Firebird's "Unable to complete network request to host" is how the client reports a lost link.
  if (aMensagem.toUpper().contains(QLatin1String("COMPLETE NETWORK REQUEST"))) return ToMensagemConexaoPerdida();
  return aMensagem;
}

/*
 * Sends one platform request and writes its log block whether it is answered or fails. The
 * cancellation check, URL, headers, body and call share one try, so a standard exception from any
 * of them is logged and leaves as EFalhaPlataforma.
 */
#include "Plataforma.Cliente.h"

#include "Util.Cancelamento.h"

TClientePlataforma::TClientePlataforma(const QString& aHash, const QString& aCnpj, const QString& aPastaLog,
                                       const QString& aPrefixoLog)
    : FHash(aHash),
      FToken(TUtilPlataforma::ToToken(aHash)),
      FCnpj(aCnpj),
      FPastaLog(aPastaLog),
      FPrefixoLog(aPrefixoLog) {}

THttpResposta TClientePlataforma::DoEnviar(const TPedidoPlataforma& aPedido, const TEvResposta& aAoResponder) {
  TLogRequisicao log;
  log.Acao = aPedido.Acao;
  log.Enviado = aPedido.Enviado;
  log.Segredos = aPedido.Segredos;
  // Added before anything in the try can throw, so the failure block carries them too.
  log.Segredos << FHash << FToken;
  THttpResposta resposta;
  try {
    if (FCancelamento) FCancelamento->DoVerificar();
    log.Url = TUtilPlataforma::ToUrl(aPedido.Caminho);
    auto http = THttpCliente::New()->Url(log.Url);
    if (aPedido.Identificacao)
      http->Cabecalhos(TUtilPlataforma::ToCabecalhos(FToken, FCnpj, aPedido.Carga));
    else if (!aPedido.Carga.isEmpty())
      http->Cabecalho(QStringLiteral("X-Carga"), aPedido.Carga);
    if (!aPedido.ContentType.isEmpty()) http->Cabecalho(QStringLiteral("Content-Type"), aPedido.ContentType);
    if (!aPedido.Corpo.isEmpty()) http->CorpoJson(aPedido.Corpo);
    if (!aPedido.ArquivoCaminho.isEmpty())
      http->CorpoArquivo(aPedido.ArquivoCampo, aPedido.ArquivoCaminho, aPedido.ArquivoTipo);
    if (aPedido.TempoLimite > 0) http->TempoLimite(aPedido.TempoLimite);
    // Any method other than POST or PUT goes out as GET.
    resposta = aPedido.Metodo == "POST" ? http->Post() : aPedido.Metodo == "PUT" ? http->Put() : http->Get();
    log.StatusCode = resposta.StatusCode;
    log.Recebido = resposta.Texto;
    // Runs before the block is written, so it can still change log; if it throws, the answered
    // request is logged with its status and raised as a failure.
    if (aAoResponder) aAoResponder(resposta, log);
  } catch (const std::exception& e) {
    log.Excecao = ToMensagem(e);
    TUtilPlataforma::DoGravarLogRequisicao(FPastaLog, FPrefixoLog, log);
    // Only an ECancelado marks the failure as a cancellation.
    throw EFalhaPlataforma(aPedido.Tag, log.Excecao, dynamic_cast<const ECancelado*>(&e) != nullptr);
  }
  TUtilPlataforma::DoGravarLogRequisicao(FPastaLog, FPrefixoLog, log);
  return resposta;
}

#include "Plataforma.Cliente.h"

#include "Util.Cancelamento.h"

TClientePlataforma::TClientePlataforma(const QString& aHash, const QString& aCnpj, const QString& aPastaLog,
                                       const QString& aPrefixoLog)
    : FToken(TUtilPlataforma::ToToken(aHash)), FCnpj(aCnpj), FPastaLog(aPastaLog), FPrefixoLog(aPrefixoLog) {}

QString TClientePlataforma::ToTextoExibivel(const QString& aTexto) const {
  return TUtilPlataforma::ToTrechoExibivel(aTexto, {FToken},
                                           TUtilPlataforma::ToArquivoLogRequisicao(FPastaLog, FPrefixoLog));
}

void TClientePlataforma::DoGravarLog(const TLogRequisicao& aLog) const {
  if (!FEvFalhaLog) {
    TUtilPlataforma::DoGravarLogRequisicao(FPastaLog, FPrefixoLog, aLog);
    return;
  }
  try {
    TUtilPlataforma::DoGravarLogRequisicao(FPastaLog, FPrefixoLog, aLog);
  } catch (const std::exception& e) {
    FEvFalhaLog(ToMensagem(e));
  }
}

THttpResposta TClientePlataforma::DoEnviar(const TPedidoPlataforma& aPedido, const TEvResposta& aAoResponder) {
  TLogRequisicao log;
  log.Acao = aPedido.Acao;
  log.Enviado = aPedido.Enviado;
  log.Segredos = aPedido.Segredos;
  THttpResposta resposta;
  try {
    log.Url = TUtilPlataforma::ToUrl(aPedido.Caminho);
    auto http = THttpCliente::New()->Url(log.Url)->Cancelamento(FCancelamento);
    if (aPedido.Identificacao) http->Cabecalhos(TUtilPlataforma::ToCabecalhos(FToken, FCnpj, aPedido.Carga));
    if (!aPedido.ContentType.isEmpty()) http->Cabecalho(QStringLiteral("Content-Type"), aPedido.ContentType);
    if (!aPedido.Corpo.isEmpty()) http->CorpoJson(aPedido.Corpo);
    if (!aPedido.ArquivoCaminho.isEmpty())
      http->CorpoArquivo(aPedido.ArquivoCampo, aPedido.ArquivoCaminho, aPedido.ArquivoTipo);
    if (aPedido.TempoLimite > 0) http->TempoLimite(aPedido.TempoLimite);
    if (aPedido.SomenteBytes) http->SomenteBytes();

    if (aPedido.Metodo == "POST")
      resposta = http->Post();
    else if (aPedido.Metodo == "PUT")
      resposta = http->Put();
    else
      resposta = http->Get();
    log.StatusCode = resposta.StatusCode;
    log.Recebido = resposta.Texto;  // passwords in it are masked by the block writer
    if (aPedido.SomenteBytes) log.RecebidoBytes = resposta.Bytes;
    if (aAoResponder) aAoResponder(resposta, log);
  } catch (const std::exception& e) {
    log.Excecao = ToMensagem(e);
    if (aPedido.LogNaFalha) DoGravarLog(log);
    throw EFalhaPlataforma(aPedido.Tag, log.Excecao, dynamic_cast<const ECancelado*>(&e) != nullptr);
  }
  DoGravarLog(log);
  return resposta;
}

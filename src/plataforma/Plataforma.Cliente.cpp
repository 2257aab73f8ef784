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

std::exception_ptr TClientePlataforma::ToFalhaEnvio(const TPedidoPlataforma& aPedido, const TEvResposta& aAoResponder,
                                                    THttpResposta& aResposta, TLogRequisicao& aLog) {
  aLog.Acao = aPedido.Acao;
  aLog.Enviado = aPedido.Enviado;
  aLog.Segredos = aPedido.Segredos;
  try {
    aLog.Url = TUtilPlataforma::ToUrl(aPedido.Caminho);
    auto http = THttpCliente::New()->Url(aLog.Url)->Cancelamento(FCancelamento);
    if (aPedido.Identificacao) http->Cabecalhos(TUtilPlataforma::ToCabecalhos(FToken, FCnpj, aPedido.Carga));
    if (!aPedido.ContentType.isEmpty()) http->Cabecalho(QStringLiteral("Content-Type"), aPedido.ContentType);
    if (!aPedido.Corpo.isEmpty()) http->CorpoJson(aPedido.Corpo);
    if (!aPedido.ArquivoCaminho.isEmpty())
      http->CorpoArquivo(aPedido.ArquivoCampo, aPedido.ArquivoCaminho, aPedido.ArquivoTipo);
    if (aPedido.TempoLimite > 0) http->TempoLimite(aPedido.TempoLimite);
    if (aPedido.SomenteBytes) http->SomenteBytes();

    if (aPedido.Metodo == "POST")
      aResposta = http->Post();
    else if (aPedido.Metodo == "PUT")
      aResposta = http->Put();
    else
      aResposta = http->Get();
    aLog.StatusCode = aResposta.StatusCode;
    aLog.Recebido = aResposta.Texto;  // passwords in it are masked by the block writer
    if (aPedido.SomenteBytes) aLog.RecebidoBytes = aResposta.Bytes;
    if (aAoResponder) aAoResponder(aResposta, aLog);
  } catch (const std::exception& e) {
    aLog.Excecao = ToMensagem(e);
    return std::make_exception_ptr(
        EFalhaPlataforma(aPedido.Tag, aLog.Excecao, dynamic_cast<const ECancelado*>(&e) != nullptr));
  }
  return nullptr;
}

THttpResposta TClientePlataforma::DoEnviar(const TPedidoPlataforma& aPedido, const TEvResposta& aAoResponder) {
  TLogRequisicao log;
  THttpResposta resposta;
  const std::exception_ptr falha = ToFalhaEnvio(aPedido, aAoResponder, resposta, log);
  if (!falha || aPedido.LogNaFalha) DoGravarLog(log);
  if (falha) std::rethrow_exception(falha);
  return resposta;
}

void TClientePlataforma::DoEnviarEntregando(const TPedidoPlataforma& aPedido, const TEvEntrega& aEntregar) {
  TLogRequisicao log;
  THttpResposta resposta;
  const std::exception_ptr falha = ToFalhaEnvio(aPedido, {}, resposta, log);
  aEntregar(falha ? THttpResposta() : resposta, falha);
  if (!falha || aPedido.LogNaFalha) DoGravarLog(log);
}

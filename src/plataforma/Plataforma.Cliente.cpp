/*
 * Sends requests to the platform and records each exchange in a log block. ToFalhaEnvio does the
 * sending for the three public ways and returns a failure as a value, which lets each of them
 * choose when to write the block and how to pass the failure on. DoEnviar logs and then raises,
 * DoEnviarEntregando delivers and then logs, and DoEnviarComBlocoAdiante leaves the writing to
 * another thread through TBlocoLogAdiante.
 */
#include "Plataforma.Cliente.h"

#include "Util.Cancelamento.h"

TClientePlataforma::TClientePlataforma(const QString& aHash, const QString& aCnpj, const QString& aPastaLog,
                                       const QString& aPrefixoLog)
    : FToken(TUtilPlataforma::ToToken(aHash)), FCnpj(aCnpj), FPastaLog(aPastaLog), FPrefixoLog(aPrefixoLog) {}

QString TClientePlataforma::ToTextoExibivel(const QString& aTexto) const {
  return TUtilPlataforma::ToTrechoExibivel(aTexto, {FToken},
                                           TUtilPlataforma::ToArquivoLogRequisicao(FPastaLog, FPrefixoLog));
}

// With a failure event set, a log that cannot be written is reported there and the request's
// outcome stands.
void TClientePlataforma::DoGravarLog(const TLogRequisicao& aLog) const {
  try {
    TUtilPlataforma::DoGravarLogRequisicao(FPastaLog, FPrefixoLog, aLog);
  } catch (const std::exception& e) {
    DoRelatarFalhaLog(e);
  }
}

// Called from the handler of e: without a failure event, e itself goes on up.
void TClientePlataforma::DoRelatarFalhaLog(const std::exception& e) const {
  // A bare throw needs an exception being handled; outside a catch block it would end the program.
  if (!FEvFalhaLog) throw;
  FEvFalhaLog(ToMensagem(e));
}

THttpResposta TClientePlataforma::DoEnviarComBlocoAdiante(const TPedidoPlataforma& aPedido, TBlocoLogAdiante& aBloco) {
  aBloco.Esperar();  // one block at a time, in order
  TLogRequisicao log;
  THttpResposta resposta;
  const std::exception_ptr falha = ToFalhaEnvio(aPedido, {}, resposta, log);
  if (falha) {
    // A failed request is logged on this thread, since no caller is left working beside it.
    if (aPedido.LogNaFalha) DoGravarLog(log);
    std::rethrow_exception(falha);
  }
  aBloco.FCliente = this;
  // The thread owns copies of the folder and prefix and the moved log, so it never touches the
  // client.
  aBloco.FGravacao = std::async(std::launch::async, [pasta = FPastaLog, prefixo = FPrefixoLog, log = std::move(log)] {
    TUtilPlataforma::DoGravarLogRequisicao(pasta, prefixo, log);
  });
  return resposta;
}

TBlocoLogAdiante::~TBlocoLogAdiante() {
  // Only waits: an error from the writing thread is not raised from a destructor. Call Esperar to
  // have it reported.
  if (FGravacao.valid()) FGravacao.wait();
}

void TBlocoLogAdiante::Esperar() {
  if (!FGravacao.valid()) return;
  try {
    // get() raises the thread's error here and leaves the future invalid, so a second Esperar
    // returns at once. FCliente is used only on failure, and the client must still exist then.
    FGravacao.get();
  } catch (const std::exception& e) {
    FCliente->DoRelatarFalhaLog(e);
  }
}

// Returns null on success. The status code is not judged here: a 404 counts as an answer unless
// aAoResponder raises.
std::exception_ptr TClientePlataforma::ToFalhaEnvio(const TPedidoPlataforma& aPedido, const TEvResposta& aAoResponder,
                                                    THttpResposta& aResposta, TLogRequisicao& aLog) {
  aLog.Acao = aPedido.Acao;
  aLog.Enviado = aPedido.Enviado;
  aLog.Segredos = aPedido.Segredos;
  try {
    aLog.Url = (FUrlBase.isEmpty() ? TUtilPlataforma::ToUrlBase() : FUrlBase) + aPedido.Caminho;
    auto http = THttpCliente::New()->Url(aLog.Url)->Cancelamento(FCancelamento);
    if (aPedido.Identificacao) http->Cabecalhos(TUtilPlataforma::ToCabecalhos(FToken, FCnpj, aPedido.Carga));
    if (!aPedido.ContentType.isEmpty()) http->Cabecalho(QStringLiteral("Content-Type"), aPedido.ContentType);
    if (!aPedido.Corpo.isEmpty()) http->CorpoJson(aPedido.Corpo);
    if (!aPedido.ArquivoCaminho.isEmpty())
      http->CorpoArquivo(aPedido.ArquivoCampo, aPedido.ArquivoCaminho, aPedido.ArquivoTipo);
    if (aPedido.TempoLimite > 0) http->TempoLimite(aPedido.TempoLimite);
    if (aPedido.SomenteBytes) http->SomenteBytes();

    // A method other than exactly "POST" or "PUT" is sent as GET.
    if (aPedido.Metodo == "POST")
      aResposta = http->Post();
    else if (aPedido.Metodo == "PUT")
      aResposta = http->Put();
    else
      aResposta = http->Get();
    aLog.StatusCode = aResposta.StatusCode;
    aLog.Recebido = aResposta.Texto;  // passwords in it are masked by the block writer
    if (aPedido.SomenteBytes) aLog.RecebidoBytes = aResposta.Bytes;
    // Runs after the answer is in the log, so an exception from the callback is recorded together
    // with the status and text that caused it.
    if (aAoResponder) aAoResponder(aResposta, aLog);
  } catch (const std::exception& e) {
    aLog.Excecao = ToMensagem(e);
    // Wrapping loses the original type, so a cancellation is carried on as a flag.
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
  // Delivery comes before the log write, so the receiver does not wait for the disk. A failure
  // arrives as the second argument beside an empty answer and is not raised here.
  aEntregar(falha ? THttpResposta() : resposta, falha);
  if (!falha || aPedido.LogNaFalha) DoGravarLog(log);
}

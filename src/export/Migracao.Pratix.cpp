#include "Migracao.Pratix.h"

#include "Log.Texto.h"
#include "Plataforma.Cliente.h"
#include "Util.Cancelamento.h"
#include "Util.Constantes.h"
#include "Util.Criptografia.h"
#include "Util.Excecao.h"
#include "Util.Ini.h"
#include "Util.Plataforma.h"

namespace {
const QString kPastaLog = QStringLiteral("enviadas");
const QString kPrefixoLog = QStringLiteral("log_EXPORT_");
constexpr int kLotePadrao = 100;
}  // namespace

TMigracaoPratix::TMigracaoPratix(std::shared_ptr<iConexao> aConexao, const QString& aCnpj)
    : FConexao(std::move(aConexao)), FCnpj(aCnpj) {
  const QString hash = TUtilCriptografia::doDescriptografar(
      TUtilIni::doLeString(Constantes::SECAO_ZELPO_ONLINE, Constantes::CHAVE_HASH, QString()));
  FCliente = std::make_unique<TClientePlataforma>(hash, FCnpj, kPastaLog, kPrefixoLog);
  // The platform has kept what it was sent by the time its block is logged: a full disk must not stop the
  // identifiers being written back, or the next send would post every row again.
  FCliente->DoSetFalhaLog([this](const QString& aMensagem) {
    if (FFalhaLog.isEmpty()) FFalhaLog = aMensagem;
  });
  FLimiteLote = TUtilIni::doLeInteger(Constantes::SECAO_ZELPO_ONLINE, Constantes::CHAVE_QTDE_LOTE, kLotePadrao);
  if (FLimiteLote < 1) {
    // The settings screen allows 1 to 500; a smaller value can only have been written by hand. A lot of
    // no rows would never end, so one row per request it is.
    DoRegistrarLog(QStringLiteral("QTDE_LOTE = %1 é menor que 1: os lotes serão de 1 registro.").arg(FLimiteLote));
    FLimiteLote = 1;
  }
}

TMigracaoPratix::~TMigracaoPratix() = default;

std::unique_ptr<TMigracaoPratix> TMigracaoPratix::New(std::shared_ptr<iConexao> aConexao, const QString& aCnpj) {
  return std::make_unique<TMigracaoPratix>(std::move(aConexao), aCnpj);
}

void TMigracaoPratix::DoSetCancelamento(std::shared_ptr<TCancelamento> aCancelamento) {
  FCancelamento = aCancelamento;
  FCliente->DoSetCancelamento(std::move(aCancelamento));
}

bool TMigracaoPratix::IsCancelado() const {
  return FCancelamento && FCancelamento->IsCancelado();
}

void TMigracaoPratix::DoVerificarCancelamento() const {
  if (FCancelamento) FCancelamento->DoVerificar();
}

std::mutex& TMigracaoPratix::MutexLog() {
  static std::mutex mutex;
  return mutex;
}

void TMigracaoPratix::DoRegistrarLog(const QString& aLinha) {
  // After the block of a request whose answer is being handled, which may still be being written.
  std::lock_guard trava(MutexLog());
  try {
    TLogTexto::New()
        ->Diretorio(kPastaLog)
        ->NomeArquivo(kPrefixoLog + TLogTexto::ToCarimboHora() + QStringLiteral(".txt"))
        ->GravarLog(aLinha);
  } catch (const std::exception&) {
    // A note of ours that cannot be written must not end a write-back; the request blocks of the same
    // file report the folder's fault.
  }
}

void TMigracaoPratix::DoConferirLog(const QString& aTag, TResultadoRegistro& aResultado) const {
  if (FFalhaLog.isEmpty() || !aResultado.Erro.isEmpty() || aResultado.Cancelado) return;
  aResultado.Erro = aTag + QStringLiteral("[LOG] ") + FFalhaLog;
}

TPedidoPlataforma TMigracaoPratix::ToPedidoEnvio(const QString& aEndPoint, const QString& aJson) {
  TPedidoPlataforma pedido;
  pedido.Acao = QStringLiteral("Exportação de Dados");
  pedido.Metodo = QByteArrayLiteral("POST");
  pedido.Caminho = aEndPoint;
  pedido.Carga = TUtilPlataforma::CargaCompleta;
  pedido.ContentType = QStringLiteral("application/json");
  if (!aJson.trimmed().isEmpty()) pedido.Corpo = aJson;
  // The users' passwords travel in the request but never reach the log: their values are blanked in
  // the logged copy. Only bodies that name the member are scanned for it.
  pedido.Enviado = aJson.contains(QLatin1String("\"senha\""), Qt::CaseInsensitive)
                       ? TUtilPlataforma::ToJsonMascarado(aJson, QString())
                       : aJson;
  pedido.Tag = QStringLiteral("[ENVIA REQUEST] ");
  return pedido;
}

int TMigracaoPratix::DoEnviaRequest(const QString& aEndPoint, const QString& aJson, QString& aResponse) {
  const THttpResposta resposta = FCliente->DoEnviar(ToPedidoEnvio(aEndPoint, aJson));
  aResponse = resposta.Texto;
  return resposta.StatusCode;
}

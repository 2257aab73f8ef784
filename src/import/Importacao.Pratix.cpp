/*
 * Carries the requests and lookups that the register descriptions rely on: fetching pending rows,
 * confirming the saved ones and finding the local key behind a uuid. The setters supply the log
 * callback, the cancellation token and the change limit before a run starts receiving. Both forms
 * of DoEnviar pass through ToRespostaRelatandoFalha on their way to FCliente, so a failed request
 * is reported to the memo in one place. FTagAtual links a step to its limit: DoReceber fills it
 * around the operation and ToLimiteAlteracao reads it meanwhile.
 */
#include "Importacao.Pratix.h"

#include "Conexao.Interfaces.h"
#include "Dataset.Factory.h"
#include "Importacao.Motor.h"
#include "Sql.DML.h"
#include "Util.Cancelamento.h"
#include "Util.Criptografia.h"
#include "Util.Excecao.h"
#include "Util.Ini.h"
#include "Util.Json.h"
#include "Util.Params.h"
#include "Util.Plataforma.h"
#include "Util.System.h"

namespace {
const QString kJson = QStringLiteral("application/json");
}  // namespace

// The settings are read once, here, so a HASH changed later reaches only an importer built after
// the change.
TImportacaoPratix::TImportacaoPratix(std::shared_ptr<iConexao> aConexao, const QString& aCnpj)
    : FConexao(std::move(aConexao)),
      FCliente(TUtilCriptografia::doDescriptografar(
                   TUtilIni::doLeString(QStringLiteral("ZELPO_ONLINE"), QStringLiteral("HASH"), QString())),
               aCnpj, QStringLiteral("recebidas"), QStringLiteral("log_IMPORT_")) {}

std::unique_ptr<TImportacaoPratix> TImportacaoPratix::New(std::shared_ptr<iConexao> aConexao, const QString& aCnpj) {
  return std::make_unique<TImportacaoPratix>(std::move(aConexao), aCnpj);
}

void TImportacaoPratix::DoSetEventoLog(TEvLog AEvento) {
  FEvLog = std::move(AEvento);
}

void TImportacaoPratix::DoEnviaLog(const QString& AValue) const {
  if (FEvLog) FEvLog(AValue);
}

// The token is kept in the client alone; IsCancelado and DoVerificarCancelamento read it back from
// there, so the request in flight and the row loop obey the same one.
void TImportacaoPratix::DoSetCancelamento(std::shared_ptr<TCancelamento> aCancelamento) {
  FCliente.DoSetCancelamento(std::move(aCancelamento));
}

void TImportacaoPratix::DoSetLimiteAlteracao(int aLimite, const QStringList& aLiberados) {
  FLimiteAlteracao = aLimite;
  FLiberados = aLiberados;
}

TResultadoRegistro TImportacaoPratix::DoReceber(const TRecebimento& aPasso) {
  // The tag must be in place before the operation runs, because ToLimiteAlteracao treats an empty
  // tag as no limit.
  FTagAtual = aPasso.Tag;
  TResultadoRegistro resultado = (this->*aPasso.Receber)();
  FTagAtual.clear();
  // Set after the call, so it replaces whatever tag the operation left in its result.
  resultado.Tag = aPasso.Tag;
  return resultado;
}

int TImportacaoPratix::ToLimiteAlteracao() const {
  // Only a kind received as a step of the run has a tag for its memo line; a kind let through passes.
  if (FTagAtual.isEmpty() || FLiberados.contains(FTagAtual, Qt::CaseInsensitive)) return 0;
  // With a limit of 30 and "mesas" among the kinds let through, the tag "MESAS" gives 0 and a tag
  // outside the list gives 30. A DoReceiveX called directly, not through DoReceber, finds no tag
  // and also gets 0.
  return FLimiteAlteracao;
}

// False while no token has been set: an importer without one runs to its end.
bool TImportacaoPratix::IsCancelado() const {
  return FCliente.Cancelamento() && FCliente.Cancelamento()->IsCancelado();
}

void TImportacaoPratix::DoVerificarCancelamento() const {
  if (FCliente.Cancelamento()) FCliente.Cancelamento()->DoVerificar();
}

THttpResposta TImportacaoPratix::DoEnviar(const TPedidoPlataforma& aPedido,
                                          const TClientePlataforma::TEvResposta& aAoResponder) {
  // The token travels only in a header, which the block does not record, so there is no secret to blank
  // out of the texts (a search through every received body would cost more than the rest of the block).
  return ToRespostaRelatandoFalha([&] { return FCliente.DoEnviar(aPedido, aAoResponder); });
}

THttpResposta TImportacaoPratix::DoEnviar(const TPedidoPlataforma& aPedido, TBlocoLogAdiante& aBloco) {
  return ToRespostaRelatandoFalha([&] { return FCliente.DoEnviarComBlocoAdiante(aPedido, aBloco); });
}

// Both ways of sending differ only in aEnviar, which runs inside the try. Only EFalhaPlataforma is
// reported here; another exception passes through without a memo line.
THttpResposta TImportacaoPratix::ToRespostaRelatandoFalha(const std::function<THttpResposta()>& aEnviar) {
  try {
    return aEnviar();
  } catch (const EFalhaPlataforma& e) {
    DoEnviaLog(e.Motivo());
    // A bare throw keeps the same exception object, so callers still see the tag and the cancelled
    // mark that the client put in it.
    throw;
  }
}

namespace {

TPedidoPlataforma ToPedidoRegistros(const QString& aEndPoint, const QString& aCarga) {
  TPedidoPlataforma pedido;
  pedido.Acao = QStringLiteral("Importação de Dados");
  pedido.Caminho = aEndPoint;
  // The load is handed over for the identification headers, not as a body: Corpo stays unset.
  // Enviado holds the same text because the log block records that field.
  pedido.Carga = aCarga;
  pedido.ContentType = kJson;
  pedido.Enviado = aCarga;
  pedido.Tag = QStringLiteral("[ENVIA REQUEST] ");
  return pedido;
}

}  // namespace

int TImportacaoPratix::DoEnviaRequest(const QString& aEndPoint, const QString& aCarga, QString& aResponse) {
  THttpResposta resposta = DoEnviar(ToPedidoRegistros(aEndPoint, aCarga));
  aResponse = std::move(resposta.Texto);
  return resposta.StatusCode;
}

int TImportacaoPratix::DoEnviaRequest(const QString& aEndPoint, const QString& aCarga, QByteArray& aResponse,
                                      TBlocoLogAdiante& aBloco) {
  TPedidoPlataforma pedido = ToPedidoRegistros(aEndPoint, aCarga);
  // Must be set before sending: the client then asks for the raw bytes and puts them in the log
  // block as well.
  pedido.SomenteBytes = true;
  THttpResposta resposta = DoEnviar(pedido, aBloco);
  aResponse = std::move(resposta.Bytes);
  return resposta.StatusCode;
}

int TImportacaoPratix::DoEnviaConfirmation(const QString& aEndPoint, const QString& aJson) {
  // An empty text means that no row was confirmed, so there is nothing to tell the platform.
  if (aJson.isEmpty()) return 0;
  TPedidoPlataforma pedido;
  pedido.Acao = QStringLiteral("Confirmação");
  pedido.Metodo = QByteArrayLiteral("PUT");
  pedido.Caminho = aEndPoint;
  pedido.ContentType = kJson;
  pedido.Corpo = aJson;
  pedido.Enviado = aJson;
  pedido.Tag = QStringLiteral("[ENVIA REQUEST CONFIRMATION] ");
  return DoEnviar(pedido, [this](const THttpResposta& aResposta, TLogRequisicao&) {
           // Raised inside the client's own try, so a status such as 500 is logged with its
           // exception, tagged and reported to the memo like a lost connection. The method
           // therefore returns only 202, or 0 when nothing was sent.
           if (aResposta.StatusCode != 202) throw EZelpo(QStringLiteral("Houve um erro ao confirmar ..."));
           DoEnviaLog(QStringLiteral("Sincronização confirmada ..."));
         }).StatusCode;
}

// Only the uuid is bound. aTabela and aFieldLocal become part of the statement itself, so they
// must be names from the program's own descriptions and not received values.
int TImportacaoPratix::ToIdLocal(const QString& aTabela, const QString& aUUID, const QString& aFieldLocal) {
  // The uuid comes from outside: it is bound as a parameter, never written into the statement.
  TParams params;
  params.AddString(QStringLiteral("uuid"), aUUID);
  const QString sql = TSql::New(FConexao->ToTipoBanco())
                          ->Select(aFieldLocal)
                          ->From(aTabela)
                          ->Where(QStringLiteral("uuid = :uuid"))
                          ->SQL();
  return TFactoryDataset::New(FConexao)->BuildSql(sql)->ToSelectInteger(&params, QString());
}

QString TImportacaoPratix::ToJsonRequest() const {
  try {
    TJsonValor json = TJsonValor::NovoObjeto();
    json.Add(QStringLiteral("cnpj"), FCliente.Cnpj());
    json.Add(QStringLiteral("token"), FCliente.Token());
    json.Add(QStringLiteral("device"), TUtilSystem::ToNomeComputador());
    json.Add(QStringLiteral("carga"), TUtilPlataforma::CargaParcial);
    return json.ToJson();
  } catch (const std::exception& e) {
    // No return follows, so this path depends on DoRelancar always raising.
    DoRelancar(QStringLiteral("[JSON CREDENCIAIS] "), e);
  }
}

TResultadoRegistro TImportacaoPratix::DoReceive(const TRegistroImportacao& aRegistro) {
  return TMotorImportacao::DoReceive(*this, aRegistro);
}

QString TImportacaoPratix::DoGrava(const TRegistroImportacao& aRegistro, const QString& aJsonRegistros,
                                   TResultadoRegistro* aResultado) {
  return TMotorImportacao::DoGrava(*this, aRegistro, aJsonRegistros, aResultado);
}

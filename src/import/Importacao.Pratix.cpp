#include "Importacao.Pratix.h"

#include "Conexao.Interfaces.h"
#include "Dataset.Factory.h"
#include "Importacao.Motor.h"
#include "Sql.DML.h"
#include "Util.Criptografia.h"
#include "Util.Excecao.h"
#include "Util.Http.h"
#include "Util.Ini.h"
#include "Util.Json.h"
#include "Util.Params.h"
#include "Util.Plataforma.h"
#include "Util.System.h"

namespace {
const QString kJson = QStringLiteral("application/json");
}  // namespace

TImportacaoPratix::TImportacaoPratix(std::shared_ptr<iConexao> aConexao, const QString& aCnpj)
    : FConexao(std::move(aConexao)), FCnpj(aCnpj) {
  const QString hash = TUtilCriptografia::doDescriptografar(
      TUtilIni::doLeString(QStringLiteral("ZELPO_ONLINE"), QStringLiteral("HASH"), QString()));
  FHash = TUtilPlataforma::ToToken(hash);
}

std::unique_ptr<TImportacaoPratix> TImportacaoPratix::New(std::shared_ptr<iConexao> aConexao, const QString& aCnpj) {
  return std::make_unique<TImportacaoPratix>(std::move(aConexao), aCnpj);
}

void TImportacaoPratix::DoSetEventoLog(TEvLog AEvento) {
  FEvLog = std::move(AEvento);
}

void TImportacaoPratix::DoEnviaLog(const QString& AValue) const {
  if (FEvLog) FEvLog(AValue);
}

TLogRequisicao TImportacaoPratix::ToLogRequisicao(const QString& aAcao, const QString& aEnviado) {
  TLogRequisicao log;
  log.Acao = aAcao;
  log.Enviado = aEnviado;
  // The token travels only in a header, which the block does not record, so there is no secret to blank
  // out of the texts (a search through every received body would cost more than the rest of the block).
  return log;
}

void TImportacaoPratix::DoGravarLog(const TLogRequisicao& aLog) {
  TUtilPlataforma::DoGravarLogRequisicao(QStringLiteral("recebidas"), QStringLiteral("log_IMPORT_"), aLog);
}

void TImportacaoPratix::DoFalharRequisicao(TLogRequisicao& aLog, const std::exception& e, const QString& aTag) {
  aLog.Excecao = ToMensagem(e);
  DoGravarLog(aLog);
  DoEnviaLog(aLog.Excecao);
  throw EZelpo(aTag + aLog.Excecao);
}

int TImportacaoPratix::DoEnviaRequest(const QString& aEndPoint, const QString& aCarga, QString& aResponse) {
  TLogRequisicao log = ToLogRequisicao(QStringLiteral("Importação de Dados"), aCarga);
  THttpResposta resposta;
  try {
    log.Url = TUtilPlataforma::ToUrl(aEndPoint);
    resposta = THttpCliente::New()
                   ->Url(log.Url)
                   ->Cabecalhos(TUtilPlataforma::ToCabecalhos(FHash, FCnpj, aCarga))
                   ->Cabecalho(QStringLiteral("Content-Type"), kJson)
                   ->Get();
  } catch (const std::exception& e) {
    DoFalharRequisicao(log, e, QStringLiteral("[ENVIA REQUEST] "));
  }
  log.StatusCode = resposta.StatusCode;
  log.Recebido = resposta.Texto;  // passwords in it ("senha_local") are masked by the block writer
  DoGravarLog(log);
  aResponse = resposta.Texto;
  return resposta.StatusCode;
}

int TImportacaoPratix::DoEnviaConfirmation(const QString& aEndPoint, const QString& aJson) {
  if (aJson.isEmpty()) return 0;
  TLogRequisicao log = ToLogRequisicao(QStringLiteral("Confirmação"), aJson);
  try {
    log.Url = TUtilPlataforma::ToUrl(aEndPoint);
    const THttpResposta resposta = THttpCliente::New()
                                       ->Url(log.Url)
                                       ->Cabecalhos(TUtilPlataforma::ToCabecalhos(FHash, FCnpj))
                                       ->Cabecalho(QStringLiteral("Content-Type"), kJson)
                                       ->CorpoJson(aJson)
                                       ->Put();
    log.StatusCode = resposta.StatusCode;
    log.Recebido = resposta.Texto;
    if (resposta.StatusCode != 202) throw EZelpo(QStringLiteral("Houve um erro ao confirmar ..."));
    DoEnviaLog(QStringLiteral("Sincronização confirmada ..."));
  } catch (const std::exception& e) {
    DoFalharRequisicao(log, e, QStringLiteral("[ENVIA REQUEST CONFIRMATION] "));
  }
  DoGravarLog(log);
  return log.StatusCode;
}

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
    json.Add(QStringLiteral("cnpj"), FCnpj);
    json.Add(QStringLiteral("token"), FHash);
    json.Add(QStringLiteral("device"), TUtilSystem::ToNomeComputador());
    json.Add(QStringLiteral("carga"), TUtilPlataforma::CargaParcial);
    return json.ToJson();
  } catch (const std::exception& e) {
    DoRelancar(QStringLiteral("[JSON CREDENCIAIS] "), e);
  }
}

QString TImportacaoPratix::DoReceive(const TRegistroImportacao& aRegistro) {
  return TMotorImportacao::DoReceive(*this, aRegistro);
}

QString TImportacaoPratix::DoGrava(const TRegistroImportacao& aRegistro, const QString& aJsonRegistros) {
  return TMotorImportacao::DoGrava(*this, aRegistro, aJsonRegistros);
}

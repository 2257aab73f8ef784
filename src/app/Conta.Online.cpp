#include "Conta.Online.h"

#include "Dataset.Factory.h"
#include "Sql.DML.h"
#include "Util.Constantes.h"
#include "Util.Excecao.h"
#include "Util.FrontEnd.h"
#include "Util.Http.h"
#include "Util.Json.h"
#include "Util.Plataforma.h"
#include "Util.System.h"

namespace {

const QString kPastaLog = QStringLiteral("enviadas");
const QString kErro = QStringLiteral("ERRO: ");

// The device token of the stored hash; both forms are blanked out of the request's log block.
QString ToTokenDoLog(iContaConfiguracao& aConfiguracao, TLogRequisicao& aLog) {
  const QString hash = aConfiguracao.ToHash();
  const QString token = TUtilPlataforma::ToToken(hash);
  aLog.Segredos = QStringList{hash, token};
  return token;
}

// Writes the request's log block; a failure to write it is shown, not raised.
void DoGravarLogMostrandoFalha(const QString& aPrefixo, const TLogRequisicao& aLog) {
  try {
    TUtilPlataforma::DoGravarLogRequisicao(kPastaLog, aPrefixo, aLog);
  } catch (const std::exception& e) {
    TFrontEnd::Atual()->MostrarErro(kErro + ToMensagem(e));
  }
}

}  // namespace

TContaOnline::TContaOnline(std::shared_ptr<iConexao> aConexao, std::shared_ptr<iContaConfiguracao> aConfiguracao)
    : FConexao(std::move(aConexao)), FConfiguracao(std::move(aConfiguracao)) {}

void TContaOnline::DoRegistraLog(const QString& aValue) {
  TFrontEnd::Atual()->RegistrarLog(aValue);
}

QString TContaOnline::ToCNPJ() {
  QString valor;
  try {
    valor = FConfiguracao->ToIdentificacao().trimmed();
    if (valor.isEmpty()) valor = ToCnpjBanco();
  } catch (const std::exception& e) {
    TFrontEnd::Atual()->MostrarErro(QStringLiteral("ERRO AO LER CNPJ: ") + ToMensagem(e));
    valor.clear();
  }
  return TUtilSystem::ToClearString(valor);
}

bool TContaOnline::IsEmpresaValidaOnline(QString& aResponse) {
  FJsonValidacao.clear();
  TLogRequisicao log;
  log.Acao = QStringLiteral("Validação de Empresa");
  bool valido = false;
  try {
    const QString token = ToTokenDoLog(*FConfiguracao, log);
    log.Url = TUtilPlataforma::ToUrl(Constantes::PATH_EMPRESA_VALIDACAO);
    const THttpResposta r =
        THttpCliente::New()->Url(log.Url)->Cabecalhos(TUtilPlataforma::ToCabecalhos(token, ToCNPJ()))->Get();
    valido = r.StatusCode == 200;
    log.StatusCode = r.StatusCode;
    log.Recebido = r.Texto;
    if (!r.Texto.isEmpty()) {
      FJsonValidacao = r.Texto;
      const TJsonValor json = TJsonValor::Parse(r.Texto);
      if (!json.IsObjeto()) throw EZelpo(QStringLiteral("A resposta da validação não é um objeto JSON"));
      const TJsonValor* mensagem = json.Find(QStringLiteral("mensagem"));
      if (!mensagem) throw EZelpo(QStringLiteral("A resposta da validação não contém \"mensagem\""));
      aResponse = mensagem->ToValorTexto();
      // What this block has always recorded as "sent" is the answer's object written back compact.
      log.Enviado = json.ToJson();
    }
    TUtilPlataforma::DoGravarLogRequisicao(kPastaLog, QStringLiteral("log_VALIDA_EMPRESA_"), log);
  } catch (const std::exception& e) {
    DoRegistraLog(ToMensagem(e));
    throw EZelpo(ToMensagem(e));
  }
  return valido;
}

bool TContaOnline::IsPossuiCargaOnline() const {
  if (FJsonValidacao.isEmpty()) return false;
  const TJsonValor json = TJsonValor::Parse(FJsonValidacao);
  const TJsonValor* carga = json.IsObjeto() ? json.Find(QStringLiteral("carga_agendada")) : nullptr;
  if (!carga) throw EZelpo(QStringLiteral("A resposta da validação não contém \"carga_agendada\""));
  return carga->ToValorTexto() == QLatin1String("SIM");
}

int TContaOnline::ToFinalizaCargaOnline() {
  int resultado = -1;
  TLogRequisicao log;
  log.Acao = QStringLiteral("Finalização de Carga");
  TJsonValor corpo = TJsonValor::NovoObjeto();
  corpo.Add(QStringLiteral("agendamento"), QStringLiteral("NAO"));
  log.Enviado = corpo.ToJson();
  try {
    const QString token = ToTokenDoLog(*FConfiguracao, log);
    log.Url = TUtilPlataforma::ToUrl(Constantes::PATH_CARGA_ALTERAR_STATUS);
    const THttpResposta r =
        THttpCliente::New()
            ->Url(log.Url)
            ->Cabecalhos(TUtilPlataforma::ToCabecalhos(token, ToCNPJ(), TUtilPlataforma::CargaCompleta))
            ->CorpoJson(log.Enviado)
            ->Put();
    resultado = r.StatusCode;
    log.StatusCode = r.StatusCode;
    log.Recebido = r.Texto;
  } catch (const std::exception& e) {
    log.Excecao = ToMensagem(e);
    TFrontEnd::Atual()->MostrarErro(kErro + log.Excecao);
  }
  DoGravarLogMostrandoFalha(QStringLiteral("log_FINALIZA_CARGA_"), log);
  return resultado;
}

void TContaOnline::DoCadastrarDispostivo() {
  DoOperacaoDispositivo(QStringLiteral("Cadastro Dispostivo"), QStringLiteral("log_ADD_DISPOSITIVO_"),
                        Constantes::PATH_DISPOSITIVOS_ADD, false, 201,
                        QStringLiteral("Dispositivo cadastrado com sucesso !\r\n\r\n- Acesse \"ZELPO Online >> "
                                       "Dispositivos\" para copiar o Hash gerado.\r\n\r\n- Cole o Hash no campo "
                                       "acima \"Hash do Dispositivo\"."));
}

void TContaOnline::DoExecutarPareamento() {
  DoOperacaoDispositivo(QStringLiteral("Pareamento Dispostivo"), QStringLiteral("log_PAREAMENTO_"),
                        Constantes::PATH_DISPOSITIVOS_PAREAMENTO, true, 202,
                        QStringLiteral("Dispositivo pareado com sucesso !"));
}

void TContaOnline::DoOperacaoDispositivo(const QString& aAcao, const QString& aPrefixoLog, const QString& aPath,
                                         bool aComToken, int aStatusSucesso, const QString& aMensagemSucesso) {
  const auto frontEnd = TFrontEnd::Atual();
  // Only a warning: the request is tried anyway, and its own failure says more.
  if (!TUtilSystem::IsPossuiConexaoGooglePing())
    frontEnd->MostrarErro(QStringLiteral("Não existe conexão com a internet !"));

  TLogRequisicao log;
  log.Acao = aAcao;
  try {
    // Registration: cnpj, device, tipo. Pairing: cnpj, token, device. Keys in this order.
    TJsonValor corpo = TJsonValor::NovoObjeto();
    corpo.Add(QStringLiteral("cnpj"), ToCNPJ());
    if (aComToken) {
      corpo.Add(QStringLiteral("token"), ToTokenDoLog(*FConfiguracao, log));
    }
    corpo.Add(QStringLiteral("device"), TUtilSystem::ToNomeComputador());
    if (!aComToken) corpo.Add(QStringLiteral("tipo"), QStringLiteral("COMPUTADOR"));
    const QString json = corpo.ToJson();
    // The block masks "token" itself; masking here too keeps the logged copy right if that ever changes.
    log.Enviado = TUtilPlataforma::ToJsonMascarado(json);

    log.Url = TUtilPlataforma::ToUrl(aPath);
    const THttpResposta r = THttpCliente::New()->Url(log.Url)->CorpoJson(json)->Post();
    log.StatusCode = r.StatusCode;
    log.Recebido = r.Texto;
    if (r.StatusCode == aStatusSucesso)
      frontEnd->MostrarInformacao(aMensagemSucesso);
    else if (r.StatusCode == 401 || r.StatusCode == 404 || r.StatusCode == 406)
      frontEnd->MostrarAviso(r.Texto);
    else
      frontEnd->MostrarErro(r.Texto);
  } catch (const std::exception& e) {
    log.Excecao = ToMensagem(e);
    frontEnd->MostrarErro(kErro + log.Excecao);
  }
  DoGravarLogMostrandoFalha(aPrefixoLog, log);
}

QString TContaOnline::ToCnpjBanco() {
  if (!FConexao) throw EZelpo(QStringLiteral("Nenhuma conexão com o banco de dados configurada"));
  const QString sql = TSql::New(FConexao->ToTipoBanco())
                          ->Select(QStringLiteral("emp_004"))
                          ->From(QStringLiteral("empresas"))
                          ->Limit(1)
                          ->SQL();
  return TFactoryDataset::New(FConexao)->BuildSql(sql)->ToSelectString();
}

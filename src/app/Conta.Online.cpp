#include "Conta.Online.h"

#include "Dataset.Factory.h"
#include "Plataforma.Cliente.h"
#include "Sql.DML.h"
#include "Util.Constantes.h"
#include "Util.Excecao.h"
#include "Util.FrontEnd.h"
#include "Util.Json.h"
#include "Util.System.h"

namespace {

const QString kPastaLog = QStringLiteral("enviadas");
const QString kErro = QStringLiteral("ERRO: ");

}  // namespace

TContaOnline::TContaOnline(std::shared_ptr<iConexao> aConexao, std::shared_ptr<iContaConfiguracao> aConfiguracao)
    : FConexao(std::move(aConexao)), FConfiguracao(std::move(aConfiguracao)) {}

TClientePlataforma TContaOnline::ToCliente(const QString& aHash, const QString& aCnpj, const QString& aPrefixoLog,
                                           bool aMostrarFalhaLog) {
  TClientePlataforma cliente(aHash, aCnpj, kPastaLog, aPrefixoLog);
  cliente.DoSetCancelamento(FCancelamento);
  if (const QString ambiente = FConfiguracao->ToAmbiente(); !ambiente.isEmpty())
    cliente.DoSetUrlBase(TUtilPlataforma::ToUrlBase(ambiente, FConfiguracao->ToEnderecoPlataforma()));
  if (aMostrarFalhaLog)
    cliente.DoSetFalhaLog([](const QString& aMensagem) { TFrontEnd::Atual()->MostrarErro(kErro + aMensagem); });
  return cliente;
}

// The device hash and its token never reach a block, whatever the platform echoes back.
TPedidoPlataforma TContaOnline::ToPedido(const QString& aHash, const TClientePlataforma& aCliente, const QString& aAcao,
                                         const QString& aCaminho) {
  TPedidoPlataforma pedido;
  pedido.Acao = aAcao;
  pedido.Caminho = aCaminho;
  if (!aHash.isEmpty()) pedido.Segredos = QStringList{aHash, aCliente.Token()};
  return pedido;
}

void TContaOnline::DoRegistraLog(const QString& aValue) {
  TFrontEnd::Atual()->RegistrarLog(aValue);
}

QString TContaOnline::ToCNPJ(QString* aFalha) {
  QString valor;
  try {
    valor = FConfiguracao->ToIdentificacao().trimmed();
    if (valor.isEmpty()) valor = ToCnpjBanco();
  } catch (const std::exception& e) {
    const QString caixa = QStringLiteral("ERRO AO LER CNPJ: ") + ToMensagem(e);
    TFrontEnd::Atual()->MostrarErro(caixa);
    if (aFalha) *aFalha = caixa;
    valor.clear();
  }
  return TUtilSystem::ToClearString(valor);
}

bool TContaOnline::IsEmpresaValidaOnline(QString& aResponse) {
  FJsonValidacao.clear();
  bool valido = false;
  QString falhaCnpj;
  const QString cnpj = ToCNPJ(&falhaCnpj);
  if (!falhaCnpj.isEmpty()) throw EZelpo(falhaCnpj);  // its box said it
  try {
    const QString hash = FConfiguracao->ToHash();
    TClientePlataforma cliente = ToCliente(hash, cnpj, QStringLiteral("log_VALIDA_EMPRESA_"), false);
    TPedidoPlataforma pedido =
        ToPedido(hash, cliente, QStringLiteral("Validação de Empresa"), Constantes::PATH_EMPRESA_VALIDACAO);
    pedido.LogNaFalha = false;  // a failed validation only reaches the memo and the run
    cliente.DoEnviar(pedido, [&](const THttpResposta& r, TLogRequisicao& aLog) {
      // The platform failing (or asking to slow down) is no verdict on the company: the run retries later
      // and automatic synchronization stays on.
      if (r.StatusCode >= 500 || r.StatusCode == 429)
        throw EZelpo(QStringLiteral("A plataforma ZELPO Online não atendeu à validação da empresa (status %1)")
                         .arg(r.StatusCode));
      valido = r.StatusCode == 200;
      if (r.Texto.isEmpty()) return;
      FJsonValidacao = r.Texto;
      const TJsonValor json = TJsonValor::Parse(r.Texto);
      if (!json.IsObjeto()) throw EZelpo(QStringLiteral("A resposta da validação não é um objeto JSON"));
      const TJsonValor* mensagem = json.Find(QStringLiteral("mensagem"));
      if (!mensagem) throw EZelpo(QStringLiteral("A resposta da validação não contém \"mensagem\""));
      aResponse = mensagem->ToValorTexto();
      // What this block has always recorded as "sent" is the answer's object written back compact.
      aLog.Enviado = json.ToJson();
    });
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
  TJsonValor corpo = TJsonValor::NovoObjeto();
  corpo.Add(QStringLiteral("agendamento"), QStringLiteral("NAO"));
  try {
    const QString hash = FConfiguracao->ToHash();
    TClientePlataforma cliente = ToCliente(hash, ToCNPJ(), QStringLiteral("log_FINALIZA_CARGA_"), true);
    TPedidoPlataforma pedido =
        ToPedido(hash, cliente, QStringLiteral("Finalização de Carga"), Constantes::PATH_CARGA_ALTERAR_STATUS);
    pedido.Metodo = QByteArrayLiteral("PUT");
    pedido.Carga = TUtilPlataforma::CargaCompleta;
    pedido.Corpo = corpo.ToJson();
    pedido.Enviado = pedido.Corpo;
    return cliente.DoEnviar(pedido).StatusCode;
  } catch (const std::exception& e) {
    TFrontEnd::Atual()->MostrarErro(kErro + ToMensagem(e));
  }
  return -1;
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
  FOperacaoAceita = false;
  // Only a warning: the request is tried anyway, and its own failure says more.
  if (!TUtilSystem::IsPossuiConexaoGooglePing())
    frontEnd->MostrarErro(QStringLiteral("Não existe conexão com a internet !"));

  try {
    // Only the pairing sends the device token; the registration does without a stored hash.
    const QString hash = aComToken ? FConfiguracao->ToHash() : QString();
    TClientePlataforma cliente = ToCliente(hash, ToCNPJ(), aPrefixoLog, true);
    // Registration: cnpj, device, tipo. Pairing: cnpj, token, device. Keys in this order.
    TJsonValor corpo = TJsonValor::NovoObjeto();
    corpo.Add(QStringLiteral("cnpj"), cliente.Cnpj());
    if (aComToken) corpo.Add(QStringLiteral("token"), cliente.Token());
    corpo.Add(QStringLiteral("device"), TUtilSystem::ToNomeComputador());
    if (!aComToken) corpo.Add(QStringLiteral("tipo"), QStringLiteral("COMPUTADOR"));

    TPedidoPlataforma pedido = ToPedido(hash, cliente, aAcao, aPath);
    pedido.Metodo = QByteArrayLiteral("POST");
    pedido.Identificacao = false;  // the body identifies the device
    pedido.Corpo = corpo.ToJson();
    // The block masks "token" itself; masking here too keeps the logged copy right if that ever changes.
    pedido.Enviado = TUtilPlataforma::ToJsonMascarado(pedido.Corpo);
    const THttpResposta r = cliente.DoEnviar(pedido);
    if (r.StatusCode == aStatusSucesso) {
      FOperacaoAceita = true;
      frontEnd->MostrarInformacao(aMensagemSucesso);
    } else if (r.StatusCode == 401 || r.StatusCode == 404 || r.StatusCode == 406)
      frontEnd->MostrarAviso(cliente.ToTextoExibivel(r.Texto));
    else
      frontEnd->MostrarErro(cliente.ToTextoExibivel(r.Texto));
  } catch (const std::exception& e) {
    frontEnd->MostrarErro(kErro + ToMensagem(e));
  }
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

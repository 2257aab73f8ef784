#include "Sincronizacao.Execucao.h"

#include <atomic>
#include <functional>

#include "Conexao.Interfaces.h"
#include "Conta.Configuracao.h"
#include "Conta.Online.h"
#include "Importacao.Pratix.h"
#include "Sincronizacao.Guarda.h"
#include "Sincronizacao.Observador.h"
#include "Util.Constantes.h"
#include "Util.Excecao.h"
#include "Util.FrontEnd.h"
#include "Util.System.h"

namespace {
const QString& kEnviadoEm = Constantes::CHAVE_ENVIADO_EM;
const QString& kRecebidoEm = Constantes::CHAVE_RECEBIDO_EM;
const QString kSeparador = QStringLiteral("--------------------------");

// The receive order of a run: the importer's operation, the memo tag and the progress caption.
struct TPassoRecebimento {
  void (*Receber)(TImportacaoPratix&);
  const char* Tag;
  const char* Caption;
};

const TPassoRecebimento kRecebimento[] = {
    {[](TImportacaoPratix& i) { i.DoReceiveUnidade(); }, "UNIDADES", "[RECEBENDO] Unidades ..."},
    {[](TImportacaoPratix& i) { i.DoReceiveUsuarios(); }, "USUÁRIOS", "[RECEBENDO] Usuários ..."},
    {[](TImportacaoPratix& i) { i.DoReceiveCategorias(); }, "CATEGORIAS", "[RECEBENDO] Categorias ..."},
    {[](TImportacaoPratix& i) { i.DoReceiveIngredientes(); }, "INGREDIENTES", "[RECEBENDO] Ingredientes ..."},
    {[](TImportacaoPratix& i) { i.DoReceiveProdutoTamanho(); }, "TAMANHOS", "[RECEBENDO] Tamanhos ..."},
    {[](TImportacaoPratix& i) { i.DoReceiveProdutos(); }, "PRODUTOS", "[RECEBENDO] Produtos ..."},
    {[](TImportacaoPratix& i) { i.DoReceiveProdutoImagens(); }, "IMAGENS", "[RECEBENDO] Produtos Imagens ..."},
    {[](TImportacaoPratix& i) { i.DoReceiveProdutoDisponibilidadeDia(); }, "DISPONIBILIADE",
     "[RECEBENDO] Disponibilidade por Dia ..."},
    {[](TImportacaoPratix& i) { i.DoReceiveProdutoFichaTecnica(); }, "FICHA TÉCNICA",
     "[RECEBENDO] Fichas Técnicas ..."},
    {[](TImportacaoPratix& i) { i.DoReceiveProdutoTickets(); }, "TICKETS", "[RECEBENDO] Tickets ..."},
    {[](TImportacaoPratix& i) { i.DoReceiveOpcionais(); }, "OPCIONAIS", "[RECEBENDO] Opcionais ..."},
    {[](TImportacaoPratix& i) { i.DoReceiveOpcionaisCategoria(); }, "OPCIONAIS CATEGORIAS",
     "[RECEBENDO] Opcionais x Categorias ..."},
    {[](TImportacaoPratix& i) { i.DoReceiveOpcionalFichaTecnica(); }, "OPCIONAIS FICHA TÉCNICA",
     "[RECEBENDO] Opcionais Ficha Técnica ..."},
    {[](TImportacaoPratix& i) { i.DoReceiveEtapas(); }, "ETAPAS", "[RECEBENDO] Etapas ..."},
    {[](TImportacaoPratix& i) { i.DoReceiveEtapasOpcoes(); }, "ETAPAS OPÇÕES", "[RECEBENDO] Etapas Oções ..."},
    {[](TImportacaoPratix& i) { i.DoReceiveEtapasProdutos(); }, "ETAPAS PRODUTOS", "[RECEBENDO] Etapas Produtos ..."},
    {[](TImportacaoPratix& i) { i.DoReceivePromocoes(); }, "PROMOÇÕES", "[RECEBENDO] Promoções ..."},
    {[](TImportacaoPratix& i) { i.DoReceivePromocoesAgenda(); }, "PROMOÇÕES DIA", "[RECEBENDO] Promoções por Dia ..."},
    {[](TImportacaoPratix& i) { i.DoReceivePromocoesProdutos(); }, "PROMOÇÕES PRODUTO",
     "[RECEBENDO] Promoções Produtos ..."},
    {[](TImportacaoPratix& i) { i.DoReceiveCupons(); }, "CUPONS", "[RECEBENDO] Cupons ..."},
    {[](TImportacaoPratix& i) { i.DoReceiveCuponsAgenda(); }, "CUPONS DIA", "[RECEBENDO] Cupons por Dia ..."},
    {[](TImportacaoPratix& i) { i.DoReceiveFormaPagamento(); }, "FORMAS DE PAGAMENTO",
     "[RECEBENDO] Formas de Pagamento ..."},
    {[](TImportacaoPratix& i) { i.DoReceiveCondicaoPagamento(); }, "CONDIÇÕES DE PAGAMENTO",
     "[RECEBENDO] Condições de Pagamento ..."},
    {[](TImportacaoPratix& i) { i.DoReceiveMesas(); }, "MESAS", "[RECEBENDO] Mesas ..."},
    {[](TImportacaoPratix& i) { i.DoReceiveComandasCatracas(); }, "COMANDAS CATRACA",
     "[RECEBENDO] Comandas de Catraca ..."},
    {[](TImportacaoPratix& i) { i.DoReceiveJustificativa(); }, "JUSTIFICATIVAS", "[RECEBENDO] Justificativas ..."},
    {[](TImportacaoPratix& i) { i.DoReceiveObservacoes(); }, "OBSERVAÇÕES", "[RECEBENDO] Observações ..."},
};
constexpr int kTotalTipos = int(std::size(kRecebimento));
static_assert(kTotalTipos == 27);

std::atomic<bool> gEmAndamento{false};

QString ToAgora() {
  return TSincronizacaoGuarda::ToAgora();
}

void DoRegistraLog(const QString& aValue) {
  TFrontEnd::Atual()->RegistrarLog(aValue);
}

// A run that ended before receiving anything: how and why.
TResultadoSincronizacao ToFim(TFimSincronizacao aFim, const QString& aMensagem) {
  TResultadoSincronizacao resultado;
  resultado.Fim = aFim;
  resultado.Mensagem = aMensagem;
  return resultado;
}

TResultadoSincronizacao ToEmAndamento() {
  return ToFim(TFimSincronizacao::EmAndamento, QStringLiteral("Uma sincronização já está em andamento."));
}

TResultadoSincronizacao DoProtegido(const std::function<TResultadoSincronizacao()>& aPassos) {
  // A run is started from a timer or a worker: nothing may escape it (a stamp that cannot be written,
  // a stored hash that does not decrypt). The caller gets the reason.
  try {
    return aPassos();
  } catch (const std::exception& e) {
    return ToFim(TFimSincronizacao::Interrompida, ToMensagem(e));
  } catch (...) {
    return ToFim(TFimSincronizacao::Interrompida, QStringLiteral("erro desconhecido"));
  }
}

bool IsLinhaErro(const QString& aLinha) {
  return aLinha.startsWith(QLatin1String("*** ERRO ***"));
}
}  // namespace

// Holds the process's single run slot for as long as it lives.
class TSincronizacao::TVaga {
 public:
  TVaga() : FObtida(!gEmAndamento.exchange(true)) {}
  ~TVaga() {
    if (FObtida) gEmAndamento.store(false);
  }
  TVaga(const TVaga&) = delete;
  TVaga& operator=(const TVaga&) = delete;
  bool IsObtida() const { return FObtida; }

 private:
  bool FObtida;
};

TSincronizacao::TSincronizacao(std::shared_ptr<iConexao> aConexao, std::shared_ptr<iContaConfiguracao> aConfiguracao,
                               std::shared_ptr<iSincronizacaoObservador> aObservador)
    : FConexao(std::move(aConexao)),
      FConfiguracao(std::move(aConfiguracao)),
      FObservador(aObservador ? std::move(aObservador) : std::make_shared<iSincronizacaoObservador>()) {}

const std::vector<TTipoRecebimento>& TSincronizacao::TiposRecebimento() {
  static const std::vector<TTipoRecebimento> tipos = [] {
    std::vector<TTipoRecebimento> v;
    for (const auto& passo : kRecebimento)
      v.push_back({QString::fromUtf8(passo.Tag), QString::fromUtf8(passo.Caption)});
    return v;
  }();
  return tipos;
}

bool TSincronizacao::IsEmAndamento() {
  return gEmAndamento.load();
}

bool TSincronizacao::IsPossuiConfiguracao(TDirecaoSincronizacao aDirecao) const {
  return !FConfiguracao->ToHash().isEmpty() && aDirecao != tdsNone;
}

TResultadoSincronizacao TSincronizacao::DoExecutarSincronizacao(TDirecaoSincronizacao aDirecao) {
  TVaga vaga;
  if (!vaga.IsObtida()) return ToEmAndamento();
  return DoProtegido([&] { return DoExecutar(aDirecao); });
}

TResultadoSincronizacao TSincronizacao::DoExecutarComando(TComandoSincronizacao aComando) {
  // The slot is taken before the guard, so a command given during a run neither starts a second run
  // nor moves the stamps of the one under way.
  TVaga vaga;
  if (!vaga.IsObtida()) return ToEmAndamento();
  return DoProtegido([&] {
    static const QString avisoEnvio = QStringLiteral("** ATENÇÃO **\r\n\r\nAguarde 30 segundos para o próximo ENVIO.");
    static const QString avisoRecebimento =
        QStringLiteral("** ATENÇÃO **\r\n\r\nAguarde 30 segundos para o próximo RECEBIMENTO.");
    struct TRegra {
      QStringList Carimbos;  // consulted and written in this order
      QString Aviso;
      TDirecaoSincronizacao Direcao;
    };
    const TRegra regra =
        aComando == TComandoSincronizacao::Geral            ? TRegra{{kEnviadoEm, kRecebidoEm}, avisoEnvio, tdsAmbos}
        : aComando == TComandoSincronizacao::LojaToServidor ? TRegra{{kEnviadoEm}, avisoEnvio, tdsLojaToOnline}
                                                            : TRegra{{kRecebidoEm}, avisoRecebimento, tdsOnlineToLoja};
    for (const auto& carimbo : regra.Carimbos) {
      if (!TSincronizacaoGuarda::IsPodeExecutarManual(carimbo)) {
        TFrontEnd::Atual()->MostrarAviso(regra.Aviso);
        return ToFim(TFimSincronizacao::GuardaRecusou, regra.Aviso);
      }
    }
    for (const auto& carimbo : regra.Carimbos) TSincronizacaoGuarda::DoGravaCarimbo(carimbo);
    return DoExecutar(regra.Direcao);
  });
}

TResultadoSincronizacao TSincronizacao::DoExecutar(TDirecaoSincronizacao aDirecao) {
  auto frontEnd = TFrontEnd::Atual();
  frontEnd->LimparLog();

  if (!IsPossuiConfiguracao(aDirecao)) {
    const QString linha = QStringLiteral("Os parâmetros obrigatórios não foram configurados !");
    DoRegistraLog(linha);
    FObservador->DoReiniciarContagem();
    FObservador->DoDesativarAutomatico();
    return ToFim(TFimSincronizacao::SemParametros, linha);
  }

  if (!TUtilSystem::IsPossuiConexaoInternet(TUtilSystem::ToUrlInternet())) {
    const QString linha = QStringLiteral("Sem conexão com a Internet !");
    DoRegistraLog(linha);
    FObservador->DoReiniciarContagem();
    return ToFim(TFimSincronizacao::SemInternet, linha);
  }

  DoRegistraLog(QString());
  DoRegistraLog(QStringLiteral("[%1] - Validando Empresa Online ...").arg(ToAgora()));
  DoRegistraLog(kSeparador);
  DoRegistraLog(QString());

  TContaOnline conta(FConexao, FConfiguracao);
  TResultadoSincronizacao resultado;
  try {
    if (!conta.IsEmpresaValidaOnline(resultado.Mensagem)) {
      DoRegistraLog(resultado.Mensagem);
      FObservador->DoReiniciarContagem();
      FObservador->DoDesativarAutomatico();
      resultado.Fim = TFimSincronizacao::EmpresaInvalida;
      return resultado;
    }
  } catch (const std::exception& e) {
    // The validation has written its failure to the memo already; the countdown stays at zero, so the
    // next tick tries again.
    return ToFim(TFimSincronizacao::ErroValidacao, ToMensagem(e));
  }

  FObservador->DoDesativarComandos();
  // From here on the commands are disabled: whatever happens, they are enabled again below. Taking the
  // CNPJ and creating the importer are inside the guarded part, so a failure there cannot leave the
  // screen without its commands.
  try {
    std::unique_ptr<TImportacaoPratix> importador = TImportacaoPratix::New(FConexao, conta.ToCNPJ());
    int tipoAtual = -1;
    importador->DoSetEventoLog([&](const QString& aLinha) {
      if (tipoAtual >= 0 && IsLinhaErro(aLinha)) {
        const QString tag = QString::fromUtf8(kRecebimento[tipoAtual].Tag);
        if (!resultado.RegistrosComFalha.contains(tag)) resultado.RegistrosComFalha << tag;
      }
      DoRegistraLog(aLinha);
    });

    FObservador->DoPararTimer();

    if (IsRecebe(aDirecao)) {
      if (!conta.IsPossuiCargaOnline()) {
        DoRegistraLog(QStringLiteral("Não existe carga disponível Online ..."));
        FObservador->DoReiniciarContagem();
      } else {
        resultado.CargaAgendada = true;
        for (tipoAtual = 0; tipoAtual < kTotalTipos; ++tipoAtual) {
          const auto& passo = kRecebimento[tipoAtual];
          frontEnd->Progresso(QString::fromUtf8(passo.Caption), tipoAtual + 1, kTotalTipos);
          DoRegistraLog(QStringLiteral("[%1] Iniciando ...").arg(QString::fromUtf8(passo.Tag)));
          passo.Receber(*importador);
          DoRegistraLog(QString());
        }
        tipoAtual = -1;
        TSincronizacaoGuarda::DoGravaCarimbo(kRecebidoEm);
        resultado.StatusFinalizacao = conta.ToFinalizaCargaOnline();
        if (resultado.StatusFinalizacao == 202) DoRegistraLog(QStringLiteral("Finalização confirmada ..."));
      }
    }

    if (IsEnvia(aDirecao)) {
      DoRegistraLog(QStringLiteral("Enviando Dados ..."));
      TSincronizacaoGuarda::DoGravaCarimbo(kEnviadoEm);
    }

    DoRegistraLog(QString());
    DoRegistraLog(kSeparador);
    DoRegistraLog(QStringLiteral("[%1] - Finalizado ...").arg(ToAgora()));
    frontEnd->Progresso(QStringLiteral("Finalizado !"), 0, kTotalTipos);
  } catch (const std::exception& e) {
    // The screen keeps the lines written so far and shows nothing more; the caller gets the reason.
    resultado.Fim = TFimSincronizacao::Interrompida;
    resultado.Mensagem = ToMensagem(e);
  } catch (...) {
    resultado.Fim = TFimSincronizacao::Interrompida;
    resultado.Mensagem = QStringLiteral("erro desconhecido");
  }

  FObservador->DoReiniciarContagem();
  FObservador->DoAtivarComandos();
  FObservador->DoRetomarTimer();
  return resultado;
}

#include "Sincronizacao.Execucao.h"

#include <atomic>

#include "Conexao.Interfaces.h"
#include "Conta.Online.h"
#include "Importacao.Pratix.h"
#include "Sincronizacao.Observador.h"
#include "Util.Excecao.h"
#include "Util.FrontEnd.h"
#include "Util.Ini.h"
#include "Util.Relogio.h"
#include "Util.System.h"

namespace {
const QString kSecao = QStringLiteral("ZELPO_ONLINE");
const QString kEnviadoEm = QStringLiteral("ENVIADO_EM");
const QString kRecebidoEm = QStringLiteral("RECEBIDO_EM");
const QString kFormatoCarimbo = QStringLiteral("dd/MM/yyyy hh:mm:ss");
const QString kSeparador = QStringLiteral("--------------------------");
constexpr int kSegundosGuarda = 30;

// The receive order of a run: the importer's operation, the memo tag and the progress caption.
struct TPassoRecebimento {
  QString (TImportacaoPratix::*Receber)();
  const char* Tag;
  const char* Caption;
};

const TPassoRecebimento kRecebimento[] = {
    {&TImportacaoPratix::DoReceiveUnidade, "UNIDADES", "[RECEBENDO] Unidades ..."},
    {&TImportacaoPratix::DoReceiveUsuarios, "USUÁRIOS", "[RECEBENDO] Usuários ..."},
    {&TImportacaoPratix::DoReceiveCategorias, "CATEGORIAS", "[RECEBENDO] Categorias ..."},
    {&TImportacaoPratix::DoReceiveIngredientes, "INGREDIENTES", "[RECEBENDO] Ingredientes ..."},
    {&TImportacaoPratix::DoReceiveProdutoTamanho, "TAMANHOS", "[RECEBENDO] Tamanhos ..."},
    {&TImportacaoPratix::DoReceiveProdutos, "PRODUTOS", "[RECEBENDO] Produtos ..."},
    {&TImportacaoPratix::DoReceiveProdutoImagens, "IMAGENS", "[RECEBENDO] Produtos Imagens ..."},
    {&TImportacaoPratix::DoReceiveProdutoDisponibilidadeDia, "DISPONIBILIADE",
     "[RECEBENDO] Disponibilidade por Dia ..."},
    {&TImportacaoPratix::DoReceiveProdutoFichaTecnica, "FICHA TÉCNICA", "[RECEBENDO] Fichas Técnicas ..."},
    {&TImportacaoPratix::DoReceiveProdutoTickets, "TICKETS", "[RECEBENDO] Tickets ..."},
    {&TImportacaoPratix::DoReceiveOpcionais, "OPCIONAIS", "[RECEBENDO] Opcionais ..."},
    {&TImportacaoPratix::DoReceiveOpcionaisCategoria, "OPCIONAIS CATEGORIAS", "[RECEBENDO] Opcionais x Categorias ..."},
    {&TImportacaoPratix::DoReceiveOpcionalFichaTecnica, "OPCIONAIS FICHA TÉCNICA",
     "[RECEBENDO] Opcionais Ficha Técnica ..."},
    {&TImportacaoPratix::DoReceiveEtapas, "ETAPAS", "[RECEBENDO] Etapas ..."},
    {&TImportacaoPratix::DoReceiveEtapasOpcoes, "ETAPAS OPÇÕES", "[RECEBENDO] Etapas Oções ..."},
    {&TImportacaoPratix::DoReceiveEtapasProdutos, "ETAPAS PRODUTOS", "[RECEBENDO] Etapas Produtos ..."},
    {&TImportacaoPratix::DoReceivePromocoes, "PROMOÇÕES", "[RECEBENDO] Promoções ..."},
    {&TImportacaoPratix::DoReceivePromocoesAgenda, "PROMOÇÕES DIA", "[RECEBENDO] Promoções por Dia ..."},
    {&TImportacaoPratix::DoReceivePromocoesProdutos, "PROMOÇÕES PRODUTO", "[RECEBENDO] Promoções Produtos ..."},
    {&TImportacaoPratix::DoReceiveCupons, "CUPONS", "[RECEBENDO] Cupons ..."},
    {&TImportacaoPratix::DoReceiveCuponsAgenda, "CUPONS DIA", "[RECEBENDO] Cupons por Dia ..."},
    {&TImportacaoPratix::DoReceiveFormaPagamento, "FORMAS DE PAGAMENTO", "[RECEBENDO] Formas de Pagamento ..."},
    {&TImportacaoPratix::DoReceiveCondicaoPagamento, "CONDIÇÕES DE PAGAMENTO",
     "[RECEBENDO] Condições de Pagamento ..."},
    {&TImportacaoPratix::DoReceiveMesas, "MESAS", "[RECEBENDO] Mesas ..."},
    {&TImportacaoPratix::DoReceiveComandasCatracas, "COMANDAS CATRACA", "[RECEBENDO] Comandas de Catraca ..."},
    {&TImportacaoPratix::DoReceiveJustificativa, "JUSTIFICATIVAS", "[RECEBENDO] Justificativas ..."},
    {&TImportacaoPratix::DoReceiveObservacoes, "OBSERVAÇÕES", "[RECEBENDO] Observações ..."},
};
constexpr int kTotalTipos = int(std::size(kRecebimento));
static_assert(kTotalTipos == 27);

std::atomic<bool> gEmAndamento{false};

QString ToAgora() {
  return TRelogio::Agora().toString(kFormatoCarimbo);
}

void DoRegistraLog(const QString& aValue) {
  TFrontEnd::Atual()->RegistrarLog(aValue);
}

void DoGravaCarimbo(const QString& aChave) {
  TUtilIni::doGravaString(kSecao, aChave, ToAgora());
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

TSincronizacao::TSincronizacao(std::shared_ptr<iConexao> aConexao, TFonteHash aFonteHash,
                               std::shared_ptr<iSincronizacaoObservador> aObservador)
    : FConexao(std::move(aConexao)),
      FFonteHash(std::move(aFonteHash)),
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

bool TSincronizacao::IsPodeExecutarManual(const QString& aChave) {
  if (TUtilIni::doLeString(kSecao, QStringLiteral("AMBIENTE"), QStringLiteral("P")) != QLatin1String("P")) return true;
  const QString carimbo = TUtilIni::doLeString(kSecao, aChave, QString());
  if (carimbo.isEmpty()) return true;
  const QDateTime momento = QDateTime::fromString(carimbo, kFormatoCarimbo);
  // A stamp that does not read as a date cannot tell when the last command ran; it must not lock the
  // command out for good, and the command writes a fresh one.
  if (!momento.isValid()) return true;
  return qAbs(momento.secsTo(TRelogio::Agora())) > kSegundosGuarda;
}

bool TSincronizacao::IsEmAndamento() {
  return gEmAndamento.load();
}

bool TSincronizacao::IsPossuiConfiguracao(TDirecaoSincronizacao aDirecao) const {
  return !FFonteHash().isEmpty() && aDirecao != tdsNone;
}

TResultadoSincronizacao TSincronizacao::DoExecutarSincronizacao(TDirecaoSincronizacao aDirecao) {
  TVaga vaga;
  if (!vaga.IsObtida())
    return {TFimSincronizacao::EmAndamento, QStringLiteral("Uma sincronização já está em andamento.")};
  return DoExecutar(aDirecao);
}

TResultadoSincronizacao TSincronizacao::DoExecutarComando(TComandoSincronizacao aComando) {
  // The slot is taken before the guard so that a command pressed during a run neither starts a
  // second run nor moves the stamps of the one under way.
  TVaga vaga;
  if (!vaga.IsObtida())
    return {TFimSincronizacao::EmAndamento, QStringLiteral("Uma sincronização já está em andamento.")};

  static const QString avisoEnvio = QStringLiteral("** ATENÇÃO **\r\n\r\nAguarde 30 segundos para o próximo ENVIO.");
  static const QString avisoRecebimento =
      QStringLiteral("** ATENÇÃO **\r\n\r\nAguarde 30 segundos para o próximo RECEBIMENTO.");
  auto recusar = [](const QString& aAviso) {
    TFrontEnd::Atual()->MostrarAviso(aAviso);
    return TResultadoSincronizacao{TFimSincronizacao::GuardaRecusou, aAviso};
  };

  TDirecaoSincronizacao direcao = tdsNone;
  switch (aComando) {
    case TComandoSincronizacao::Geral:
      if (!IsPodeExecutarManual(kEnviadoEm) || !IsPodeExecutarManual(kRecebidoEm)) return recusar(avisoEnvio);
      DoGravaCarimbo(kEnviadoEm);
      DoGravaCarimbo(kRecebidoEm);
      direcao = tdsAmbos;
      break;
    case TComandoSincronizacao::LojaToServidor:
      if (!IsPodeExecutarManual(kEnviadoEm)) return recusar(avisoEnvio);
      DoGravaCarimbo(kEnviadoEm);
      direcao = tdsLojaToOnline;
      break;
    case TComandoSincronizacao::ServidorToLoja:
      if (!IsPodeExecutarManual(kRecebidoEm)) return recusar(avisoRecebimento);
      DoGravaCarimbo(kRecebidoEm);
      direcao = tdsOnlineToLoja;
      break;
  }
  return DoExecutar(direcao);
}

TResultadoSincronizacao TSincronizacao::DoExecutar(TDirecaoSincronizacao aDirecao) {
  auto frontEnd = TFrontEnd::Atual();
  TResultadoSincronizacao resultado;

  frontEnd->LimparLog();
  if (!IsPossuiConfiguracao(aDirecao)) {
    DoRegistraLog(QStringLiteral("Os parâmetros obrigatórios não foram configurados !"));
    FObservador->DoReiniciarContagem();
    FObservador->DoDesativarAutomatico();
    return {TFimSincronizacao::SemParametros, QStringLiteral("Os parâmetros obrigatórios não foram configurados !")};
  }

  if (!TUtilSystem::IsPossuiConexaoInternet(TUtilSystem::ToUrlInternet())) {
    DoRegistraLog(QStringLiteral("Sem conexão com a Internet !"));
    FObservador->DoReiniciarContagem();
    return {TFimSincronizacao::SemInternet, QStringLiteral("Sem conexão com a Internet !")};
  }

  DoRegistraLog(QString());
  DoRegistraLog(QStringLiteral("[%1] - Validando Empresa Online ...").arg(ToAgora()));
  DoRegistraLog(kSeparador);
  DoRegistraLog(QString());

  TContaOnline conta(FConexao);
  QString mensagem;
  try {
    if (!conta.IsEmpresaValidaOnline(mensagem)) {
      DoRegistraLog(mensagem);
      FObservador->DoReiniciarContagem();
      FObservador->DoDesativarAutomatico();
      return {TFimSincronizacao::EmpresaInvalida, mensagem};
    }
  } catch (const std::exception& e) {
    // The validation has already written its failure to the memo; the countdown stays at zero so
    // that the next tick tries again.
    return {TFimSincronizacao::ErroValidacao, ToMensagem(e)};
  }
  resultado.Mensagem = mensagem;

  FObservador->DoDesativarComandos();
  try {
    const QString cnpj = conta.ToCNPJ();
    TImportacaoPratix importador(FConexao, cnpj);
    int tipoAtual = -1;
    importador.DoSetEventoLog([&](const QString& aLinha) {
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
          (importador.*passo.Receber)();
          DoRegistraLog(QString());
        }
        tipoAtual = -1;
        DoGravaCarimbo(kRecebidoEm);
        resultado.StatusFinalizacao = conta.ToFinalizaCargaOnline();
        if (resultado.StatusFinalizacao == 202) DoRegistraLog(QStringLiteral("Finalização confirmada ..."));
      }
    }

    if (IsEnvia(aDirecao)) {
      DoRegistraLog(QStringLiteral("Enviando Dados ..."));
      DoGravaCarimbo(kEnviadoEm);
    }

    DoRegistraLog(QString());
    DoRegistraLog(kSeparador);
    DoRegistraLog(QStringLiteral("[%1] - Finalizado ...").arg(ToAgora()));
    frontEnd->Progresso(QStringLiteral("Finalizado !"), 0, kTotalTipos);
  } catch (const std::exception& e) {
    // The screen shows nothing more than the lines written so far; the caller gets the reason.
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

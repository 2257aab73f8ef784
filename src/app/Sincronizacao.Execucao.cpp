#include "Sincronizacao.Execucao.h"

#include <functional>
#include <mutex>
#include <optional>

#include "Atividade.Vaga.h"
#include "Conexao.Interfaces.h"
#include "Conta.Configuracao.h"
#include "Conta.Online.h"
#include "Importacao.Disjuntor.h"
#include "Importacao.Pratix.h"
#include "Saude.Estado.h"
#include "Sincronizacao.Guarda.h"
#include "Sincronizacao.Observador.h"
#include "Util.Cancelamento.h"
#include "Util.Constantes.h"
#include "Util.Excecao.h"
#include "Util.FrontEnd.h"
#include "Util.FrontEnd.Thread.h"
#include "Util.System.h"

namespace {
const QString& kEnviadoEm = Constantes::CHAVE_ENVIADO_EM;
const QString& kRecebidoEm = Constantes::CHAVE_RECEBIDO_EM;
const QString kSeparador = QStringLiteral("--------------------------");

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

TResultadoSincronizacao ToEmAndamento(TVagaAtividade::TRecusa aRecusa) {
  return ToFim(TFimSincronizacao::EmAndamento,
               aRecusa == TVagaAtividade::TRecusa::Pasta
                   ? QStringLiteral("Uma sincronização já está em andamento nesta pasta.")
                   : QStringLiteral("Uma sincronização já está em andamento."));
}

// A run stopped before it received anything.
TResultadoSincronizacao ToCancelada() {
  DoRegistraLog(QStringLiteral("[%1] - Sincronização interrompida ...").arg(ToAgora()));
  return ToFim(TFimSincronizacao::Cancelada, TCancelamento::Mensagem());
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

}  // namespace

TSincronizacao::TSincronizacao(std::shared_ptr<iConexao> aConexao, std::shared_ptr<iContaConfiguracao> aConfiguracao,
                               std::shared_ptr<iSincronizacaoObservador> aObservador)
    : FConexao(std::move(aConexao)),
      FConfiguracao(std::move(aConfiguracao)),
      FObservador(aObservador ? std::move(aObservador) : std::make_shared<iSincronizacaoObservador>()) {}

const std::vector<TTipoRecebimento>& TSincronizacao::TiposRecebimento() {
  static const std::vector<TTipoRecebimento> tipos = [] {
    std::vector<TTipoRecebimento> v;
    for (const auto& passo : TImportacaoPratix::Recebimentos()) v.push_back({passo.Tag, passo.Caption});
    return v;
  }();
  return tipos;
}

bool TSincronizacao::IsEmAndamento() {
  return TVagaAtividade::IsEmAndamento();
}

namespace {
std::mutex gMutexLiberados;
QStringList gLiberadosProximaRodada;  // the window's "Liberar": for its next run only
}  // namespace

void TSincronizacao::DoSetLiberados(const QStringList& aTags) {
  FLiberados = aTags;
}

void TSincronizacao::DoLiberarNaProximaRodada(const QStringList& aTags) {
  std::lock_guard<std::mutex> trava(gMutexLiberados);
  for (const QString& tag : aTags)
    if (!gLiberadosProximaRodada.contains(tag)) gLiberadosProximaRodada << tag;
}

QStringList TSincronizacao::ToLiberados() {
  // What the window let through is taken by the run that uses it: the run after that is guarded again.
  std::lock_guard<std::mutex> trava(gMutexLiberados);
  QStringList liberados = FLiberados + gLiberadosProximaRodada;
  gLiberadosProximaRodada.clear();
  return liberados;
}

bool TSincronizacao::DoOferecerLiberacao(const TResultadoSincronizacao& aResultado) {
  const QStringList retidos = aResultado.ToRegistrosRetidos();
  if (retidos.isEmpty()) return false;
  const QString pergunta =
      QStringLiteral("** ATENÇÃO **\r\n\r\nCadastros retidos por alterarem registros em massa: %1.\r\n\r\n"
                     "Liberar na próxima sincronização?")
          .arg(retidos.join(QStringLiteral(", ")));
  if (!TFrontEnd::Atual()->Confirmar(pergunta)) return false;
  DoLiberarNaProximaRodada(retidos);
  return true;
}

bool TSincronizacao::IsPossuiConfiguracao(TDirecaoSincronizacao aDirecao) const {
  return !FConfiguracao->ToHash().isEmpty() && aDirecao != tdsNone;
}

TResultadoSincronizacao TSincronizacao::DoExecutarSincronizacao(TDirecaoSincronizacao aDirecao) {
  TVagaAtividade vaga;
  if (!vaga.IsObtida()) return ToEmAndamento(vaga.Recusa());
  std::shared_ptr<TFrontEndSemCaixas> semCaixas;
  std::optional<TFrontEndDaThread> frontEnd;
  if (FSemCaixas) {
    semCaixas = std::make_shared<TFrontEndSemCaixas>(TFrontEnd::Atual());
    frontEnd.emplace(semCaixas);
  }
  TResultadoSincronizacao resultado = DoProtegido([&] { return DoExecutar(aDirecao, vaga.Cancelamento()); });
  if (semCaixas && resultado.Mensagem.isEmpty()) resultado.Mensagem = semCaixas->PrimeiraCaixa();
  TEstadoSaude::DoRegistrarSincronizacao(aDirecao, resultado);
  return resultado;
}

TResultadoSincronizacao TSincronizacao::DoExecutarComando(TComandoSincronizacao aComando) {
  // The slot is taken before the guard, so a command given during a run neither starts a second run
  // nor moves the stamps of the one under way.
  TVagaAtividade vaga;
  if (!vaga.IsObtida()) return ToEmAndamento(vaga.Recusa());
  TDirecaoSincronizacao direcao = tdsNone;
  const TResultadoSincronizacao resultado = DoProtegido([&] {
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
    // A command refused for missing settings never ran: it consults and writes no stamp (nor creates
    // Config.ini), so the next press is not refused by the guard for a run that did not happen.
    if (!IsPossuiConfiguracao(regra.Direcao)) return DoExecutar(regra.Direcao, vaga.Cancelamento());
    for (const auto& carimbo : regra.Carimbos) {
      if (!TSincronizacaoGuarda::IsPodeExecutarManual(carimbo)) {
        TFrontEnd::Atual()->MostrarAviso(regra.Aviso);
        return ToFim(TFimSincronizacao::GuardaRecusou, regra.Aviso);
      }
    }
    for (const auto& carimbo : regra.Carimbos) TSincronizacaoGuarda::DoGravaCarimbo(carimbo);
    direcao = regra.Direcao;
    return DoExecutar(regra.Direcao, vaga.Cancelamento());
  });
  TEstadoSaude::DoRegistrarSincronizacao(direcao, resultado);
  return resultado;
}

TResultadoSincronizacao TSincronizacao::DoExecutar(TDirecaoSincronizacao aDirecao,
                                                   const std::shared_ptr<TCancelamento>& aCancelamento) {
  auto frontEnd = TFrontEnd::Atual();
  frontEnd->LimparLog();

  if (!IsPossuiConfiguracao(aDirecao)) {
    // Named by their Config.ini keys, as zelpo-sync migrar names them, so the owner knows what to fill in.
    QStringList faltando;
    if (FConfiguracao->ToHash().isEmpty()) faltando << QStringLiteral("HASH");
    if (aDirecao == tdsNone) faltando << QStringLiteral("ENVIAR_DADOS ou RECEBER_DADOS");
    const QString linha = QStringLiteral("Os parâmetros obrigatórios não foram configurados ! (%1)")
                              .arg(faltando.join(QStringLiteral(", ")));
    DoRegistraLog(linha);
    FObservador->DoReiniciarContagem();
    FObservador->DoDesativarAutomatico();
    return ToFim(TFimSincronizacao::SemParametros, linha);
  }

  if (QString motivo; !TUtilSystem::IsPossuiConexaoInternet(TUtilSystem::ToUrlInternet(), &motivo)) {
    const QString linha = QStringLiteral("Sem conexão com a Internet !");
    DoRegistraLog(linha);
    if (!motivo.isEmpty()) DoRegistraLog(motivo);  // a proxy that refused or could not be reached
    FObservador->DoReiniciarContagem();
    return ToFim(TFimSincronizacao::SemInternet, linha);
  }

  if (aCancelamento->IsCancelado()) return ToCancelada();
  DoRegistraLog(QString());
  DoRegistraLog(QStringLiteral("[%1] - Validando Empresa Online ...").arg(ToAgora()));
  DoRegistraLog(kSeparador);
  DoRegistraLog(QString());

  TContaOnline conta(FConexao, FConfiguracao);
  conta.DoSetCancelamento(aCancelamento);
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
    if (aCancelamento->IsCancelado()) return ToCancelada();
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
    importador->DoSetEventoLog(DoRegistraLog);
    importador->DoSetCancelamento(aCancelamento);
    importador->DoSetLimiteAlteracao(TDisjuntorImportacao::ToLimiteConfigurado(), ToLiberados());

    FObservador->DoPararTimer();

    if (IsRecebe(aDirecao)) {
      if (!conta.IsPossuiCargaOnline()) {
        DoRegistraLog(QStringLiteral("Não existe carga disponível Online ..."));
        FObservador->DoReiniciarContagem();
      } else {
        resultado.CargaAgendada = true;
        const auto& passos = TImportacaoPratix::Recebimentos();
        const int total = static_cast<int>(passos.size());
        for (int i = 0; i < total && !aCancelamento->IsCancelado(); ++i) {
          const auto& passo = passos[i];
          frontEnd->Progresso(passo.Caption, i + 1, total);
          DoRegistraLog(QStringLiteral("[%1] Iniciando ...").arg(passo.Tag));
          resultado.Registros.push_back(importador->DoReceber(passo));
          DoRegistraLog(QString());
        }
        aCancelamento->DoVerificar();
        TSincronizacaoGuarda::DoGravaCarimbo(kRecebidoEm);
        resultado.StatusFinalizacao = conta.ToFinalizaCargaOnline();
        if (resultado.StatusFinalizacao == 202) DoRegistraLog(QStringLiteral("Finalização confirmada ..."));
      }
    }
    aCancelamento->DoVerificar();

    if (IsEnvia(aDirecao)) {
      DoRegistraLog(QStringLiteral("Enviando Dados ..."));
      TSincronizacaoGuarda::DoGravaCarimbo(kEnviadoEm);
    }

    DoRegistraLog(QString());
    DoRegistraLog(kSeparador);
    DoRegistraLog(QStringLiteral("[%1] - Finalizado ...").arg(ToAgora()));
    // Full, as the word says: an empty bar under "Finalizado !" reads as nothing done.
    const int total = static_cast<int>(TImportacaoPratix::Recebimentos().size());
    frontEnd->Progresso(QStringLiteral("Finalizado !"), total, total);
  } catch (const std::exception& e) {
    if (aCancelamento->IsCancelado()) {
      // Asked to stop: what was written is committed, nothing more is confirmed, no stamp is written; the
      // next run receives again what was not confirmed.
      resultado.Fim = TFimSincronizacao::Cancelada;
      resultado.Mensagem = TCancelamento::Mensagem();
      DoRegistraLog(QString());
      DoRegistraLog(kSeparador);
      DoRegistraLog(QStringLiteral("[%1] - Sincronização interrompida ...").arg(ToAgora()));
    } else {
      // The screen keeps the lines written so far and shows nothing more; the caller gets the reason.
      resultado.Fim = TFimSincronizacao::Interrompida;
      resultado.Mensagem = ToMensagem(e);
    }
  } catch (...) {
    resultado.Fim = TFimSincronizacao::Interrompida;
    resultado.Mensagem = QStringLiteral("erro desconhecido");
  }

  FObservador->DoReiniciarContagem();
  FObservador->DoAtivarComandos();
  FObservador->DoRetomarTimer();
  return resultado;
}

#pragma once
// TSincronizacao is one synchronization run: settings and internet check, company validation, the
// 27 registers received through the importer in their fixed order, the load confirmed, the receive and
// send stamps. The tray application drives it from a thread-pool worker, zelpo-sync from its main
// thread; it runs on the caller's thread, reports every line, caption and box through iFrontEnd and
// every countdown/command decision through iSincronizacaoObservador, and never touches a widget.
// A run takes the activity slot (Atividade.Vaga.h): at most one run or migration send exists in the
// process and in the store folder at a time, and TVagaAtividade::DoCancelarEmAndamento() stops it.
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "Plataforma.Resultado.h"
#include "Sincronizacao.Tipos.h"

class iConexao;
class iContaConfiguracao;
class iSincronizacaoObservador;
class TCancelamento;

// How a run (or a start request) ended.
enum class TFimSincronizacao {
  Concluida,        // reached its final lines
  SemParametros,    // no device hash or no direction
  SemInternet,      // the check address could not be reached
  EmpresaInvalida,  // the platform refused the company; Mensagem holds its "mensagem"
  ErroValidacao,    // the validation request failed; Mensagem holds the error
  Interrompida,     // an unexpected error stopped the run (a stamp not written, ...); Mensagem holds it
  Cancelada,        // asked to stop (TVagaAtividade::DoCancelarEmAndamento); nothing more was confirmed
  GuardaRecusou,    // a manual command within 30 seconds of the last one
  EmAndamento       // another run or send is under way in this process or folder: nothing was started
};

struct TResultadoSincronizacao {
  TFimSincronizacao Fim = TFimSincronizacao::Concluida;
  QString Mensagem;
  bool CargaAgendada = false;                 // a load was scheduled and received
  std::vector<TResultadoRegistro> Registros;  // what each register kind received, in the run's order
  int StatusFinalizacao = 0;                  // status of the load-finished request; 0 not sent, -1 no answer

  bool IsConcluida() const { return Fim == TFimSincronizacao::Concluida; }
  // The memo tags of the register kinds that failed, in the run's order.
  QStringList ToRegistrosComFalha() const {
    QStringList tags;
    for (const auto& r : Registros)
      if (r.IsFalha()) tags << r.Tag;
    return tags;
  }
  // The memo tags of the register kinds the mass-change breaker held, in the run's order.
  QStringList ToRegistrosRetidos() const {
    QStringList tags;
    for (const auto& r : Registros)
      if (r.Retido) tags << r.Tag;
    return tags;
  }
  // Rows written (inserted or updated) by the register kind with that tag.
  int ToGravados(const QString& aTag) const {
    for (const auto& r : Registros)
      if (r.Tag == aTag) return r.Gravados;
    return 0;
  }
  // Reached its end without a failed or held register and, when a load was received, with it confirmed.
  bool IsSemFalhas() const {
    return IsConcluida() && ToRegistrosComFalha().isEmpty() && ToRegistrosRetidos().isEmpty() &&
           (!CargaAgendada || StatusFinalizacao == 202);
  }
};

// The three manual commands of the ribbon.
enum class TComandoSincronizacao {
  Geral,           // " Sincronização Geral": both directions, guard on ENVIADO_EM then RECEBIDO_EM
  LojaToServidor,  // " Loja -> Servidor ": guard and stamp ENVIADO_EM
  ServidorToLoja   // " Servidor -> Loja ": guard and stamp RECEBIDO_EM
};

// One receive step of a run as the screen shows it: its memo tag and its progress caption.
struct TTipoRecebimento {
  QString Tag;
  QString Caption;
};

class TSincronizacao {
 public:
  // aConfiguracao gives the device hash and the identification: the tray application's live fields, or
  // the saved settings (TContaConfiguracaoIni) for zelpo-sync.
  TSincronizacao(std::shared_ptr<iConexao> aConexao, std::shared_ptr<iContaConfiguracao> aConfiguracao,
                 std::shared_ptr<iSincronizacaoObservador> aObservador = nullptr);

  // The 27 register kinds in the order a run receives them.
  static const std::vector<TTipoRecebimento>& TiposRecebimento();

  // Whether a run (or a migration send) is under way in this process.
  static bool IsEmAndamento();

  bool IsPossuiConfiguracao(TDirecaoSincronizacao aDirecao) const;

  // Register kinds (memo tags) the mass-change breaker lets through on this object's runs
  // (zelpo-sync sincronizar --liberar).
  void DoSetLiberados(const QStringList& aTags);
  // Kinds let through on the next run of this process only (the window's "Liberar" answer).
  static void DoLiberarNaProximaRodada(const QStringList& aTags);
  // After a run that held kinds: the warning with the "Liberar" question; a yes lets them through on the
  // next run. Returns the answer (false when nothing was held).
  static bool DoOferecerLiberacao(const TResultadoSincronizacao& aResultado);

  // A run in the given direction (the countdown's run: pass the stored or ticked direction).
  TResultadoSincronizacao DoExecutarSincronizacao(TDirecaoSincronizacao aDirecao);
  // A manual command: the guard (its warning box when it refuses), the stamps, then the run.
  TResultadoSincronizacao DoExecutarComando(TComandoSincronizacao aComando);

 private:
  TResultadoSincronizacao DoExecutar(TDirecaoSincronizacao aDirecao, const std::shared_ptr<TCancelamento>& aCancelamento);

  std::shared_ptr<iConexao> FConexao;
  std::shared_ptr<iContaConfiguracao> FConfiguracao;
  std::shared_ptr<iSincronizacaoObservador> FObservador;
  QStringList FLiberados;

  // FLiberados and the kinds let through for the next run (taken: the run after is guarded again).
  QStringList ToLiberados();
};

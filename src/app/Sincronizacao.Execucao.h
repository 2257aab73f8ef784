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

#include "Sincronizacao.Resultado.h"
#include "Sincronizacao.Tipos.h"

class iConexao;
class iContaConfiguracao;
class iSincronizacaoObservador;
class TCancelamento;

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
  // A run nobody may be watching (the countdown's): its boxes go to the memo instead of holding it, and
  // the first one is the reason its end gives (status.json, the tray's line). A manual command keeps
  // its boxes.
  void DoSetSemCaixas(bool aSemCaixas) { FSemCaixas = aSemCaixas; }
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
  TResultadoSincronizacao DoExecutar(TDirecaoSincronizacao aDirecao,
                                     const std::shared_ptr<TCancelamento>& aCancelamento);

  std::shared_ptr<iConexao> FConexao;
  std::shared_ptr<iContaConfiguracao> FConfiguracao;
  std::shared_ptr<iSincronizacaoObservador> FObservador;
  QStringList FLiberados;
  bool FSemCaixas = false;

  // FLiberados and the kinds let through for the next run (taken: the run after is guarded again).
  QStringList ToLiberados();
};

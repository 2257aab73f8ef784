#pragma once
// What a synchronization run hands back to whoever started it: how it ended and what each register kind
// did. The run (Sincronizacao.Execucao), the health state that records it (Saude.Estado) and the front
// ends read it; it depends on none of them.
#include <QString>
#include <QStringList>
#include <vector>

#include "Plataforma.Resultado.h"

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

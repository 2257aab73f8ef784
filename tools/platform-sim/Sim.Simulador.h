#pragma once
// Ties the simulator together: every request passes through here, is journalled, meets the fault
// plan, and is answered by the platform or, under "/__sim/", by the control API. One mutex guards
// the state, the journal and the fault plan; a planned delay waits outside it.
#include <mutex>

#include "Sim.Diario.h"
#include "Sim.Estado.h"
#include "Sim.Falhas.h"
#include "Sim.Http.h"

class TSimulador {
 public:
  TSimulador(TEstado aInicial, bool aVerboso);

  TResposta Atender(const TRequisicao& aReq, iEspera& aEspera);

 private:
  TResposta DoAtenderPlataforma(const TRequisicao& aReq);
  TResposta DoAtenderControle(const TRequisicao& aReq);
  void DoRegistrarSaida(const TRequisicao& aReq, int aStatus, const QString& aFalha) const;

  std::mutex FMutex;
  const TEstado FInicial;
  TEstado FEstado;
  TDiario FDiario;
  TPlanoFalhas FFalhas;
  bool FVerboso;
};

#pragma once
// The control API under "/__sim/" that tests use to arrange and inspect the platform: reset, fault
// plan, journal, companies, devices and their hashes, register rows, what the store sent, uploaded
// archives, pictures, update downloads and the key that signs them. JSON in and out (README.md lists
// every call). The caller holds the state's lock.
#include "Sim.Diario.h"
#include "Sim.Estado.h"
#include "Sim.Falhas.h"
#include "Sim.Http.h"

class TControle {
 public:
  TControle(const TEstado& aInicial, TEstado& aEstado, TDiario& aDiario, TPlanoFalhas& aFalhas)
      : FInicial(aInicial), FEstado(aEstado), FDiario(aDiario), FFalhas(aFalhas) {}

  TResposta Atender(const TRequisicao& aReq);

 private:
  // The company named by the "cnpj" query item, or the first company; nullptr with a 404 in aErro.
  TEmpresa* ToEmpresa(const TRequisicao& aReq, TResposta& aErro);

  TResposta DoFalhas(const TRequisicao& aReq);
  TResposta DoEmpresas(const TRequisicao& aReq);
  TResposta DoDispositivos(const TRequisicao& aReq);
  TResposta DoRegistros(const TRequisicao& aReq, const QString& aResto);
  TResposta DoEnviados(const TRequisicao& aReq, const QString& aRegistro);
  TResposta DoUploads(const TRequisicao& aReq, const QString& aIndice);
  TResposta DoImagens(const TRequisicao& aReq, const QString& aNome);
  TResposta DoArquivoImagens(const TRequisicao& aReq);
  TResposta DoAtualizacao(const TRequisicao& aReq, const QString& aNome);
  TResposta DoChaveAssinatura(const TRequisicao& aReq);

  const TEstado& FInicial;
  TEstado& FEstado;
  TDiario& FDiario;
  TPlanoFalhas& FFalhas;
};

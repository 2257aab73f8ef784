#pragma once
// What the online platform answers under "/api" (validation, devices, load status, registers in both
// directions, the picture archive) and the update download. Works on the state it is given; the
// caller holds the state's lock.
#include "Sim.Estado.h"
#include "Sim.Http.h"

class TPlataforma {
 public:
  explicit TPlataforma(TEstado& aEstado) : FEstado(aEstado) {}

  TResposta Atender(const TRequisicao& aReq);

  // A new device hash: 16 characters from A-Z and 0-9, from the system's random source.
  static QString ToNovoHash();

 private:
  // The company the request identifies through X-Cnpj, X-Device and X-Token, or nullptr with the
  // refusal (401) in aRecusa.
  TEmpresa* Identificar(const TRequisicao& aReq, TResposta& aRecusa);

  TResposta DoValidacao(const TRequisicao& aReq);
  TResposta DoCadastroDispositivo(const TRequisicao& aReq);
  TResposta DoPareamento(const TRequisicao& aReq);
  TResposta DoAlterarStatusCarga(const TRequisicao& aReq);
  TResposta DoListarRegistro(const TRequisicao& aReq, const QString& aRegistro);
  TResposta DoConfirmarRegistro(const TRequisicao& aReq, const QString& aRegistro);
  TResposta DoReceberEnvio(const TRequisicao& aReq, const QString& aRegistro);
  TResposta DoBaixarImagens(const TRequisicao& aReq);
  TResposta DoConfirmarImagens(const TRequisicao& aReq);
  TResposta DoReceberImagens(const TRequisicao& aReq);
  TResposta DoBaixarAtualizacao(const TRequisicao& aReq);

  TEstado& FEstado;
};

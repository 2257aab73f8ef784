/*
 * Describes a platform request as data and declares the client that sends it with credentials and
 * log location fixed at construction. The caller fills a TPedidoPlataforma and DoEnviar returns
 * the answer or raises EFalhaPlataforma.
 */
#pragma once
// Stand-in until the shared platform client lands on main (same names and API); removed on merge.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "Util.Excecao.h"
#include "Util.Http.h"
#include "Util.Plataforma.h"

class TCancelamento;

struct TPedidoPlataforma {
  QString Acao;
  QByteArray Metodo = QByteArrayLiteral("GET");
  QString Caminho;
  QString Carga;
  // When false, only X-Carga is set from Carga, without the token and CNPJ.
  bool Identificacao = true;
  QString ContentType;
  QString Corpo;
  QString ArquivoCampo, ArquivoCaminho, ArquivoTipo;
  // Zero or less sets no limit on the request.
  int TempoLimite = 0;
  // The text logged as sent, separate from Corpo so that it can be a masked copy.
  QString Enviado;
  QStringList Segredos;
  QString Tag;
};

class EFalhaPlataforma : public EZelpo {
 public:
  // Tag "[X] " and reason "timeout" give the message "[X] timeout", while Motivo() stays
  // "timeout".
  EFalhaPlataforma(const QString& aTag, const QString& aMotivo, bool aCancelado)
      : EZelpo(aTag + aMotivo), FMotivo(aMotivo), FCancelado(aCancelado) {}
  const QString& Motivo() const { return FMotivo; }
  bool IsCancelado() const { return FCancelado; }

 private:
  QString FMotivo;
  bool FCancelado;
};

class TClientePlataforma {
 public:
  TClientePlataforma(const QString& aHash, const QString& aCnpj, const QString& aPastaLog, const QString& aPrefixoLog);

  void DoSetCancelamento(std::shared_ptr<TCancelamento> aCancelamento) { FCancelamento = std::move(aCancelamento); }
  const std::shared_ptr<TCancelamento>& Cancelamento() const { return FCancelamento; }

  const QString& Token() const { return FToken; }
  const QString& Cnpj() const { return FCnpj; }

  using TEvResposta = std::function<void(const THttpResposta& aResposta, TLogRequisicao& aLog)>;
  THttpResposta DoEnviar(const TPedidoPlataforma& aPedido, const TEvResposta& aAoResponder = {});

 private:
  QString FHash;
  QString FToken;
  QString FCnpj;
  QString FPastaLog;
  QString FPrefixoLog;
  std::shared_ptr<TCancelamento> FCancelamento;
};

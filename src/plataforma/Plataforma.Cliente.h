#pragma once
// TClientePlataforma is the one way the core talks to the ZELPO Online platform: it adds the
// identification headers (the device token, the computer's name, the CNPJ and the load kind), sends the
// request once, lets the caller look at the answer, appends the request-log block to the caller's hourly
// file and turns any failure into the caller's tagged error. The importer, the exporter, the account
// operations and the self-update each hold one; it lives on the thread that uses it.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <future>
#include <memory>

#include "Util.Excecao.h"
#include "Util.Http.h"
#include "Util.Plataforma.h"

class TCancelamento;

// One platform request as its caller describes it.
struct TPedidoPlataforma {
  QString Acao;                                       // the block's action ("Importação de Dados", ...)
  QByteArray Metodo = QByteArrayLiteral("GET");       // "GET", "POST" or "PUT"
  QString Caminho;                                    // platform path, e.g. "/unidades"
  QString Carga;                                      // "X-Carga" value; empty: no such header
  bool Identificacao = true;                          // "X-Token", "X-Device" and "X-Cnpj"
  QString ContentType;                                // an explicit Content-Type header; a JSON body gets its own
  QString Corpo;                                      // JSON body; empty: none
  QString ArquivoCampo, ArquivoCaminho, ArquivoTipo;  // a one-file multipart body
  int TempoLimite = 0;                                // milliseconds; 0: the setting TEMPO_LIMITE
  QString Enviado;                                    // what the block records as sent
  QStringList Segredos;                               // texts blanked out of the block
  QString Tag;                                        // in front of the raised error's message
  bool LogNaFalha = true;                             // a failed request writes its block too
  bool SomenteBytes = false;                          // the answer kept undecoded (THttpResposta::Bytes only)
};

// A platform request that failed; the message carries the caller's tag, Motivo() the bare reason that
// the block recorded.
class EFalhaPlataforma : public EZelpo {
 public:
  EFalhaPlataforma(const QString& aTag, const QString& aMotivo, bool aCancelado)
      : EZelpo(aTag + aMotivo), FMotivo(aMotivo), FCancelado(aCancelado) {}
  const QString& Motivo() const { return FMotivo; }
  // The request was stopped by the activity's cancellation, not by the platform or the network.
  bool IsCancelado() const { return FCancelado; }

 private:
  QString FMotivo;
  bool FCancelado;
};

class TClientePlataforma;

// A request's block being written on a worker thread while its caller reads the answer. Esperar() waits
// for it and reports a failure to write it as DoEnviar would have; destroyed without Esperar() (the caller
// failed first), it still waits, and keeps quiet.
class TBlocoLogAdiante {
 public:
  TBlocoLogAdiante() = default;
  ~TBlocoLogAdiante();
  TBlocoLogAdiante(const TBlocoLogAdiante&) = delete;
  TBlocoLogAdiante& operator=(const TBlocoLogAdiante&) = delete;

  void Esperar();

 private:
  friend class TClientePlataforma;
  std::future<void> FGravacao;
  const TClientePlataforma* FCliente = nullptr;
};

class TClientePlataforma {
 public:
  // aHash is the device hash in clear (the token sent is its Base64); aCnpj goes in "X-Cnpj". The blocks
  // are appended to Log/<aPastaLog>/<aPrefixoLog>ddmmyyyyhh.txt.
  TClientePlataforma(const QString& aHash, const QString& aCnpj, const QString& aPastaLog, const QString& aPrefixoLog);

  // Stops the request in flight when the token is cancelled.
  void DoSetCancelamento(std::shared_ptr<TCancelamento> aCancelamento) { FCancelamento = std::move(aCancelamento); }
  const std::shared_ptr<TCancelamento>& Cancelamento() const { return FCancelamento; }

  // Where a block that cannot be written is reported; without one, the failure is raised.
  using TEvFalhaLog = std::function<void(const QString& aMensagem)>;
  void DoSetFalhaLog(TEvFalhaLog aEvento) { FEvFalhaLog = std::move(aEvento); }

  // The platform's base address for this client's requests; empty (the default): the saved environment's
  // (TUtilPlataforma::ToUrlBase), read at each request.
  void DoSetUrlBase(const QString& aUrlBase) { FUrlBase = aUrlBase; }

  const QString& Token() const { return FToken; }
  // An answer's text fit for a memo line, a message box or standard error: masked as the block is, and
  // cut with the name of this client's current log file (TUtilPlataforma::ToTrechoExibivel).
  QString ToTextoExibivel(const QString& aTexto) const;
  const QString& Cnpj() const { return FCnpj; }

  // Looks at an answer and may amend the block; what it raises is a failure of the request.
  using TEvResposta = std::function<void(const THttpResposta& aResposta, TLogRequisicao& aLog)>;

  // Sends aPedido once, hands the answer to aAoResponder, writes the block and returns the answer: every
  // HTTP status comes back as a code. A failure (no complete answer, or aAoResponder raising) writes the
  // block with its message and raises EFalhaPlataforma.
  THttpResposta DoEnviar(const TPedidoPlataforma& aPedido, const TEvResposta& aAoResponder = {});

  // What DoEnviar returns or raises, handed to aEntregar before the block is written rather than after:
  // the caller goes on with the answer while the block is written. aFalha holds the EFalhaPlataforma
  // DoEnviar would raise; aEntregar must not raise.
  using TEvEntrega = std::function<void(THttpResposta aResposta, std::exception_ptr aFalha)>;
  void DoEnviarEntregando(const TPedidoPlataforma& aPedido, const TEvEntrega& aEntregar);

  // DoEnviar whose block, for an answer that came, is written on a worker thread into aBloco while the
  // caller goes on; the caller waits for it (aBloco.Esperar()) before anything else is logged or written.
  // A failed request writes its block before raising, as DoEnviar does.
  THttpResposta DoEnviarComBlocoAdiante(const TPedidoPlataforma& aPedido, TBlocoLogAdiante& aBloco);

 private:
  friend class TBlocoLogAdiante;
  void DoGravarLog(const TLogRequisicao& aLog) const;
  void DoRelatarFalhaLog(const std::exception& e) const;
  // Sends and fills aResposta and aLog; a failure comes back as the EFalhaPlataforma to raise.
  std::exception_ptr ToFalhaEnvio(const TPedidoPlataforma& aPedido, const TEvResposta& aAoResponder,
                                  THttpResposta& aResposta, TLogRequisicao& aLog);

  QString FToken;
  QString FCnpj;
  QString FPastaLog;
  QString FPrefixoLog;
  QString FUrlBase;
  std::shared_ptr<TCancelamento> FCancelamento;
  TEvFalhaLog FEvFalhaLog;
};

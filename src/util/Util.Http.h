#pragma once
// The one HTTP client of the core. Account operations, the importer, the exporter and the self-update
// build a request, send it once and read the status code, the answer text and its raw bytes. Every
// HTTP status (5xx included) comes back as a code; only getting no complete answer raises EZelpo
// (connection refused, host not found, time-out, TLS failure, connection dropped, truncated answer).
//
// Callable from any thread that has a QCoreApplication in the process: each request creates its own
// QNetworkAccessManager on the calling thread and waits in a local event loop, so it works from the
// user-interface thread and from a worker of the thread pool alike. Redirects are never followed;
// TLS certificates are always verified (ZELPO_ONLINE/CERTIFICADO_CA adds a PEM file of extra CAs).
#include <QByteArray>
#include <QSslConfiguration>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

class TCancelamento;

using THttpCabecalho = std::pair<QString, QString>;
using THttpCabecalhos = std::vector<THttpCabecalho>;

struct THttpResposta {
  int StatusCode = 0;
  QString Texto;     // the body decoded as UTF-8 (left empty by a request made with SomenteBytes)
  QByteArray Bytes;  // the body as received (after transfer decoding)
  THttpCabecalhos Cabecalhos;

  // The body as text: Texto, or Bytes decoded exactly as Texto would have been.
  QString ToTexto() const;

  // The first answer header of that name (case-insensitive), empty when absent.
  QString Cabecalho(const QString& aNome) const;
};

class iHttp {
 public:
  virtual ~iHttp() = default;

  virtual std::shared_ptr<iHttp> Url(const QString& aUrl) = 0;
  // Headers go on the wire in the order added. One whose name or value is empty after trimming is
  // left out. A value never carries a raw line break (see Util.Http.cpp).
  virtual std::shared_ptr<iHttp> Cabecalho(const QString& aNome, const QString& aValor) = 0;
  virtual std::shared_ptr<iHttp> Cabecalhos(const THttpCabecalhos& aCabecalhos) = 0;
  // A JSON body; "Content-Type: application/json" unless the caller already gave a Content-Type.
  // A body that is empty after trimming is not attached.
  virtual std::shared_ptr<iHttp> CorpoJson(const QString& aJson) = 0;
  // A multipart/form-data body with one file part. The file is opened for the request and closed after.
  virtual std::shared_ptr<iHttp> CorpoArquivo(const QString& aCampo, const QString& aCaminho,
                                              const QString& aContentType) = 0;
  // Inactivity limit in milliseconds for connecting and for each wait on the transfer. Without it, the
  // setting ZELPO_ONLINE/TEMPO_LIMITE (seconds, default 60) applies.
  virtual std::shared_ptr<iHttp> TempoLimite(int aMilissegundos) = 0;
  // The largest answer body accepted, in bytes; a larger one (by its Content-Length or as it arrives) ends
  // the request with an error. Without it, the setting ZELPO_ONLINE/TAMANHO_MAXIMO_RESPOSTA (MB, default 256).
  virtual std::shared_ptr<iHttp> TamanhoMaximo(qint64 aBytes) = 0;
  // The whole request's deadline in milliseconds, however busy the transfer keeps: an answer that trickles
  // in never outlives it. Without it, ZELPO_ONLINE/PRAZO_REQUISICAO (seconds; default 10 times the
  // inactivity limit, at least 5 minutes).
  virtual std::shared_ptr<iHttp> Prazo(int aMilissegundos) = 0;
  // When the token is cancelled, the request is not sent, or the one in flight is aborted at once;
  // either way the call raises ECancelado.
  virtual std::shared_ptr<iHttp> Cancelamento(std::shared_ptr<TCancelamento> aCancelamento) = 0;
  // The answer is kept as bytes only (Texto stays empty): a caller that parses tens of megabytes of JSON
  // from the bytes saves decoding them into a second, twice as large copy.
  virtual std::shared_ptr<iHttp> SomenteBytes() = 0;

  virtual THttpResposta Get() = 0;
  virtual THttpResposta Post() = 0;
  virtual THttpResposta Put() = 0;
};

class THttpCliente : public iHttp, public std::enable_shared_from_this<THttpCliente> {
 public:
  static std::shared_ptr<iHttp> New();

  std::shared_ptr<iHttp> Url(const QString& aUrl) override;
  std::shared_ptr<iHttp> Cabecalho(const QString& aNome, const QString& aValor) override;
  std::shared_ptr<iHttp> Cabecalhos(const THttpCabecalhos& aCabecalhos) override;
  std::shared_ptr<iHttp> CorpoJson(const QString& aJson) override;
  std::shared_ptr<iHttp> CorpoArquivo(const QString& aCampo, const QString& aCaminho,
                                      const QString& aContentType) override;
  std::shared_ptr<iHttp> TempoLimite(int aMilissegundos) override;
  std::shared_ptr<iHttp> TamanhoMaximo(qint64 aBytes) override;
  std::shared_ptr<iHttp> Prazo(int aMilissegundos) override;
  std::shared_ptr<iHttp> Cancelamento(std::shared_ptr<TCancelamento> aCancelamento) override;
  std::shared_ptr<iHttp> SomenteBytes() override;

  THttpResposta Get() override;
  THttpResposta Post() override;
  THttpResposta Put() override;

  // The time-out in milliseconds that applies without an explicit one (ZELPO_ONLINE/TEMPO_LIMITE).
  static int ToTempoLimitePadrao();
  // The answer cap in bytes without an explicit one (ZELPO_ONLINE/TAMANHO_MAXIMO_RESPOSTA, in MB).
  static qint64 ToTamanhoMaximoPadrao();
  // The deadline in milliseconds without an explicit one, for a request whose inactivity limit is
  // aTempoLimite milliseconds (ZELPO_ONLINE/PRAZO_REQUISICAO).
  static int ToPrazoPadrao(int aTempoLimite);
  // What every HTTPS connection trusts: the system's CAs plus the PEM file of ZELPO_ONLINE/CERTIFICADO_CA,
  // peers always verified. Raises EZelpo naming the setting when that file holds no certificate.
  static QSslConfiguration ToConfiguracaoTls();
  // A header value as it goes on the wire: line breaks removed (a Base64 value wrapped every 76
  // characters still decodes to the same bytes), other control characters dropped.
  static QByteArray ToValorCabecalho(const QString& aValor);

 private:
  THttpResposta Executar(const QByteArray& aMetodo);

  QString FUrl;
  THttpCabecalhos FCabecalhos;
  QString FCorpoJson;
  bool FTemCorpoJson = false;
  QString FCampoArquivo, FCaminhoArquivo, FTipoArquivo;
  int FTempoLimite = 0;       // 0: the setting
  qint64 FTamanhoMaximo = 0;  // 0: the setting
  int FPrazo = 0;             // 0: the setting
  std::shared_ptr<TCancelamento> FCancelamento;
  bool FSomenteBytes = false;
};

// The text QString::fromUtf8 gives for aBytes (a byte order mark at the start dropped), as an answer's
// Texto holds it.
QString ToTextoResposta(QByteArrayView aBytes);

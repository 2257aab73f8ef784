#pragma once
// Starts the platform simulator (zelpo-platform-sim) for one test on a free loopback port, offers its
// control API (fault plan, journal, reset, device hashes, register rows, uploads, update files) and
// stops it in the destructor. Calls are blocking, bounded by a time-out, and need no event loop, so
// they work from any thread; construct and destroy the object on one thread (it owns a QProcess).
// A control call that fails raises std::runtime_error.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

class QProcess;
class QTemporaryDir;

using TCabecalhosHttp = std::vector<std::pair<QByteArray, QByteArray>>;

// An answer read off the wire.
struct TRespostaHttp {
  int Status = 0;     // 0 when no status line arrived
  QByteArray Versao;  // "HTTP/1.1"
  TCabecalhosHttp Cabecalhos;
  QByteArray Corpo;
  bool Completa = false;  // the whole body that Content-Length announced arrived
  QString Erro;           // what went wrong, empty when Completa

  QByteArray Cabecalho(const QByteArray& aNome) const;  // case-insensitive; empty when absent
  QJsonObject Json() const;                             // the body as a JSON object (empty if not one)
};

class TSimuladorPlataforma {
 public:
  struct TOpcoes {
    QString Fixtures;  // fixture folder; empty starts without companies
    bool Tls = false;  // HTTPS with a freshly generated self-signed certificate
    QStringList ArgumentosExtras;
    int PrazoInicioMs = 30000;  // how long it may take to load its fixtures and announce its port
  };

  explicit TSimuladorPlataforma(const QString& aFixtures = QString());
  explicit TSimuladorPlataforma(const TOpcoes& aOpcoes);
  ~TSimuladorPlataforma();
  TSimuladorPlataforma(const TSimuladorPlataforma&) = delete;
  TSimuladorPlataforma& operator=(const TSimuladorPlataforma&) = delete;

  static QString FixtureMinima();  // tests/platform/fixtures/minima
  static QString FixtureDemo();    // tools/platform-sim/fixtures/demo

  quint16 Porta() const { return FPorta; }
  QString Url() const;             // "http://127.0.0.1:<porta>" (https in TLS mode)
  QString UrlApi() const;          // Url() + "/api": the platform's base address
  QString UrlAtualizacao() const;  // Url() + "/atualizacao/global/": an update base address
  bool IsTls() const { return FTls; }
  QString Certificado() const;  // TLS mode: the PEM certificate (also its own CA)

  // One request over a fresh connection (closed after the answer). Never raises: a failure is in Erro.
  TRespostaHttp Requisitar(const QByteArray& aMetodo, const QString& aAlvo, const TCabecalhosHttp& aCabecalhos = {},
                           const QByteArray& aCorpo = {}, int aTempoLimiteMs = 10000) const;
  // The identification headers the program sends, in its order ("X-Carga" only when given).
  static TCabecalhosHttp CabecalhosIdentificacao(const QString& aCnpj, const QString& aDevice, const QString& aHash,
                                                 const QString& aCarga = QString());

  // Control API (README.md of the simulator). Each raises std::runtime_error unless answered 200.
  QJsonObject Controle(const QByteArray& aMetodo, const QString& aCaminho, const QByteArray& aCorpo = {},
                       const QByteArray& aContentType = "application/json") const;
  void Reset() const;  // fixture state again, journal and fault plan emptied
  qint64 AdicionarFalha(const QJsonObject& aFalha) const;
  void LimparFalhas() const;
  // Ends every delay under way: a request held by a long "atraso" goes on at once.
  void LiberarAtrasos() const;
  QJsonArray Diario(qint64 aDesde = 0) const;
  // Journal entries of one method and path (path without the query), oldest first.
  QJsonArray Requisicoes(const QString& aMetodo, const QString& aCaminho) const;
  // Polls the journal until a request of that method and path has arrived (answered or not); false
  // when none arrived within aTempoLimiteMs.
  bool EsperarRequisicao(const QString& aMetodo, const QString& aCaminho, int aTempoLimiteMs = 10000) const;
  void LimparDiario() const;
  static QByteArray CorpoDe(const QJsonObject& aEntrada);  // exact bytes of a journalled body
  static TCabecalhosHttp CabecalhosDe(const QJsonObject& aEntrada);

  QString HashDispositivo(const QString& aCnpj, const QString& aDevice) const;  // empty when unknown
  QJsonObject DefinirDispositivo(const QString& aCnpj, const QString& aDevice, const QString& aHash,
                                 bool aPareado) const;
  QJsonObject DefinirEmpresa(const QJsonObject& aEmpresa) const;
  QJsonArray Empresas() const;

  QJsonArray Registros(const QString& aRegistro, const QString& aCnpj = QString()) const;
  void DefinirRegistros(const QString& aRegistro, const QJsonArray& aLinhas, bool aSubstituir = false,
                        const QString& aCnpj = QString()) const;
  void MarcarAlterados(const QString& aRegistro, const QStringList& aUuids = {},
                       const QString& aCnpj = QString()) const;
  QJsonArray Enviados(const QString& aRegistro, const QString& aCnpj = QString()) const;

  QJsonArray Uploads(const QString& aCnpj = QString()) const;
  QByteArray Upload(int aIndice, const QString& aCnpj = QString()) const;
  QJsonArray Imagens(const QString& aCnpj = QString()) const;
  void DefinirImagem(const QString& aNome, const QByteArray& aBytes, const QString& aCnpj = QString()) const;
  // Served as the picture archive instead of the generated one, until removed or reset.
  void DefinirArquivoImagens(const QByteArray& aBytes, const QString& aCnpj = QString()) const;
  void DefinirArquivoImagens(const std::vector<std::pair<QString, QByteArray>>& aEntradas,
                             const QString& aCnpj = QString()) const;
  void RemoverArquivoImagens(const QString& aCnpj = QString()) const;

  // aVersao: the version its manifest announces (empty: one newer than any program's).
  void DefinirAtualizacao(const QString& aNome, const QByteArray& aBytes, const QString& aVersao = QString()) const;
  void RemoverAtualizacao(const QString& aNome) const;
  // The Ed25519 private key (PEM) that signs the update files ("<nome>.sig"); returns the Base64 of the
  // raw public key. Removed: no signature is published.
  QString DefinirChaveAssinatura(const QByteArray& aChavePem) const;
  void RemoverChaveAssinatura() const;

 private:
  void DoIniciar(const TOpcoes& aOpcoes);
  QString ComEmpresa(const QString& aCaminho, const QString& aCnpj) const;

  std::unique_ptr<QProcess> FProcesso;
  std::unique_ptr<QTemporaryDir> FPastaCertificado;
  quint16 FPorta = 0;
  bool FTls = false;
};

#pragma once
// TDiagnostico answers "why does it not work?" in one pass, for "zelpo-sync diagnostico" and the
// "Diagnóstico" dialog of the settings page. Each check gives one line, passed or failed with its reason:
// the settings file, the encryption key and the stored values, the store's database and its `empresas`
// row, the platform's host (its name, TCP, TLS and the certificate's expiry), this machine's clock against
// the platform's, the device's validation, the proxy in use and the room left for the logs.
//
// It reads the saved settings (what a run would use), shows no box and writes only the validation's
// request-log block. Every wait is bounded by the request limits of the settings (TEMPO_LIMITE,
// PRAZO_REQUISICAO, TEMPO_CONEXAO), and a cancelled token ends it at the next step. No line ever carries
// a secret: the hash, the passwords and the key are named, never shown. Runs on any thread with a
// QCoreApplication in the process (the window runs it on a worker).
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TCancelamento;

enum class TSituacaoVerificacao {
  Ok,
  Aviso,  // works, but soon will not (a certificate near its end, the clock off, little disk)
  Falha,
  Pulada  // not checked: an earlier check failed, or it does not apply
};

struct TVerificacao {
  QString Nome;  // "Configurações", "Banco de dados", ...
  TSituacaoVerificacao Situacao = TSituacaoVerificacao::Ok;
  QString Motivo;

  // "[OK]    Nome: motivo", the tag padded so that the names line up.
  QString ToLinha() const;
  static QString ToRotulo(TSituacaoVerificacao aSituacao);  // "OK", "AVISO", "FALHA", "--"
};

struct TResultadoDiagnostico {
  QDateTime Momento;
  std::vector<TVerificacao> Verificacoes;

  // Every check passed (a skipped one only follows a failed one or does not apply).
  bool IsAprovado() const;
  // A heading (moment, version, computer) and one line per check, each ended by a line break.
  QString ToTexto() const;
};

class TDiagnostico {
 public:
  // The checks' names, in the order their lines come.
  static inline const QString Configuracoes = QStringLiteral("Configurações");
  static inline const QString Chave = QStringLiteral("Chave de criptografia");
  static inline const QString Banco = QStringLiteral("Banco de dados");
  static inline const QString NomeServidor = QStringLiteral("Nome do servidor");
  static inline const QString ConexaoTcp = QStringLiteral("Conexão TCP");
  static inline const QString ConexaoTls = QStringLiteral("Conexão segura (TLS)");
  static inline const QString Relogio = QStringLiteral("Relógio");
  static inline const QString Validacao = QStringLiteral("Validação do dispositivo");
  static inline const QString Proxy = QStringLiteral("Proxy");
  static inline const QString Disco = QStringLiteral("Espaço em disco");

  // How far the clock may be from the platform's before it is a warning.
  static constexpr qint64 DesvioMaximoSegundos = 5 * 60;
  // A certificate that ends sooner than this is a warning.
  static constexpr qint64 DiasAvisoCertificado = 30;
  // Free room for the logs below which the disk line fails, or warns.
  static constexpr qint64 EspacoMinimoBytes = 50LL * 1024 * 1024;
  static constexpr qint64 EspacoAvisoBytes = 200LL * 1024 * 1024;

  using TEvVerificacao = std::function<void(const TVerificacao&)>;

  // Runs every check. aAoVerificar gets each line as soon as it is known, on the calling thread. A
  // cancelled aCancelamento stops at the next step; the lines so far are returned. Never raises.
  static TResultadoDiagnostico Executar(const TEvVerificacao& aAoVerificar = {},
                                        std::shared_ptr<TCancelamento> aCancelamento = {});
};

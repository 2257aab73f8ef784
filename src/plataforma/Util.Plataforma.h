#pragma once
// What every request to the ZELPO Online platform shares: the address (base of the configured
// environment + path), the identification headers, the account paths, and the request-log block that
// each request appends to its hourly file under "Log". Used by the account operations, the importer,
// the exporter and the self-update. Secrets never reach the block: JSON members "token", "senha" and
// "senha_local" are masked, the secrets a caller names are blanked out wherever they appear, and the
// password of an address that carries one ("user:password@") is masked.
#include <QString>
#include <QStringList>

#include "Util.Http.h"

// One request as the request-log block records it.
struct TLogRequisicao {
  QString Acao;              // "Validação de Empresa", "Exportação de Dados" ...
  QString Url;               // the address requested
  int StatusCode = 0;        // 0 when no answer arrived
  QString Enviado;           // what was sent (a body, a load kind, a file path)
  QString Recebido;          // the answer's text; empty when no answer arrived
  QByteArray RecebidoBytes;  // the answer as received, when Recebido was left undecoded (empty then)
  QString Excecao;           // the failure's message; empty when there was none
  QStringList Segredos;      // texts that must not appear in the file (the device hash, its Base64)
};

class TUtilPlataforma {
 public:
  // "X-Carga" values.
  static inline const QString CargaParcial = QStringLiteral("PARCIAL");
  static inline const QString CargaCompleta = QStringLiteral("COMPLETA");

  // The mask written in place of a secret.
  static inline const QString Mascara = QStringLiteral("********");

  // The base address of the configured environment (TUtilSystem::ToAmbienteUrlBase) without a trailing
  // "/". Raises EZelpo naming the setting to fill in when it is empty, and refusing an http address whose
  // host is not this machine (IsMaquinaLocal), before anything is sent.
  static QString ToUrlBase();
  // The same for the environment aAmbiente ("P", "L" ...) and its address aEndereco as a person typed them
  // (the settings page before it is saved).
  static QString ToUrlBase(const QString& aAmbiente, const QString& aEndereco);
  // "localhost" or a loopback address, IPv4 or IPv6.
  static bool IsMaquinaLocal(const QString& aHost);
  // Base + path.
  static QString ToUrl(const QString& aPath);
  // The register's confirmation path: path + "-confirmation" ("/comandas-catraca" confirms on
  // "/comandas-confirmation"). The paths themselves are in Util.Constantes.h.
  static QString ToPathConfirmacao(const QString& aPath);

  // The device token: Base64 of the UTF-8 bytes of the trimmed hash (empty for an empty hash).
  static QString ToToken(const QString& aHash);
  // The identification headers in their order: "X-Token", "X-Device" (the computer's name), "X-Cnpj"
  // and, when given, "X-Carga". Empty values are dropped by the HTTP client.
  static THttpCabecalhos ToCabecalhos(const QString& aToken, const QString& aCnpj, const QString& aCarga = QString());

  // aTexto with the password of every address carrying "user:password@" replaced by Mascara (the user
  // stays, so a person still sees which account was used): "https://loja:********@host/".
  static QString ToSemSenhaUrl(const QString& aTexto);

  // A copy of a JSON text whose non-empty string values of members named "token", "senha" or
  // "senha_local" (at any depth, the name judged as the parser reads it: any case, escapes such as
  // "senh\u0061" decoded) are replaced by aMascara. Everything else is kept byte for byte;
  // text that is not JSON is returned unchanged apart from those members.
  static QString ToJsonMascarado(const QString& aJson, const QString& aMascara = Mascara);
  // The same on UTF-8 bytes known to be valid: the members found and the copy made are those
  // ToJsonMascarado gives for the decoded text, encoded.
  static QByteArray ToJsonMascaradoUtf8(const QByteArray& aJson, const QString& aMascara = Mascara);

  // The seven-line block, each line ended by CR LF, with JSON secrets masked and aLog.Segredos blanked
  // (an undecoded answer, RecebidoBytes, recorded as its text).
  static QString ToBlocoLog(const TLogRequisicao& aLog);
  // The same block in parts whose concatenation is ToBlocoLog; a body without secrets is its own part,
  // shared rather than copied.
  static QStringList ToPartesBlocoLog(const TLogRequisicao& aLog);
  // An answer as a person or a journal gets to see it: JSON secrets masked and aSegredos blanked as in the
  // block, and, past TamanhoExibivel characters, cut with "..." and the name of the log file aArquivoLog that
  // holds it whole.
  static constexpr qsizetype TamanhoExibivel = 300;
  static QString ToTrechoExibivel(const QString& aTexto, const QStringList& aSegredos, const QString& aArquivoLog);
  // The file a block of this hour goes to: Log/<aPasta>/<aPrefixo>ddmmyyyyhh.txt beside the executable.
  static QString ToArquivoLogRequisicao(const QString& aPasta, const QString& aPrefixo);
  // Appends the block as one entry of a new TLogTexto in folder aPasta, file aPrefixo + "ddmmyyyyhh" +
  // ".txt". Raises EZelpo when the file cannot be written.
  static void DoGravarLogRequisicao(const QString& aPasta, const QString& aPrefixo, const TLogRequisicao& aLog);
};

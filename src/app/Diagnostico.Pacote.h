#pragma once
// TPacoteSuporte writes the support bundle a technician asks for: one zip with the diagnosis
// ("diagnostico.txt"), "status.json", "Config.ini" with every secret value masked, and the log files
// changed in the last 2 days (under "Log/", their sub-folders kept). Never the key file, and no secret in
// any file: the hash, the passwords, the key and the passwords written into addresses are replaced by the
// mask wherever they appear, in every form a file may hold them (as they are, Base64, escaped inside a
// JSON string, percent-encoded); a value under a secret's name (a JSON member, a Config.ini key, a
// parameter of the SQL trace) is masked whatever its length; an address keeps its user but not its
// password; the masks the logs already carry stay as they are. The zip is written to a new owner-only
// file beside the target and renamed over it; a target that is not a regular file of this user is
// refused. Called by "zelpo-sync diagnostico --pacote" and the "Diagnóstico" dialog.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

struct TResultadoDiagnostico;

class TPacoteSuporte {
 public:
  static constexpr int DiasLog = 2;

  // Writes the bundle to aArquivo (replaced when it is a regular file of this user). Raises EZelpo when it
  // cannot be written, or when aArquivo is anything else (a link, a folder, another user's file), which
  // is then left untouched.
  static void DoGravar(const QString& aArquivo, const TResultadoDiagnostico& aDiagnostico);

  // The entries of the bundle, name and bytes, in the order they are written (tests, and DoGravar).
  static std::vector<std::pair<QString, QByteArray>> ToEntradas(const TResultadoDiagnostico& aDiagnostico);

  // The secrets of the settings in every form they may take in a file (ToFormas): the decrypted hash and
  // its token, the decrypted proxy and database passwords (and the proxy's "user:password"), the password
  // of any address of the settings, the encryption key. Those that cannot be read, and those shorter than
  // 4 characters (they are masked by name only), are left out.
  static QStringList ToSegredos();
  // aTexto with every key whose name marks a secret (HASH, *SENHA*, *PASSWORD*, *CHAVE*, *TOKEN*) given the
  // mask as its value (an empty value stays empty, so a missing setting still shows).
  static QByteArray ToConfigMascarado(const QByteArray& aTexto);
  // The forms aSegredo may take in a file: as it is, Base64 (wrapped and on one line), escaped inside a
  // JSON string (with and without "\/"), percent-encoded (upper- and lower-case digits, a blank as
  // "%20" or "+").
  static QStringList ToFormas(const QString& aSegredo);
  // aBytes with the value of every JSON member and SQL trace parameter whose name marks a secret masked,
  // and the password of every address that carries one.
  static QByteArray ToMascaradoPorNome(const QByteArray& aBytes);
  // aBytes with each of aSegredos (as UTF-8 and as 8-bit text) replaced by the mask, then
  // ToMascaradoPorNome.
  static QByteArray ToSemSegredos(QByteArray aBytes, const QStringList& aSegredos);
};

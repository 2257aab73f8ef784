#pragma once
// TPacoteSuporte writes the support bundle a technician asks for: one zip with the diagnosis
// ("diagnostico.txt"), "status.json", "Config.ini" with every secret value masked, and the log files
// changed in the last 2 days (under "Log/", their sub-folders kept). Never the key file, and no secret in
// any file: the hash, the passwords and the key (in clear and as the Base64 token) are replaced by the
// mask wherever they appear, and the masks the logs already carry stay as they are. The zip is readable
// by its owner only. Called by "zelpo-sync diagnostico --pacote" and the "Diagnóstico" dialog.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

struct TResultadoDiagnostico;

class TPacoteSuporte {
 public:
  static constexpr int DiasLog = 2;

  // Writes the bundle to aArquivo (replaced when it exists). Raises EZelpo when it cannot be written.
  static void DoGravar(const QString& aArquivo, const TResultadoDiagnostico& aDiagnostico);

  // The entries of the bundle, name and bytes, in the order they are written (tests, and DoGravar).
  static std::vector<std::pair<QString, QByteArray>> ToEntradas(const TResultadoDiagnostico& aDiagnostico);

  // The secrets of the settings as they may appear in a file: the decrypted hash and its token, the
  // decrypted proxy and database passwords, the encryption key. Those that cannot be read are left out.
  static QStringList ToSegredos();
  // aTexto with every key whose name marks a secret (HASH, *SENHA*, *PASSWORD*, *CHAVE*, *TOKEN*) given the
  // mask as its value (an empty value stays empty, so a missing setting still shows).
  static QByteArray ToConfigMascarado(const QByteArray& aTexto);
  // aBytes with each of aSegredos (as UTF-8 and as 8-bit text) replaced by the mask.
  static QByteArray ToSemSegredos(QByteArray aBytes, const QStringList& aSegredos);
};

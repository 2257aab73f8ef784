#pragma once
// The settings that may be written from outside the settings screen (zelpo-sync configurar), with the
// form each is stored in: Booleans as 1/0, whole numbers within their field's limits, the device hash
// and the engine-0 database password encrypted, the identification trimmed. A setting is checked in
// full before anything is written, so a bad value leaves Config.ini as it was.
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

enum class TTipoChave {
  Booleano,       // stored as 1 or 0
  Inteiro,        // stored in decimal, within Minimo..Maximo
  Texto,          // stored as given
  TextoAparado,   // stored trimmed
  Letra,          // one letter, stored as given (the case matters)
  Url,            // an http or https address
  UrlPlataforma,  // the platform's address: https, or http to this computer only
  Segredo,        // stored encrypted, exactly as given
  Proxy           // "host:porta", "DIRETO" or empty (the system's proxy), stored trimmed
};

struct TChaveConfig {
  QString Secao;
  QString Nome;
  TTipoChave Tipo;
  int Minimo = 0;  // whole numbers
  int Maximo = 0;
  int TamanhoMaximo = 0;  // texts; 0 is unlimited
  QString Descricao;      // one line for the help text
};

// One setting ready to be stored: its key and the exact text that goes into Config.ini.
struct TValorConfig {
  const TChaveConfig* Chave = nullptr;
  QString Valor;    // the value as given (plain text for secrets)
  QString Gravado;  // the stored form
  bool Criptografado = false;
};

class TConfiguracaoChaves {
 public:
  static const QString SecaoOnline;   // "ZELPO_ONLINE"
  static const QString SecaoConexao;  // "CONEXAO"

  // The writable keys of a section (empty list for an unknown section).
  static const std::vector<TChaveConfig>& Chaves(const QString& aSecao);
  static const TChaveConfig* ToChave(const QString& aSecao, const QString& aNome);  // case-insensitive

  // Checks and converts every pair of a section; raises EZelpo naming the first bad pair. The password
  // of "CONEXAO" is encrypted when the engine (TIPO_ENGINE among the pairs, otherwise as stored,
  // default 0) is 0.
  static std::vector<TValorConfig> ToValores(const QString& aSecao,
                                             const std::vector<std::pair<QString, QString>>& aPares);
  // Writes converted values in their order, in one write of the file (all or none); raises "Unable to
  // write to ..." when the file is read-only.
  static void DoGravar(const std::vector<TValorConfig>& aValores);

  // "1"/"0" for the accepted spellings of yes and no (1, 0, sim, nao, não, s, n, true, false); raises otherwise.
  static bool ToBooleano(const QString& aTexto);
};

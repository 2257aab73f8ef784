#pragma once
// Where the account operations read the device hash and the online identification. The tray
// application gives its settings fields (live values, read on its user-interface thread, so a change
// counts before it is saved); zelpo-sync and unattended runs use the saved settings.
#include <QString>
#include <memory>

class iContaConfiguracao {
 public:
  virtual ~iContaConfiguracao() = default;
  virtual QString ToHash() = 0;           // the device hash as typed (the operations trim it)
  virtual QString ToIdentificacao() = 0;  // the online identification as typed
  // The platform's environment ("P", "L" ...) and its address as typed, for the device operations; an
  // empty environment means the saved ones.
  virtual QString ToAmbiente() { return {}; }
  virtual QString ToEnderecoPlataforma() { return {}; }
};

// The saved settings: HASH of section "ZELPO_ONLINE", decrypted, and IDENTIFICACAO, trimmed.
class TContaConfiguracaoIni : public iContaConfiguracao {
 public:
  static std::shared_ptr<iContaConfiguracao> New();
  QString ToHash() override;
  QString ToIdentificacao() override;
};

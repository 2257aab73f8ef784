#pragma once
// The device hash and the online identification as the settings page showed them when an operation
// started (a run, a device button, a migration send). The values are taken on the user-interface
// thread, so the worker never touches the fields; a change counts at once, saved or not.
#include "Conta.Configuracao.h"

class TContaConfiguracaoTela : public iContaConfiguracao {
 public:
  TContaConfiguracaoTela(const QString& aHash, const QString& aIdentificacao)
      : FHash(aHash), FIdentificacao(aIdentificacao) {}
  static std::shared_ptr<iContaConfiguracao> New(const QString& aHash, const QString& aIdentificacao) {
    return std::make_shared<TContaConfiguracaoTela>(aHash, aIdentificacao);
  }
  QString ToHash() override { return FHash; }
  QString ToIdentificacao() override { return FIdentificacao; }

 private:
  const QString FHash;
  const QString FIdentificacao;
};

#pragma once
// The device hash and the online identification as the settings page showed them when an operation
// started (a run, a device button, a migration send), and for the device buttons also the platform's
// environment and address shown. The values are taken on the user-interface thread, so the worker never
// touches the fields; a change counts at once, saved or not.
#include "Conta.Configuracao.h"

class TContaConfiguracaoTela : public iContaConfiguracao {
 public:
  TContaConfiguracaoTela(const QString& aHash, const QString& aIdentificacao, const QString& aAmbiente = QString(),
                         const QString& aEnderecoPlataforma = QString())
      : FHash(aHash), FIdentificacao(aIdentificacao), FAmbiente(aAmbiente), FEnderecoPlataforma(aEnderecoPlataforma) {}
  // aAmbiente empty: the saved environment and address.
  static std::shared_ptr<iContaConfiguracao> New(const QString& aHash, const QString& aIdentificacao,
                                                 const QString& aAmbiente = QString(),
                                                 const QString& aEnderecoPlataforma = QString()) {
    return std::make_shared<TContaConfiguracaoTela>(aHash, aIdentificacao, aAmbiente, aEnderecoPlataforma);
  }
  QString ToHash() override { return FHash; }
  QString ToIdentificacao() override { return FIdentificacao; }
  QString ToAmbiente() override { return FAmbiente; }
  QString ToEnderecoPlataforma() override { return FEnderecoPlataforma; }

 private:
  const QString FHash;
  const QString FIdentificacao;
  const QString FAmbiente;
  const QString FEnderecoPlataforma;
};

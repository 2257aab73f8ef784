#include "Conta.Configuracao.h"

#include "Util.Constantes.h"
#include "Util.Criptografia.h"
#include "Util.Ini.h"

std::shared_ptr<iContaConfiguracao> TContaConfiguracaoIni::New() {
  return std::make_shared<TContaConfiguracaoIni>();
}

QString TContaConfiguracaoIni::ToHash() {
  return TUtilCriptografia::doDescriptografar(
      TUtilIni::doLeString(Constantes::SECAO_ZELPO_ONLINE, Constantes::CHAVE_HASH, QString()));
}

QString TContaConfiguracaoIni::ToIdentificacao() {
  return TUtilIni::doLeString(Constantes::SECAO_ZELPO_ONLINE, Constantes::CHAVE_IDENTIFICACAO, QString()).trimmed();
}

#include "Configuracao.Online.h"

#include "Configuracao.Chaves.h"
#include "Conta.Configuracao.h"
#include "Util.Constantes.h"
#include "Util.Criptografia.h"
#include "Util.Ini.h"

using namespace Constantes;

void TConfiguracaoOnline::DoLeConfig(TConfigOnline& aConfig) {
  const TConfigOnline padrao;
  aConfig.EnviarDados = TUtilIni::doLeBoolean(SECAO_ZELPO_ONLINE, CHAVE_ENVIAR_DADOS, padrao.EnviarDados);
  aConfig.ReceberDados = TUtilIni::doLeBoolean(SECAO_ZELPO_ONLINE, CHAVE_RECEBER_DADOS, padrao.ReceberDados);
  aConfig.IniciarAutomaticamente =
      TUtilIni::doLeBoolean(SECAO_ZELPO_ONLINE, CHAVE_INICIAR_AUTOMATICAMENTE, padrao.IniciarAutomaticamente);
  aConfig.IntervaloSincronizacao =
      TUtilIni::doLeInteger(SECAO_ZELPO_ONLINE, CHAVE_INTERVALO_SINCRONIZACAO, padrao.IntervaloSincronizacao);
  aConfig.QtdeLote = TUtilIni::doLeInteger(SECAO_ZELPO_ONLINE, CHAVE_QTDE_LOTE, padrao.QtdeLote);
  TContaConfiguracaoIni salvas;
  aConfig.Hash = salvas.ToHash();
  aConfig.Identificacao = salvas.ToIdentificacao();
  aConfig.Proxy = TUtilIni::doLeString(SECAO_ZELPO_ONLINE, CHAVE_PROXY, QString()).trimmed();
  aConfig.ProxyUsuario = TUtilIni::doLeString(SECAO_ZELPO_ONLINE, CHAVE_PROXY_USUARIO, QString());
  aConfig.ProxySenha =
      TUtilCriptografia::doDescriptografar(TUtilIni::doLeString(SECAO_ZELPO_ONLINE, CHAVE_PROXY_SENHA, QString()));
}

void TConfiguracaoOnline::DoGravaConfig(const TConfigOnline& aConfig) {
  // The same check as zelpo-sync configurar, before anything is written.
  const QString proxy =
      TConfiguracaoChaves::ToValores(TConfiguracaoChaves::SecaoOnline, {{CHAVE_PROXY, aConfig.Proxy}}).front().Gravado;
  TUtilIni::doGravaBoolean(SECAO_ZELPO_ONLINE, CHAVE_ENVIAR_DADOS, aConfig.EnviarDados);
  TUtilIni::doGravaBoolean(SECAO_ZELPO_ONLINE, CHAVE_RECEBER_DADOS, aConfig.ReceberDados);
  TUtilIni::doGravaBoolean(SECAO_ZELPO_ONLINE, CHAVE_INICIAR_AUTOMATICAMENTE, aConfig.IniciarAutomaticamente);
  TUtilIni::doGravaInteger(SECAO_ZELPO_ONLINE, CHAVE_INTERVALO_SINCRONIZACAO, aConfig.IntervaloSincronizacao);
  TUtilIni::doGravaInteger(SECAO_ZELPO_ONLINE, CHAVE_QTDE_LOTE, aConfig.QtdeLote);
  TUtilIni::doGravaString(SECAO_ZELPO_ONLINE, CHAVE_HASH, TUtilCriptografia::doCriptografar(aConfig.Hash));
  TUtilIni::doGravaString(SECAO_ZELPO_ONLINE, CHAVE_IDENTIFICACAO, aConfig.Identificacao.trimmed());
  TUtilIni::doGravaString(SECAO_ZELPO_ONLINE, CHAVE_PROXY, proxy);
  TUtilIni::doGravaString(SECAO_ZELPO_ONLINE, CHAVE_PROXY_USUARIO, aConfig.ProxyUsuario);
  TUtilIni::doGravaString(SECAO_ZELPO_ONLINE, CHAVE_PROXY_SENHA, TUtilCriptografia::doCriptografar(aConfig.ProxySenha));
}

QString TConfiguracaoOnline::ToIntervaloSincronizacao(int aMinutos) {
  return QStringLiteral("%1:%2:00")
      .arg(aMinutos / 60, 2, 10, QLatin1Char('0'))
      .arg(aMinutos % 60, 2, 10, QLatin1Char('0'));
}

QString TConfiguracaoOnline::ToIntervaloSincronizacao() {
  return ToIntervaloSincronizacao(
      TUtilIni::doLeInteger(SECAO_ZELPO_ONLINE, CHAVE_INTERVALO_SINCRONIZACAO, TConfigOnline().IntervaloSincronizacao));
}

TDirecaoSincronizacao TConfiguracaoOnline::ToDirecaoSincronizacao() {
  const TConfigOnline padrao;
  return ::ToDirecaoSincronizacao(TUtilIni::doLeBoolean(SECAO_ZELPO_ONLINE, CHAVE_ENVIAR_DADOS, padrao.EnviarDados),
                                  TUtilIni::doLeBoolean(SECAO_ZELPO_ONLINE, CHAVE_RECEBER_DADOS, padrao.ReceberDados));
}

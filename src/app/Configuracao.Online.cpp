/*
 * Loads the online settings from Config.ini into a TConfigOnline and stores them back, encrypting
 * the hash and the proxy password on the way. Saving first makes sure an encryption key exists,
 * then prepares every value, including those of other sections handed in by the caller, and ends
 * in a single write. Small readers beside it give the interval as a time text and the direction of
 * synchronization straight from the file.
 */
#include "Configuracao.Online.h"

#include <QFile>

#include "Configuracao.Chaves.h"
#include "Conta.Configuracao.h"
#include "Util.Constantes.h"
#include "Util.Criptografia.h"
#include "Util.Ini.h"

using namespace Constantes;

void TConfiguracaoOnline::DoLeConfig(TConfigOnline& aConfig) {
  // A default-constructed configuration supplies the fallback for the switches and numbers, so
  // their defaults are kept in TConfigOnline alone.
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

// Returns the path of the key file when this call created it, otherwise empty text. The key is
// made outside the try block: if that step itself raises, there is no path to remove yet.
QString TConfiguracaoOnline::DoGravaConfig(const TConfigOnline& aConfig, const std::vector<TParesSecao>& aOutros) {
  // A first start has no key yet: the hash and the passwords need one before anything is stored.
  const QString chaveCriada = TUtilCriptografia::DoCriarChaveSeAusente();
  // Of the values in aConfig, only the proxy passes through ToValores; the others are taken as the
  // structure holds them, so their limits are for the caller to keep.
  try {
    // Every stored form first (the checks, the encryption), then one write: a value that cannot be stored
    // leaves the whole file as it was.
    const QString proxy =
        TConfiguracaoChaves::ToValores(TConfiguracaoChaves::SecaoOnline, {{CHAVE_PROXY, aConfig.Proxy}})
            .front()
            .Gravado;
    const auto numero = [](int aValor) { return QString::number(aValor); };
    const auto logico = [](bool aValor) { return aValor ? QStringLiteral("1") : QStringLiteral("0"); };
    std::vector<TValorIni> valores{
        {SECAO_ZELPO_ONLINE, CHAVE_ENVIAR_DADOS, logico(aConfig.EnviarDados)},
        {SECAO_ZELPO_ONLINE, CHAVE_RECEBER_DADOS, logico(aConfig.ReceberDados)},
        {SECAO_ZELPO_ONLINE, CHAVE_INICIAR_AUTOMATICAMENTE, logico(aConfig.IniciarAutomaticamente)},
        {SECAO_ZELPO_ONLINE, CHAVE_INTERVALO_SINCRONIZACAO, numero(aConfig.IntervaloSincronizacao)},
        {SECAO_ZELPO_ONLINE, CHAVE_QTDE_LOTE, numero(aConfig.QtdeLote)},
        {SECAO_ZELPO_ONLINE, CHAVE_HASH, TUtilCriptografia::doCriptografar(aConfig.Hash)},
        {SECAO_ZELPO_ONLINE, CHAVE_IDENTIFICACAO, aConfig.Identificacao.trimmed()},
        {SECAO_ZELPO_ONLINE, CHAVE_PROXY, proxy},
        {SECAO_ZELPO_ONLINE, CHAVE_PROXY_USUARIO, aConfig.ProxyUsuario},
        {SECAO_ZELPO_ONLINE, CHAVE_PROXY_SENHA, TUtilCriptografia::doCriptografar(aConfig.ProxySenha)}};
    // Converted before the write, so a bad pair in another section also stops the online settings
    // from being stored. Each group goes to ToValores whole, which lets a TIPO_ENGINE in it decide
    // how the SENHA beside it is stored.
    for (const TParesSecao& outros : aOutros)
      for (const TValorConfig& v : TConfiguracaoChaves::ToValores(outros.Secao, outros.Pares))
        valores.push_back({v.Chave->Secao, v.Chave->Nome, v.Gravado});
    TUtilIni::doGravaValores(valores);
  } catch (...) {
    // Nothing was stored with a key made just now: a first start that failed leaves no trace.
    if (!chaveCriada.isEmpty()) QFile::remove(chaveCriada);
    throw;
  }
  return chaveCriada;
}

// Splits minutes into hours and minutes, each padded to two digits: 90 gives 90 / 60 = 1 and 90 %
// 60 = 30, so "01:30:00", and 5 gives "00:05:00".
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
  // The leading :: is required: without it the name would find this member, which takes no
  // arguments, instead of the free function that combines both switches.
  return ::ToDirecaoSincronizacao(TUtilIni::doLeBoolean(SECAO_ZELPO_ONLINE, CHAVE_ENVIAR_DADOS, padrao.EnviarDados),
                                  TUtilIni::doLeBoolean(SECAO_ZELPO_ONLINE, CHAVE_RECEBER_DADOS, padrao.ReceberDados));
}

#include "Configuracao.Online.h"

#include "Util.Criptografia.h"
#include "Util.Ini.h"

const QString TConfiguracaoOnline::Secao = QStringLiteral("ZELPO_ONLINE");

void TConfiguracaoOnline::DoLeConfig(TConfigOnline& aConfig) {
  const TConfigOnline padrao;
  aConfig.EnviarDados = TUtilIni::doLeBoolean(Secao, QStringLiteral("ENVIAR_DADOS"), padrao.EnviarDados);
  aConfig.ReceberDados = TUtilIni::doLeBoolean(Secao, QStringLiteral("RECEBER_DADOS"), padrao.ReceberDados);
  aConfig.IniciarAutomaticamente =
      TUtilIni::doLeBoolean(Secao, QStringLiteral("INICIAR_AUTOMATICAMENTE"), padrao.IniciarAutomaticamente);
  aConfig.IntervaloSincronizacao =
      TUtilIni::doLeInteger(Secao, QStringLiteral("INTERVALO_SINCRONIZACAO"), padrao.IntervaloSincronizacao);
  aConfig.QtdeLote = TUtilIni::doLeInteger(Secao, QStringLiteral("QTDE_LOTE"), padrao.QtdeLote);
  aConfig.Hash = ToHash();
  aConfig.Identificacao = ToIdentificacao();
}

void TConfiguracaoOnline::DoGravaConfig(const TConfigOnline& aConfig) {
  TUtilIni::doGravaBoolean(Secao, QStringLiteral("ENVIAR_DADOS"), aConfig.EnviarDados);
  TUtilIni::doGravaBoolean(Secao, QStringLiteral("RECEBER_DADOS"), aConfig.ReceberDados);
  TUtilIni::doGravaBoolean(Secao, QStringLiteral("INICIAR_AUTOMATICAMENTE"), aConfig.IniciarAutomaticamente);
  TUtilIni::doGravaInteger(Secao, QStringLiteral("INTERVALO_SINCRONIZACAO"), aConfig.IntervaloSincronizacao);
  TUtilIni::doGravaInteger(Secao, QStringLiteral("QTDE_LOTE"), aConfig.QtdeLote);
  TUtilIni::doGravaString(Secao, QStringLiteral("HASH"), TUtilCriptografia::doCriptografar(aConfig.Hash));
  TUtilIni::doGravaString(Secao, QStringLiteral("IDENTIFICACAO"), aConfig.Identificacao.trimmed());
}

QString TConfiguracaoOnline::ToIntervaloSincronizacao(int aMinutos) {
  return QStringLiteral("%1:%2:00")
      .arg(aMinutos / 60, 2, 10, QLatin1Char('0'))
      .arg(aMinutos % 60, 2, 10, QLatin1Char('0'));
}

QString TConfiguracaoOnline::ToIntervaloSincronizacao() {
  return ToIntervaloSincronizacao(
      TUtilIni::doLeInteger(Secao, QStringLiteral("INTERVALO_SINCRONIZACAO"), TConfigOnline().IntervaloSincronizacao));
}

TDirecaoSincronizacao TConfiguracaoOnline::ToDirecaoSincronizacao() {
  const TConfigOnline padrao;
  return ::ToDirecaoSincronizacao(TUtilIni::doLeBoolean(Secao, QStringLiteral("ENVIAR_DADOS"), padrao.EnviarDados),
                                  TUtilIni::doLeBoolean(Secao, QStringLiteral("RECEBER_DADOS"), padrao.ReceberDados));
}

QString TConfiguracaoOnline::ToHash() {
  return TUtilCriptografia::doDescriptografar(TUtilIni::doLeString(Secao, QStringLiteral("HASH"), QString()));
}

QString TConfiguracaoOnline::ToIdentificacao() {
  return TUtilIni::doLeString(Secao, QStringLiteral("IDENTIFICACAO"), QString()).trimmed();
}

QString TConfiguracaoOnline::ToAmbiente() {
  return TUtilIni::doLeString(Secao, QStringLiteral("AMBIENTE"), QStringLiteral("P"));
}

#include "Importacao.Registro.h"

// Written as TJsonValor::ToJson writes the same objects, byte for byte.
void TConfirmacoes::DoAbrir() {
  if (FCount++ > 0) FItens += QLatin1Char(',');
  FItens += QLatin1Char('{');
}

void TConfirmacoes::DoAdicionar(const QString& aUuid, int aChave) {
  DoAbrir();
  FItens += QLatin1String("\"uuid\":");
  DoAcrescentarJsonTexto(FItens, aUuid);
  FItens += QLatin1String(",\"sistema_codigo\":\"");
  FItens += QString::number(aChave);
  FItens += QLatin1String("\"}");
}

void TConfirmacoes::DoAdicionar(const QString& aUuid, int aChave, const QString& aStatus) {
  DoAbrir();
  FItens += QLatin1String("\"uuid\":");
  DoAcrescentarJsonTexto(FItens, aUuid);
  FItens += QLatin1String(",\"sistema_codigo\":\"");
  FItens += QString::number(aChave);
  FItens += QLatin1String("\",\"status\":");
  DoAcrescentarJsonTexto(FItens, aStatus);
  FItens += QLatin1Char('}');
}

void TConfirmacoes::DoAdicionarCodigo(const QString& aCodigo) {
  DoAbrir();
  FItens += QLatin1String("\"codigo\":");
  DoAcrescentarJsonTexto(FItens, aCodigo);
  FItens += QLatin1Char('}');
}

QString TConfirmacoes::ToJson() const {
  return QLatin1String("{\"registros\":[") + FItens + QLatin1String("]}");
}

/*
 * Builds the confirmation body as text, one object at a time: each DoAdicionar form opens FObjeto,
 * fills it and closes it into FItens. ToJson only wraps what has been gathered, so it can be
 * called at any point between additions.
 */
#include "Importacao.Registro.h"

// Written as TJsonValor::ToJson writes the same objects, byte for byte; each object is kept as UTF-8, the
// form it is sent in.
void TConfirmacoes::DoAbrir() {
  FObjeto.clear();
  FObjeto += QLatin1Char('{');
}

void TConfirmacoes::DoFechar() {
  FObjeto += QLatin1Char('}');
  // The comma goes before each object except the first, and the same step counts the object.
  if (FCount++ > 0) FItens += ',';
  FItens += FObjeto.toUtf8();
}

// The key is written as a JSON string: uuid "a1" with key 7 gives
// {"uuid":"a1","sistema_codigo":"7"}.
void TConfirmacoes::DoAdicionar(const QString& aUuid, int aChave) {
  DoAbrir();
  FObjeto += QLatin1String("\"uuid\":");
  DoAcrescentarJsonTexto(FObjeto, aUuid);
  FObjeto += QLatin1String(",\"sistema_codigo\":\"");
  FObjeto += QString::number(aChave);
  FObjeto += QLatin1Char('"');
  DoFechar();
}

void TConfirmacoes::DoAdicionar(const QString& aUuid, int aChave, const QString& aStatus) {
  DoAbrir();
  FObjeto += QLatin1String("\"uuid\":");
  DoAcrescentarJsonTexto(FObjeto, aUuid);
  FObjeto += QLatin1String(",\"sistema_codigo\":\"");
  FObjeto += QString::number(aChave);
  FObjeto += QLatin1String("\",\"status\":");
  DoAcrescentarJsonTexto(FObjeto, aStatus);
  DoFechar();
}

void TConfirmacoes::DoAdicionarCodigo(const QString& aCodigo) {
  DoAbrir();
  FObjeto += QLatin1String("\"codigo\":");
  DoAcrescentarJsonTexto(FObjeto, aCodigo);
  DoFechar();
}

QString TConfirmacoes::ToJson() const {
  return QLatin1String("{\"registros\":[") + QString::fromUtf8(FItens) + QLatin1String("]}");
}

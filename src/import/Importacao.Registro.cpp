#include "Importacao.Registro.h"

void TConfirmacoes::DoAdicionar(const QString& aUuid, int aChave) {
  TJsonValor item = TJsonValor::NovoObjeto();
  item.Add(QStringLiteral("uuid"), aUuid);
  item.Add(QStringLiteral("sistema_codigo"), QString::number(aChave));
  FItens.push_back(std::move(item));
}

void TConfirmacoes::DoAdicionar(const QString& aUuid, int aChave, const QString& aStatus) {
  TJsonValor item = TJsonValor::NovoObjeto();
  item.Add(QStringLiteral("uuid"), aUuid);
  item.Add(QStringLiteral("sistema_codigo"), QString::number(aChave));
  item.Add(QStringLiteral("status"), aStatus);
  FItens.push_back(std::move(item));
}

void TConfirmacoes::DoAdicionarCodigo(const QString& aCodigo) {
  TJsonValor item = TJsonValor::NovoObjeto();
  item.Add(QStringLiteral("codigo"), aCodigo);
  FItens.push_back(std::move(item));
}

QString TConfirmacoes::ToJson() const {
  TJsonValor corpo = TJsonValor::NovoObjeto();
  corpo.Add(QStringLiteral("registros"), TJsonValor(FItens));
  return corpo.ToJson();
}

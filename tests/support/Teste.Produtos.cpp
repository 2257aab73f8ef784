/*
 * Generates product lists and brings a store to the point where a mass change is waiting for it.
 * The same generator feeds the simulator twice, before and after a real synchronisation run.
 * Because uuids and codes depend only on the index, the second list changes known products instead
 * of adding new ones.
 */
#include "Teste.Produtos.h"

#include <gtest/gtest.h>

#include <QJsonObject>

#include "Teste.Loja.h"

QJsonArray ToProdutosTeste(TLojaTeste& aLoja, int aQuantidade, int aInativos) {
  // The register must hold at least one product, since first() needs an element.
  const QJsonObject modelo = aLoja.Simulador().Registros("produtos").first().toObject().value("dados").toObject();
  QJsonArray linhas;
  for (int i = 0; i < aQuantidade; ++i) {
    QJsonObject p = modelo;
    // The index is padded to 12 digits: i = 7 ends in 000000000007 and gets codigo 90007.
    p["uuid"] = QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'));
    p["sistema_codigo"] = 0;
    p["codigo"] = QString::number(90000 + i);
    p["descricao"] = QStringLiteral("Produto %1").arg(i);
    p["status"] = i < aInativos ? "INATIVO" : "ATIVO";
    linhas.append(p);
  }
  return linhas;
}

bool DoPrepararLojaProdutos(TLojaTeste& aLoja, int aQuantidade, int aInativosAntes, int aInativos) {
  aLoja.DoParearDispositivo();
  aLoja.Simulador().DefinirRegistros("produtos", ToProdutosTeste(aLoja, aQuantidade, aInativosAntes), true);
  const auto primeira = aLoja.Executar({"sincronizar", "--direcao", "servidor-loja"});
  EXPECT_EQ(primeira.Codigo, 0) << primeira.Saida.toStdString() << primeira.Erro.toStdString();
  EXPECT_EQ(aLoja.ContarLinhas("materiais"), aQuantidade);
  // EXPECT_ records a failure but lets the function go on, so the conditions are tested again to
  // stop here.
  if (primeira.Codigo != 0 || aLoja.ContarLinhas("materiais") != aQuantidade) return false;
  aLoja.Simulador().DefinirRegistros("produtos", ToProdutosTeste(aLoja, aQuantidade, aInativos));
  aLoja.Simulador().DefinirEmpresa(QJsonObject{{"cnpj", TLojaTeste::Cnpj}, {"carga_agendada", "SIM"}});
  // Emptied last, so the journal starts with the requests of the test's own run.
  aLoja.Simulador().LimparDiario();
  return true;
}

int ContarPendentes(TLojaTeste& aLoja, const QString& aRegistro) {
  int n = 0;
  for (const auto& linha : aLoja.Simulador().Registros(aRegistro))
    if (linha.toObject().value("pendente").toBool()) ++n;
  return n;
}

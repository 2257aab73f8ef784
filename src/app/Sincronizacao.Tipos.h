#pragma once
// The direction of a synchronization run, and how it follows from the two direction settings
// ("Enviar Dados para o Servidor", "Receber Dados do Servidor").

enum TDirecaoSincronizacao : int {
  tdsNone = 0,          // nothing to do
  tdsAmbos = 1,         // receive and send
  tdsLojaToOnline = 2,  // store to platform only
  tdsOnlineToLoja = 3   // platform to store only
};

constexpr TDirecaoSincronizacao ToDirecaoSincronizacao(bool aEnviarDados, bool aReceberDados) {
  if (aEnviarDados && aReceberDados) return tdsAmbos;
  if (aEnviarDados) return tdsLojaToOnline;
  if (aReceberDados) return tdsOnlineToLoja;
  return tdsNone;
}

constexpr bool IsRecebe(TDirecaoSincronizacao aDirecao) {
  return aDirecao == tdsAmbos || aDirecao == tdsOnlineToLoja;
}
constexpr bool IsEnvia(TDirecaoSincronizacao aDirecao) {
  return aDirecao == tdsAmbos || aDirecao == tdsLojaToOnline;
}

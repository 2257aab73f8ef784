// The wait of the countdown after failed validations: doubling from a minute up to the interval, and
// starting again once the platform answers.
#include <gtest/gtest.h>

#include <vector>

#include "Sincronizacao.Espera.h"
#include "Teste.Impressao.h"

TEST(EsperaValidacao, DobraAteOIntervaloEVoltaQuandoAPlataformaResponde) {
  using F = TFimSincronizacao;
  struct TPasso {
    F Fim;
    int Intervalo;
    bool Falhou;
    int Espera;  // seconds after this end
  };
  const std::vector<TPasso> passos = {
      {F::ErroValidacao, 10, true, 60},   {F::ErroValidacao, 10, true, 120}, {F::ErroValidacao, 10, true, 240},
      {F::ErroValidacao, 10, true, 480},  {F::ErroValidacao, 10, true, 600}, {F::ErroValidacao, 10, true, 600},
      {F::SemInternet, 10, false, 600},   {F::Cancelada, 10, false, 600},    {F::EmAndamento, 10, false, 600},
      {F::GuardaRecusou, 10, false, 600}, {F::Concluida, 10, false, 0},      {F::ErroValidacao, 1, true, 60},
      {F::ErroValidacao, 1, true, 60},    {F::EmpresaInvalida, 1, false, 0}, {F::ErroValidacao, 3, true, 60},
      {F::ErroValidacao, 3, true, 120},   {F::ErroValidacao, 3, true, 180},  {F::Interrompida, 3, false, 0},
  };
  TEsperaValidacao espera;
  EXPECT_EQ(espera.ToEsperaSegundos(10), 0);
  for (size_t i = 0; i < passos.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(espera.DoRegistrar(passos[i].Fim), passos[i].Falhou);
    EXPECT_EQ(espera.ToEsperaSegundos(passos[i].Intervalo), passos[i].Espera);
  }
  // Many failures in a row never overflow the doubling.
  for (int i = 0; i < 100; ++i) espera.DoRegistrar(F::ErroValidacao);
  EXPECT_EQ(espera.ToEsperaSegundos(60), 3600);
}

// The named mutex decides which start is the one instance: a second one, while the first holds it,
// is refused; once the first is gone the next start is the first again.
#include <gtest/gtest.h>
#include <windows.h>

#include <QUuid>

#include "Instancia.Unica.h"

TEST(WindowsInstancia, MutexNomeadoRecusaSegundaInstancia) {
  const QString nome = QStringLiteral("MonitorZELPO-teste-") + QUuid::createUuid().toString(QUuid::Id128);
  {
    TInstanciaUnica primeira(nome);
    ASSERT_TRUE(primeira.IsPrimeira());
    EXPECT_TRUE(primeira.ErroEscuta().isEmpty()) << primeira.ErroEscuta().toStdString();
    TInstanciaUnica segunda(nome);
    EXPECT_FALSE(segunda.IsPrimeira());
  }
  TInstanciaUnica depois(nome);
  EXPECT_TRUE(depois.IsPrimeira());
}

TEST(WindowsInstancia, ProgramaUsaOMutexMonitorZELPO) {
  // The program's own name takes the mutex "MonitorZELPO" itself, which a test can see.
  TInstanciaUnica programa(TInstanciaUnica::NomePadrao());
  if (!programa.IsPrimeira()) GTEST_SKIP() << "a MonitorZELPO is running in this session";
  HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, L"MonitorZELPO");
  EXPECT_NE(mutex, nullptr);
  if (mutex) CloseHandle(mutex);
}

#include "Cli.Comandos.h"
#include "Cli.Terminal.h"

int DoComandoSincronizar(const TArgumentos&, TFrontEndTerminal& aTerminal) {
  aTerminal.MostrarErro(QStringLiteral("sincronizar: disponível em breve"));
  return tsIndisponivel;
}

#pragma once
// The commands of zelpo-sync. Each returns the process's exit status (TSaida).
#include "Cli.Argumentos.h"

class TFrontEndTerminal;

int DoComandoSincronizar(const TArgumentos& aArgs, TFrontEndTerminal& aTerminal);
int DoComandoValidar(TFrontEndTerminal& aTerminal);
int DoComandoCadastrarDispositivo(TFrontEndTerminal& aTerminal);
int DoComandoParear(TFrontEndTerminal& aTerminal);
int DoComandoConfigurar(const TArgumentos& aArgs, TFrontEndTerminal& aTerminal);

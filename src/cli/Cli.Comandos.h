#pragma once
// The commands of zelpo-sync. Each returns the process's exit status (TSaida).
#include <memory>

#include "Cli.Argumentos.h"

class TFrontEndTerminal;
class iConexao;

int DoComandoSincronizar(const TArgumentos& aArgs, TFrontEndTerminal& aTerminal);
int DoComandoValidar(TFrontEndTerminal& aTerminal);
int DoComandoCadastrarDispositivo(TFrontEndTerminal& aTerminal);
int DoComandoParear(TFrontEndTerminal& aTerminal);
int DoComandoConfigurar(const TArgumentos& aArgs, TFrontEndTerminal& aTerminal);

// The store connection of Config.ini's "CONEXAO", opened. On failure it shows the error and returns
// the connection it could build (not connected) or nullptr; aAberta says whether it is open.
std::shared_ptr<iConexao> ToConexaoCli(TFrontEndTerminal& aTerminal, bool& aAberta);

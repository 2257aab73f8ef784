#pragma once
// The commands of zelpo-sync. Each returns the process's exit status (TSaida).
#include <memory>

#include "Cli.Argumentos.h"

class TFrontEndTerminal;
class iConexao;

// The store connection of "CONEXAO", opened; nullptr (the error shown) when it cannot be opened.
std::shared_ptr<iConexao> ToConexaoAberta(TFrontEndTerminal& aTerminal);

int DoComandoSincronizar(const TArgumentos& aArgs, TFrontEndTerminal& aTerminal);
int DoComandoValidar(TFrontEndTerminal& aTerminal);
int DoComandoCadastrarDispositivo(TFrontEndTerminal& aTerminal);
int DoComandoParear(TFrontEndTerminal& aTerminal);
int DoComandoConfigurar(const TArgumentos& aArgs, TFrontEndTerminal& aTerminal);
int DoComandoMigrar(const TArgumentos& aArgs, TFrontEndTerminal& aTerminal);
int DoComandoStatus(const TArgumentos& aArgs, TFrontEndTerminal& aTerminal);
int DoComandoDiagnostico(const TArgumentos& aArgs, TFrontEndTerminal& aTerminal);

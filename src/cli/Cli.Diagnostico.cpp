#include <QDir>

#include "Cli.Comandos.h"
#include "Cli.Terminal.h"
#include "Diagnostico.Pacote.h"
#include "Diagnostico.Verificacoes.h"

int DoComandoDiagnostico(const TArgumentos& aArgs, TFrontEndTerminal& aTerminal) {
  // Each line as soon as it is known: a check that waits for a time-out shows what came before it.
  const TResultadoDiagnostico resultado = TDiagnostico::Executar(
      [&aTerminal](const TVerificacao& aVerificacao) { aTerminal.RegistrarLog(aVerificacao.ToLinha()); });
  if (!aArgs.Pacote.isEmpty()) {
    try {
      TPacoteSuporte::DoGravar(aArgs.Pacote, resultado);
    } catch (const std::exception& e) {
      aTerminal.MostrarErro(ToMensagem(e));
      return tsInterrompida;
    }
    aTerminal.RegistrarLog(QStringLiteral("Pacote de suporte gravado em %1")
                               .arg(QDir::toNativeSeparators(QDir::current().absoluteFilePath(aArgs.Pacote))));
  }
  return resultado.IsAprovado() ? tsSucesso : tsFalhaParcial;
}

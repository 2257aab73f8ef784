// zelpo-sync: the headless front end of MonitorZELPO (see --help).
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

#include "Cli.Ajuda.h"
#include "Cli.Argumentos.h"
#include "Cli.Comandos.h"
#include "Cli.Sinais.h"
#include "Cli.Terminal.h"
#include "Util.ArquivoPrivado.h"
#include "Util.System.h"

namespace {
// Writes without a TFrontEndTerminal, because help, version and usage errors are printed before
// one exists, and main reports exceptions after DoExecutar has let go of its own.
void DoEscrever(FILE* aSaida, const QString& aTexto) {
  const QByteArray bytes = aTexto.toUtf8();
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), aSaida);
  std::fflush(aSaida);
}

// Returns the exit status and lets exceptions reach main. Help is tested first, so it wins over a
// version request and over a missing command.
int DoExecutar(const QStringList& aArgs) {
  const TArgumentos args = TCliArgumentos::ToArgumentos(aArgs);
  if (args.Ajuda) {
    DoEscrever(stdout, TCliAjuda::ToAjuda(args.Comando));
    return tsSucesso;
  }
  // Help nobody asked for goes to standard error with tsUso, so a script that forgot the command
  // gets a failure and a clean standard output.
  if (args.Comando.isEmpty() && !args.Versao) {
    DoEscrever(stderr, TCliAjuda::ToAjuda(QString()));
    return tsUso;
  }
  if (args.Versao) {
    DoEscrever(stdout, QStringLiteral("zelpo-sync %1\n").arg(TUtilSystem::ToVersaoCompilada()));
    return tsSucesso;
  }

  // Progress shows when asked for or when standard error is a terminal; redirected to a file, it
  // stays out unless requested. The local pointer keeps the object alive while the command uses
  // the reference.
  auto terminal = std::make_shared<TFrontEndTerminal>(args.Progresso || TFrontEndTerminal::IsTerminalErro());
  TFrontEnd::Definir(terminal);
  if (args.Comando == QLatin1String("sincronizar")) return DoComandoSincronizar(args, *terminal);
  if (args.Comando == QLatin1String("validar")) return DoComandoValidar(*terminal);
  if (args.Comando == QLatin1String("cadastrar-dispositivo")) return DoComandoCadastrarDispositivo(*terminal);
  if (args.Comando == QLatin1String("parear")) return DoComandoParear(*terminal);
  if (args.Comando == QLatin1String("configurar")) return DoComandoConfigurar(args, *terminal);
  if (args.Comando == QLatin1String("migrar")) return DoComandoMigrar(args, *terminal);
  if (args.Comando == QLatin1String("status")) return DoComandoStatus(args, *terminal);
  if (args.Comando == QLatin1String("diagnostico")) return DoComandoDiagnostico(args, *terminal);
  // Reached by a command name the parser let through that has no branch above; a new command needs
  // its branch before this line.
  DoEscrever(stderr, QStringLiteral("zelpo-sync: %1: disponível em breve\n").arg(args.Comando));
  return tsIndisponivel;
}
}  // namespace

int main(int argc, char** argv) {
  TArquivoPrivado::DoRestringirPadrao();
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("zelpo-sync"));
  QCoreApplication::setApplicationVersion(TUtilSystem::ToVersaoCompilada());
  TCliSinais sinais;
  int saida = tsInterrompida;
  try {
    saida = DoExecutar(app.arguments().mid(1));
  } catch (const EUso& e) {
    // A usage error gets its own status and a hint to the help, apart from the tsInterrompida of
    // other failures.
    DoEscrever(stderr, QStringLiteral("zelpo-sync: %1\nUse \"zelpo-sync --help\" para ver os comandos e as opções.\n")
                           .arg(e.Mensagem()));
    saida = tsUso;
  } catch (const std::exception& e) {
    DoEscrever(stderr, QStringLiteral("ERRO: %1\n").arg(ToMensagem(e)));
    saida = tsInterrompida;
  }
  // Placed after the handlers so that it runs on success and on failure alike, while app still
  // exists.
  TFrontEnd::Definir(nullptr);
  // A command stopped by a signal says so in its status, whatever it managed before.
  if (const int porSinal = TCliSinais::ToSaidaSinal()) return porSinal;
  return saida;
}

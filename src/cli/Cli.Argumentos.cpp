/*
 * Turns the command line into a TArgumentos in one pass from left to right. Until a command is
 * found, only help, version or a command name is accepted; after it, each argument is checked
 * against what that command allows. The first mistake raises EUso, and rules that depend on
 * several arguments are checked once the loop ends. Names of registers are checked against the
 * tables of the receive and send modules, while configuration keys are left to the "configurar"
 * command.
 */
#include "Cli.Argumentos.h"

#include "Migracao.Execucao.h"
#include "Sincronizacao.Execucao.h"

namespace {
const QString kSincronizar = QStringLiteral("sincronizar");
const QString kConfigurar = QStringLiteral("configurar");
const QString kMigrar = QStringLiteral("migrar");
const QString kStatus = QStringLiteral("status");
const QString kDiagnostico = QStringLiteral("diagnostico");

// The match is exact, so "Ambos" is refused.
TDirecaoSincronizacao ToDirecao(const QString& aValor) {
  if (aValor == QLatin1String("ambos")) return tdsAmbos;
  if (aValor == QLatin1String("loja-servidor")) return tdsLojaToOnline;
  if (aValor == QLatin1String("servidor-loja")) return tdsOnlineToLoja;
  throw EUso(QStringLiteral("direção inválida: \"%1\" (use ambos, loja-servidor ou servidor-loja)").arg(aValor));
}

// A receive kind by its memo tag, in any case ("produtos" is PRODUTOS).
QString ToTagRecebimento(const QString& aNome) {
  // Collected only for the error message, which lists the accepted tags.
  QStringList tags;
  for (const TTipoRecebimento& tipo : TSincronizacao::TiposRecebimento()) {
    // Returns the table's spelling, not the typed one, so the caller can spot duplicates with a
    // plain comparison.
    if (tipo.Tag.compare(aNome.trimmed(), Qt::CaseInsensitive) == 0) return tipo.Tag;
    tags << tipo.Tag;
  }
  // Passing both values to one arg() call fills them in together, so a "%2" typed by the user is
  // not taken for a placeholder.
  throw EUso(QStringLiteral("cadastro desconhecido para --liberar: %1 (use %2)").arg(aNome, tags.join(", ")));
}

bool IsNomeMigracao(const QString& aNome) {
  for (const TItemMigracao& item : TMigracao::Itens())
    if (item.NomeCli == aNome) return true;
  return false;
}

// "--opcao valor" or "--opcao=valor".
QString ToValorOpcao(const QStringList& aArgs, int& i, const QString& aOpcao, const QString& aEmbutido,
                     bool aTemEmbutido) {
  // The flag tells "--pacote=" (present but empty) from "--pacote"; an empty text alone could not,
  // and the next argument would be swallowed.
  if (aTemEmbutido) return aEmbutido;
  if (i + 1 >= aArgs.size()) throw EUso(QStringLiteral("a opção %1 precisa de um valor").arg(aOpcao));
  // Advances the caller's loop index, so the value is not parsed again as an argument. It is taken
  // as it stands, even when it starts with "--".
  return aArgs.at(++i);
}
}  // namespace

const QStringList& TCliArgumentos::Comandos() {
  static const QStringList comandos = {kSincronizar,
                                       QStringLiteral("validar"),
                                       QStringLiteral("cadastrar-dispositivo"),
                                       QStringLiteral("parear"),
                                       kConfigurar,
                                       kMigrar,
                                       kStatus,
                                       kDiagnostico};
  return comandos;
}

TArgumentos TCliArgumentos::ToArgumentos(const QStringList& aArgs) {
  TArgumentos r;
  for (int i = 0; i < aArgs.size(); ++i) {
    const QString& arg = aArgs.at(i);
    // Tested first, so help works before or after the command. Parsing goes on, and a later
    // mistake still raises.
    if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
      r.Ajuda = true;
      continue;
    }
    // The version options count only here; after a command, "-V" is treated like any other
    // argument.
    if (r.Comando.isEmpty()) {
      if (arg == QLatin1String("--version") || arg == QLatin1String("-V")) {
        r.Versao = true;
        continue;
      }
      if (arg.startsWith(QLatin1Char('-'))) throw EUso(QStringLiteral("opção desconhecida: %1").arg(arg));
      if (!Comandos().contains(arg)) throw EUso(QStringLiteral("comando desconhecido: %1").arg(arg));
      r.Comando = arg;
      continue;
    }

    if (arg.startsWith(QLatin1String("--"))) {
      // Splits at the first "=": "--pacote=a=b.zip" gives the option "--pacote" and the value
      // "a=b.zip".
      const int igual = arg.indexOf(QLatin1Char('='));
      const QString opcao = igual < 0 ? arg : arg.left(igual);
      const QString embutido = igual < 0 ? QString() : arg.mid(igual + 1);
      if (r.Comando == kSincronizar && opcao == QLatin1String("--direcao")) {
        r.Direcao = ToDirecao(ToValorOpcao(aArgs, i, opcao, embutido, igual >= 0));
      } else if (r.Comando == kSincronizar && opcao == QLatin1String("--liberar")) {
        // Repeated options add up, and "produtos,PRODUTOS" leaves one tag.
        for (const QString& nome : ToValorOpcao(aArgs, i, opcao, embutido, igual >= 0).split(QLatin1Char(',')))
          if (const QString tag = ToTagRecebimento(nome); !r.Liberados.contains(tag)) r.Liberados << tag;
      } else if (r.Comando == kSincronizar && arg == QLatin1String("--manual")) {
        // Switches compare the whole argument, so "--manual=1" is refused as unknown.
        r.Manual = true;
      } else if (r.Comando == kSincronizar && arg == QLatin1String("--progresso")) {
        r.Progresso = true;
      } else if (r.Comando == kStatus && arg == QLatin1String("--json")) {
        r.Json = true;
      } else if (r.Comando == kDiagnostico && opcao == QLatin1String("--pacote")) {
        r.Pacote = ToValorOpcao(aArgs, i, opcao, embutido, igual >= 0);
        // An empty Pacote means no bundle to the command, so a blank name would silently skip it.
        if (r.Pacote.trimmed().isEmpty()) throw EUso(QStringLiteral("a opção --pacote precisa do nome do arquivo"));
      } else if (r.Comando == kMigrar && arg == QLatin1String("--todos")) {
        r.Todos = true;
      } else if (r.Comando == kConfigurar && opcao == QLatin1String("--secao")) {
        r.Secao = ToValorOpcao(aArgs, i, opcao, embutido, igual >= 0).toUpper();
        if (r.Secao != QLatin1String("ZELPO_ONLINE") && r.Secao != QLatin1String("CONEXAO"))
          throw EUso(QStringLiteral("seção desconhecida: %1 (use ZELPO_ONLINE ou CONEXAO)").arg(r.Secao));
      } else {
        throw EUso(QStringLiteral("opção desconhecida para %1: %2").arg(r.Comando, arg));
      }
      continue;
    }

    if (r.Comando == kConfigurar) {
      const int igual = arg.indexOf(QLatin1Char('='));
      // Catches both a missing "=" (-1) and an empty key as in "=x" (0).
      if (igual <= 0) throw EUso(QStringLiteral("esperado CHAVE=VALOR: %1").arg(arg));
      // Only the key is trimmed; the value keeps its spaces and any further "=".
      r.Pares.emplace_back(arg.left(igual).trimmed(), arg.mid(igual + 1));
      continue;
    }
    if (r.Comando == kMigrar) {
      if (!IsNomeMigracao(arg))
        throw EUso(QStringLiteral("cadastro desconhecido: %1 (zelpo-sync migrar --help lista os nomes)").arg(arg));
      if (!r.Registros.contains(arg)) r.Registros << arg;
      continue;
    }
    throw EUso(QStringLiteral("argumento inesperado para %1: %2").arg(r.Comando, arg));
  }
  // Skipped when help was asked for, so "migrar --help" needs no names.
  if (r.Comando == kMigrar && !r.Ajuda) {
    if (r.Todos && !r.Registros.isEmpty())
      throw EUso(QStringLiteral("use --todos ou os nomes dos cadastros, não os dois"));
    if (!r.Todos && r.Registros.isEmpty())
      throw EUso(QStringLiteral("informe os cadastros a enviar ou --todos (zelpo-sync migrar --help lista os nomes)"));
  }
  if (r.Comando == kConfigurar && r.Pares.empty() && !r.Ajuda)
    throw EUso(QStringLiteral("informe ao menos um CHAVE=VALOR"));
  return r;
}

#include <QSet>
#include <cstdio>

#include "Atividade.Vaga.h"
#include "Cli.Comandos.h"
#include "Cli.Terminal.h"
#include "Conexao.Interfaces.h"
#include "Conta.Configuracao.h"
#include "Migracao.Execucao.h"
#include "Util.Plataforma.h"

namespace {
// The registers named (or every one with --todos) as the send's entries.
QSet<TEntradaMigracao> ToMarcados(const TArgumentos& aArgs) {
  QSet<TEntradaMigracao> marcados;
  for (const TItemMigracao& item : TMigracao::Itens())
    if (aArgs.Todos || aArgs.Registros.contains(item.NomeCli)) marcados.insert(item.Id);
  return marcados;
}

int ToSaida(const TResultadoMigracao& aResultado, TFrontEndTerminal& aTerminal) {
  switch (aResultado.Fim) {
    case TFimMigracao::Concluida:
      return aResultado.IsErroMostrado() ? tsFalhaParcial : tsSucesso;
    case TFimMigracao::EmAndamento:
      aTerminal.MostrarAviso(aResultado.Mensagem);
      return tsInterrompida;
    case TFimMigracao::Cancelada:  // main turns it into 128 + the signal
      aTerminal.MostrarAviso(QStringLiteral("envio interrompido: %1").arg(aResultado.Mensagem));
      break;
    case TFimMigracao::Interrompida:  // its box said why
      break;
  }
  return tsInterrompida;
}
}  // namespace

int DoComandoMigrar(const TArgumentos& aArgs, TFrontEndTerminal& aTerminal) {
  const QSet<TEntradaMigracao> marcados = ToMarcados(aArgs);

  // Without the platform's address or the device hash every register would fail the same way: do not
  // start.
  try {
    TUtilPlataforma::ToUrlBase();
  } catch (const std::exception& e) {
    aTerminal.MostrarErro(QStringLiteral("ERRO: %1").arg(ToMensagem(e)));
    return tsInterrompida;
  }
  const auto configuracao = TContaConfiguracaoIni::New();
  if (configuracao->ToHash().trimmed().isEmpty()) {
    aTerminal.MostrarErro(QStringLiteral("ERRO: Os parâmetros obrigatórios não foram configurados ! (HASH)"));
    return tsInterrompida;
  }

  // A busy folder answers at once, before the database is opened (the send takes the slot itself).
  if (TVagaAtividade vaga; !vaga.IsObtida()) {
    aTerminal.MostrarAviso(QStringLiteral("Uma sincronização ou envio já está em andamento nesta pasta."));
    return tsInterrompida;
  }
  auto conexao = ToConexaoAberta(aTerminal);
  if (!conexao) return tsInterrompida;

  aTerminal.DoSetStatusNaSaida(true);
  TMigracao migracao(conexao, configuracao);
  const TResultadoMigracao resultado = migracao.DoExecutar(marcados);
  const int saida = ToSaida(resultado, aTerminal);
  // "Finalizado !" stays the last line of stdout; what failed is said last on stderr.
  if (const QString linha = resultado.ToLinhaErros(); !linha.isEmpty()) {
    std::fputs((linha + QLatin1Char('\n')).toUtf8().constData(), stderr);
    std::fflush(stderr);
  }
  return saida;
}

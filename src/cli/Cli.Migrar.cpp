#include <QSet>

#include "Atividade.Vaga.h"
#include "Cli.Comandos.h"
#include "Cli.Terminal.h"
#include "Conexao.Interfaces.h"
#include "Conta.Configuracao.h"
#include "Migracao.Execucao.h"
#include "Util.Plataforma.h"

namespace {
// The registers named (or every available one with --todos) as the send's entries; the names of those
// this version does not send yet go to aIndisponiveis.
QSet<TEntradaMigracao> ToMarcados(const TArgumentos& aArgs, QStringList& aIndisponiveis) {
  QSet<TEntradaMigracao> marcados;
  for (const TItemMigracao& item : TMigracao::Itens()) {
    if (!aArgs.Todos && !aArgs.Registros.contains(item.NomeCli)) continue;
    if (item.Disponivel)
      marcados.insert(item.Id);
    else if (!aIndisponiveis.contains(item.NomeCli))
      aIndisponiveis << item.NomeCli;
  }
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
  QStringList indisponiveis;
  const QSet<TEntradaMigracao> marcados = ToMarcados(aArgs, indisponiveis);
  if (!indisponiveis.isEmpty()) {
    const QString lista = indisponiveis.join(QStringLiteral(", "));
    // Named one by one they are a request this version cannot do: nothing is sent.
    if (!aArgs.Todos) {
      aTerminal.MostrarErro(
          QStringLiteral("ERRO: ainda não disponível nesta versão: %1. Nada foi enviado.").arg(lista));
      return tsIndisponivel;
    }
    aTerminal.MostrarAviso(QStringLiteral("ainda não disponível nesta versão, não enviado: %1").arg(lista));
  }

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
  return ToSaida(migracao.DoExecutar(marcados), aTerminal);
}

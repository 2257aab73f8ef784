#include <QLockFile>

#include "Cli.Comandos.h"
#include "Cli.Terminal.h"
#include "Conexao.Factory.h"
#include "Conexao.Interfaces.h"
#include "Configuracao.Online.h"
#include "Sincronizacao.Execucao.h"
#include "Util.Caminhos.h"

namespace {
std::optional<TComandoSincronizacao> ToComando(TDirecaoSincronizacao aDirecao) {
  switch (aDirecao) {
    case tdsAmbos:
      return TComandoSincronizacao::Geral;
    case tdsLojaToOnline:
      return TComandoSincronizacao::LojaToServidor;
    case tdsOnlineToLoja:
      return TComandoSincronizacao::ServidorToLoja;
    case tdsNone:
      break;
  }
  return std::nullopt;
}

int ToSaida(const TResultadoSincronizacao& aResultado, TFrontEndTerminal& aTerminal) {
  switch (aResultado.Fim) {
    case TFimSincronizacao::Concluida:
      if (!aResultado.RegistrosComFalha.isEmpty()) {
        aTerminal.MostrarAviso(
            QStringLiteral("cadastros com erro: %1").arg(aResultado.RegistrosComFalha.join(QStringLiteral(", "))));
        return tsFalhaParcial;
      }
      if (aResultado.CargaAgendada && aResultado.StatusFinalizacao != 202) {
        aTerminal.MostrarAviso(
            QStringLiteral("a finalização da carga não foi confirmada (status %1)").arg(aResultado.StatusFinalizacao));
        return tsFalhaParcial;
      }
      return tsSucesso;
    case TFimSincronizacao::Interrompida:
      aTerminal.MostrarErro(QStringLiteral("sincronização interrompida: %1").arg(aResultado.Mensagem));
      return tsInterrompida;
    case TFimSincronizacao::EmAndamento:
      aTerminal.MostrarAviso(aResultado.Mensagem);
      return tsInterrompida;
    default:
      // The memo (or the guard's warning) already said why.
      return tsInterrompida;
  }
}
}  // namespace

std::shared_ptr<iConexao> ToConexaoCli(TFrontEndTerminal& aTerminal, bool& aAberta) {
  aAberta = false;
  std::shared_ptr<iConexao> conexao;
  try {
    conexao = TFactoryConexao::New();
    conexao->Conectar();
    aAberta = true;
  } catch (const std::exception& e) {
    aTerminal.MostrarErro(QStringLiteral("ERRO: %1").arg(ToMensagem(e)));
  }
  return conexao;
}

int DoComandoSincronizar(const TArgumentos& aArgs, TFrontEndTerminal& aTerminal) {
  // One run per store folder, also across processes (a timer run and one started by hand).
  QLockFile trava(TUtilCaminhos::Juntar(TUtilCaminhos::DiretorioTrabalho(), QStringLiteral(".zelpo-sync.lock")));
  trava.setStaleLockTime(0);  // stale only when its process is gone
  if (!trava.tryLock(0)) {
    aTerminal.MostrarAviso(QStringLiteral("Uma sincronização já está em andamento nesta pasta."));
    return tsInterrompida;
  }

  // The command line has no settings screen: the hash is the stored one, read once.
  QString hash;
  try {
    hash = TConfiguracaoOnline::ToHash();
  } catch (const std::exception& e) {
    aTerminal.MostrarErro(QStringLiteral("ERRO: HASH: %1").arg(ToMensagem(e)));
    return tsInterrompida;
  }

  // Without the store database nothing received could be written, and the load would still be
  // reported finished: do not start.
  bool aberta = false;
  auto conexao = ToConexaoCli(aTerminal, aberta);
  if (!aberta) return tsInterrompida;

  const TDirecaoSincronizacao direcao = aArgs.Direcao.value_or(TConfiguracaoOnline::ToDirecaoSincronizacao());
  TSincronizacao sincronizacao(conexao, [hash] { return hash; });
  const auto comando = aArgs.Manual ? ToComando(direcao) : std::nullopt;
  const TResultadoSincronizacao resultado =
      comando ? sincronizacao.DoExecutarComando(*comando) : sincronizacao.DoExecutarSincronizacao(direcao);
  return ToSaida(resultado, aTerminal);
}

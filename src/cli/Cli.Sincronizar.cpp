#include "Atividade.Vaga.h"
#include "Cli.Comandos.h"
#include "Cli.Terminal.h"
#include "Conexao.Factory.h"
#include "Conexao.Interfaces.h"
#include "Configuracao.Online.h"
#include "Conta.Configuracao.h"
#include "Sincronizacao.Execucao.h"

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
      if (const QStringList falhas = aResultado.ToRegistrosComFalha(); !falhas.isEmpty()) {
        aTerminal.MostrarAviso(QStringLiteral("cadastros com erro: %1").arg(falhas.join(QStringLiteral(", "))));
        return tsFalhaParcial;
      }
      if (const QStringList retidos = aResultado.ToRegistrosRetidos(); !retidos.isEmpty()) {
        aTerminal.MostrarAviso(QStringLiteral("cadastros retidos (alteração em massa): %1; para gravá-los, "
                                              "zelpo-sync sincronizar --liberar \"%2\"")
                                   .arg(retidos.join(QStringLiteral(", ")), retidos.join(QLatin1Char(','))));
        return tsFalhaParcial;
      }
      if (aResultado.CargaAgendada && aResultado.StatusFinalizacao != 202) {
        aTerminal.MostrarAviso(
            QStringLiteral("a finalização da carga não foi confirmada (status %1)").arg(aResultado.StatusFinalizacao));
        return tsFalhaParcial;
      }
      return tsSucesso;
    case TFimSincronizacao::Cancelada:
      return tsInterrompida;  // main turns it into 128 + the signal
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

std::shared_ptr<iConexao> ToConexaoAberta(TFrontEndTerminal& aTerminal) {
  try {
    auto conexao = TFactoryConexao::New();
    conexao->Conectar();
    return conexao;
  } catch (const std::exception& e) {
    aTerminal.MostrarErro(QStringLiteral("ERRO: %1").arg(ToMensagem(e)));
    return nullptr;
  }
}

int DoComandoSincronizar(const TArgumentos& aArgs, TFrontEndTerminal& aTerminal) {
  // One run per store folder, also across processes, is the run's own rule (its activity slot): the
  // folder is checked before the database is opened so that a busy folder answers at once.
  if (TVagaAtividade vaga; !vaga.IsObtida()) {
    aTerminal.MostrarAviso(QStringLiteral("Uma sincronização já está em andamento nesta pasta."));
    return tsInterrompida;
  }

  // Without the store database nothing received could be written, and the load would still be
  // reported finished: do not start.
  auto conexao = ToConexaoAberta(aTerminal);
  if (!conexao) return tsInterrompida;

  const TDirecaoSincronizacao direcao = aArgs.Direcao.value_or(TConfiguracaoOnline::ToDirecaoSincronizacao());
  // The command line has no settings screen: the hash and the identification are the saved ones.
  TSincronizacao sincronizacao(conexao, TContaConfiguracaoIni::New());
  sincronizacao.DoSetLiberados(aArgs.Liberados);
  const auto comando = aArgs.Manual ? ToComando(direcao) : std::nullopt;
  const TResultadoSincronizacao resultado =
      comando ? sincronizacao.DoExecutarComando(*comando) : sincronizacao.DoExecutarSincronizacao(direcao);
  return ToSaida(resultado, aTerminal);
}

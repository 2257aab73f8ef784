#include "Atualizacao.Monitor.h"

#include <QFile>
#include <atomic>

#include "Atividade.Vaga.h"
#include "Atualizacao.Arquivos.h"
#include "Saude.Estado.h"
#include "Sincronizacao.Observador.h"
#include "Util.Assinatura.h"
#include "Util.Constantes.h"
#include "Util.Excecao.h"
#include "Util.FrontEnd.h"
#include "Util.Http.h"
#include "Util.Ini.h"
#include "Util.Plataforma.h"

namespace {

const QString kConfirmacao = QStringLiteral("Deseja atualizar seu Monitor ?");
const QString kBaixando = QStringLiteral("Baixando Atualização ...");
const QString kProcessando = QStringLiteral("Processando Atualização ...");
const QString kSucesso = QStringLiteral("Atualizado com sucesso !\r\n\r\nSeu Monitor será reiniciado.");
const QString kErroAtualizar = QStringLiteral("Erro ao Atualizar: ");
const QString kErroBaixar = QStringLiteral("Error ao baixar atualização");
const QString kOcupado =
    QStringLiteral("Aguarde o fim da sincronização ou do envio em andamento para atualizar o Monitor.");
const QString kRevertida = QStringLiteral(
    "A atualização do Monitor foi desfeita: a nova versão não iniciou e a versão anterior foi restaurada.");

const QString kAcao = QStringLiteral("Baixar Atualização");
const QString kPastaLog = QStringLiteral("atualizacao");
const QString kPrefixoLog = QStringLiteral("log_ATUALIZACAO_");
const QString kDownload = QStringLiteral("download.php?file=");
const QString kSufixoAssinatura = QStringLiteral(".sig");

// A download that could not be proven. The person is told the download failed; the block's failure line
// says why.
class EDownloadRecusado : public EZelpo {
 public:
  explicit EDownloadRecusado(const QString& aMotivo)
      : EZelpo(kErroBaixar), FMotivo(kErroBaixar + QStringLiteral(": ") + aMotivo) {}
  const QString& Motivo() const { return FMotivo; }

 private:
  QString FMotivo;
};

std::atomic<bool> gReinicioPendente{false};

// The configured public key; a missing or unreadable one refuses every download.
QByteArray ToChaveConfigurada() {
  const QString texto =
      TUtilIni::doLeString(Constantes::SECAO_ZELPO_ONLINE, Constantes::CHAVE_CHAVE_ATUALIZACAO, QString()).trimmed();
  if (texto.isEmpty())
    throw EDownloadRecusado(QStringLiteral("CHAVE_ATUALIZACAO não configurada na seção [ZELPO_ONLINE] do Config.ini"));
  try {
    return TUtilAssinatura::ToChavePublica(texto);
  } catch (const std::exception& e) {
    throw EDownloadRecusado(QStringLiteral("CHAVE_ATUALIZACAO inválida: ") + ToMensagem(e));
  }
}

// The signature the server publishes beside the executable.
QByteArray ToAssinaturaPublicada(const QString& aUrlBase, const std::shared_ptr<TCancelamento>& aCancelamento) {
  const QString nome = TArquivosAtualizacao::NomeExecutavel() + kSufixoAssinatura;
  THttpResposta r;
  try {
    r = THttpCliente::New()->Url(aUrlBase + kDownload + nome)->Cancelamento(aCancelamento)->Get();
  } catch (const std::exception& e) {
    throw EDownloadRecusado(QStringLiteral("assinatura %1 não obtida (%2)").arg(nome, ToMensagem(e)));
  }
  if (r.StatusCode != 200)
    throw EDownloadRecusado(QStringLiteral("assinatura %1 não publicada (status %2)").arg(nome).arg(r.StatusCode));
  try {
    return TUtilAssinatura::ToAssinatura(r.Bytes);
  } catch (const std::exception& e) {
    throw EDownloadRecusado(ToMensagem(e));
  }
}

// Proves the saved file, as it is on disk, with the published signature.
void DoVerificar(const QString& aArquivo, const QString& aUrlBase,
                 const std::shared_ptr<TCancelamento>& aCancelamento) {
  const QByteArray chave = ToChaveConfigurada();
  const QByteArray assinatura = ToAssinaturaPublicada(aUrlBase, aCancelamento);
  QFile arquivo(aArquivo);
  if (!arquivo.open(QIODevice::ReadOnly))
    throw EDownloadRecusado(QStringLiteral("o arquivo baixado não pôde ser lido (%1)").arg(arquivo.errorString()));
  if (!TUtilAssinatura::IsAssinaturaValida(arquivo.readAll(), assinatura, chave))
    throw EDownloadRecusado(QStringLiteral(
        "a assinatura não confere com CHAVE_ATUALIZACAO (arquivo alterado ou assinado com outra chave)"));
}

}  // namespace

TAtualizacaoMonitor::TAtualizacaoMonitor(std::shared_ptr<iSincronizacaoObservador> aObservador, TEvEncerrar aEncerrar)
    : FObservador(std::move(aObservador)), FEncerrar(std::move(aEncerrar)) {}

bool TAtualizacaoMonitor::IsReinicioPendente() {
  return gReinicioPendente.load();
}

QString TAtualizacaoMonitor::ToUrlBase() {
  QString base =
      TUtilIni::doLeString(Constantes::SECAO_ZELPO_ONLINE, Constantes::CHAVE_URL_ATUALIZACAO, QString()).trimmed();
  if (base.isEmpty())
    throw EZelpo(
        QStringLiteral("Endereço de atualização não configurado: informe URL_ATUALIZACAO na seção "
                       "[ZELPO_ONLINE] do Config.ini"));
  if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
  return base;
}

void TAtualizacaoMonitor::DoAvisarReversao() {
  const auto motivo = TArquivosAtualizacao::Atuais().DoTomarMarcaReversao();
  if (!motivo) return;
  TFrontEnd::Atual()->MostrarAviso(motivo->isEmpty() ? kRevertida
                                                     : kRevertida + QStringLiteral("\r\n\r\nMotivo: ") + *motivo);
}

TFimAtualizacao TAtualizacaoMonitor::DoAtualizar() {
  const auto frontEnd = TFrontEnd::Atual();
  TVagaAtividade vaga;
  if (!vaga.IsObtida()) {
    frontEnd->MostrarAviso(kOcupado);
    return TFimAtualizacao::Ocupado;
  }
  if (!frontEnd->Confirmar(kConfirmacao)) return TFimAtualizacao::Recusada;
  // Stopped for good, whatever the outcome: the person starts it again by clicking it.
  if (FObservador) FObservador->DoDesativarAutomatico();

  TLogRequisicao log;
  log.Acao = kAcao;
  TFimAtualizacao fim = TFimAtualizacao::Falhou;
  try {
    frontEnd->MostrarAguarde(kBaixando);
    const QString base = ToUrlBase();
    const QString nome = TArquivosAtualizacao::NomeExecutavel();
    log.Url = base + nome;
    const THttpResposta r = THttpCliente::New()->Url(base + kDownload + nome)->Cancelamento(vaga.Cancelamento())->Get();
    log.StatusCode = r.StatusCode;
    log.Recebido = r.Texto;
    if (r.StatusCode == 200) {
      DoInstalar(r.Bytes, base, vaga.Cancelamento());
      frontEnd->FecharAguarde();
      frontEnd->MostrarInformacao(kSucesso);
      gReinicioPendente = true;
      if (FEncerrar) FEncerrar();
      fim = TFimAtualizacao::Atualizada;
    } else if (r.StatusCode == 404) {
      frontEnd->FecharAguarde();
      fim = TFimAtualizacao::SemAtualizacao;
    } else {
      throw EZelpo(kErroBaixar);
    }
  } catch (const std::exception& e) {
    frontEnd->FecharAguarde();
    const auto* recusado = dynamic_cast<const EDownloadRecusado*>(&e);
    log.Excecao = recusado ? recusado->Motivo() : ToMensagem(e);
    frontEnd->MostrarErro(kErroAtualizar + ToMensagem(e));
  }
  try {
    TUtilPlataforma::DoGravarLogRequisicao(kPastaLog, kPrefixoLog, log);
  } catch (const std::exception& e) {
    frontEnd->MostrarErro(QStringLiteral("ERRO: ") + ToMensagem(e));
  }
  TEstadoSaude::DoRegistrarAtualizacao(fim, log.Excecao);
  return fim;
}

void TAtualizacaoMonitor::DoInstalar(const QByteArray& aExecutavel, const QString& aUrlBase,
                                     const std::shared_ptr<TCancelamento>& aCancelamento) {
  TFrontEnd::Atual()->MostrarAguarde(kProcessando);
  const TArquivosAtualizacao arquivos = TArquivosAtualizacao::Atuais();
  arquivos.DoApagarBackup();
  try {
    arquivos.DoGravarTemporario(aExecutavel);
    DoVerificar(arquivos.Temporario, aUrlBase, aCancelamento);
    arquivos.DoInstalar();
  } catch (...) {
    // Whatever went wrong, the download is not left behind to be taken for an executable.
    arquivos.DoApagarTemporario();
    throw;
  }
}

#include "Atualizacao.Monitor.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHostAddress>
#include <QSysInfo>
#include <QUrl>
#include <QVersionNumber>
#include <algorithm>
#include <atomic>
#include <vector>

#include "Atividade.Vaga.h"
#include "Atualizacao.Arquivos.h"
#include "Log.Texto.h"
#include "Saude.Estado.h"
#include "Sincronizacao.Observador.h"
#include "Util.Assinatura.h"
#include "Util.Caminhos.h"
#include "Util.Constantes.h"
#include "Util.Excecao.h"
#include "Util.FrontEnd.h"
#include "Util.Http.h"
#include "Util.Ini.h"
#include "Util.Json.h"
#include "Util.Plataforma.h"
#include "Util.System.h"

namespace {

const QString kConfirmacao = QStringLiteral("Deseja atualizar seu Monitor ?");
const QString kBaixando = QStringLiteral("Baixando Atualização ...");
const QString kProcessando = QStringLiteral("Processando Atualização ...");
const QString kSucesso = QStringLiteral("Atualizado com sucesso !\r\n\r\nSeu Monitor será reiniciado.");
const QString kErroAtualizar = QStringLiteral("Erro ao Atualizar: ");
const QString kErroBaixar = QStringLiteral("Error ao baixar atualização");
const QString kPeloPacote = QStringLiteral("Esta instalação é atualizada pelo gerenciador de pacotes do sistema.");
const QString kOcupado =
    QStringLiteral("Aguarde o fim da sincronização ou do envio em andamento para atualizar o Monitor.");
const QString kRevertida = QStringLiteral(
    "A atualização do Monitor foi desfeita: a nova versão não iniciou e a versão anterior foi restaurada.");

const QString kAcao = QStringLiteral("Baixar Atualização");
const QString kPastaLog = QStringLiteral("atualizacao");
const QString kPrefixoLog = QStringLiteral("log_ATUALIZACAO_");
const QString kDownload = QStringLiteral("download.php?file=");
const QString kSufixoAssinatura = QStringLiteral(".sig");
const QString kSufixoManifesto = QStringLiteral(".manifesto");
const QString kSemVersaoNova = QStringLiteral("Nenhuma versão mais nova disponível");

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

#ifndef ZELPO_CHAVES_ATUALIZACAO
#define ZELPO_CHAVES_ATUALIZACAO ""
#endif
#ifndef ZELPO_CHAVE_ATUALIZACAO_INI
#define ZELPO_CHAVE_ATUALIZACAO_INI 0
#endif

struct TChavesCompiladas {
  QStringList Chaves;
  bool PermiteIni;
};

TChavesCompiladas& ChavesCompiladas() {
  static TChavesCompiladas chaves{
      QString::fromLatin1(ZELPO_CHAVES_ATUALIZACAO).split(QLatin1Char(','), Qt::SkipEmptyParts),
      ZELPO_CHAVE_ATUALIZACAO_INI != 0};
  return chaves;
}

// A line of the update's own in the hour's log file, beside the request blocks.
void DoRegistrarLog(const QString& aLinha) {
  try {
    TLogTexto::New()
        ->Diretorio(kPastaLog)
        ->NomeArquivo(kPrefixoLog + TLogTexto::ToCarimboHora() + QStringLiteral(".txt"))
        ->DataHoraLinha(true)
        ->GravarLog(aLinha);
  } catch (const std::exception&) {
    // The block of the same attempt reports a folder that cannot be written.
  }
}

// The public keys a download may be signed with: CHAVE_ATUALIZACAO of Config.ini where this build
// allows it, otherwise the publisher's keys compiled in. None, or an unreadable one, refuses every
// download.
std::vector<QByteArray> ToChavesConfiaveis() {
  const TChavesCompiladas& compiladas = ChavesCompiladas();
  const QString texto =
      TUtilIni::doLeString(Constantes::SECAO_ZELPO_ONLINE, Constantes::CHAVE_CHAVE_ATUALIZACAO, QString()).trimmed();
  std::vector<QByteArray> chaves;
  if (compiladas.PermiteIni) {
    if (texto.isEmpty() && compiladas.Chaves.isEmpty())
      throw EDownloadRecusado(
          QStringLiteral("CHAVE_ATUALIZACAO não configurada na seção [ZELPO_ONLINE] do Config.ini"));
    if (!texto.isEmpty()) {
      try {
        chaves.push_back(TUtilAssinatura::ToChavePublica(texto));
      } catch (const std::exception& e) {
        throw EDownloadRecusado(QStringLiteral("CHAVE_ATUALIZACAO inválida: ") + ToMensagem(e));
      }
      return chaves;
    }
  } else if (!texto.isEmpty()) {
    DoRegistrarLog(QStringLiteral("CHAVE_ATUALIZACAO do Config.ini ignorada: esta versão confia só nas chaves do "
                                  "publicador fixadas na compilação."));
  }
  if (compiladas.Chaves.isEmpty())
    throw EDownloadRecusado(QStringLiteral("nenhuma chave de atualização foi fixada nesta versão"));
  for (const QString& chave : compiladas.Chaves) {
    try {
      chaves.push_back(TUtilAssinatura::ToChavePublica(chave));
    } catch (const std::exception& e) {
      throw EDownloadRecusado(QStringLiteral("chave de atualização da compilação inválida: ") + ToMensagem(e));
    }
  }
  return chaves;
}

// A file the server publishes beside the executable (its manifest, the manifest's signature).
QByteArray ToPublicado(const QString& aUrlBase, const QString& aNome,
                       const std::shared_ptr<TCancelamento>& aCancelamento) {
  THttpResposta r;
  try {
    r = THttpCliente::New()->Url(aUrlBase + kDownload + aNome)->Cancelamento(aCancelamento)->Get();
  } catch (const std::exception& e) {
    throw EDownloadRecusado(QStringLiteral("arquivo %1 não obtido (%2)").arg(aNome, ToMensagem(e)));
  }
  if (r.StatusCode != 200)
    throw EDownloadRecusado(QStringLiteral("arquivo %1 não publicado (status %2)").arg(aNome).arg(r.StatusCode));
  return r.Bytes;
}

// This computer's platform as a manifest names it ("linux-x86_64", "winnt-x86_64", ...).
QString ToPlataforma() {
  return QSysInfo::kernelType() + QLatin1Char('-') + QSysInfo::currentCpuArchitecture();
}

// The offered version is not newer than the running one: nothing to install.
class ESemVersaoNova : public EZelpo {
 public:
  explicit ESemVersaoNova(const QString& aDetalhe) : EZelpo(kSemVersaoNova), FDetalhe(aDetalhe) {}
  const QString& Detalhe() const { return FDetalhe; }

 private:
  QString FDetalhe;
};

// Proves the downloaded bytes, in memory, before anything is written: the manifest published beside
// them must carry a publisher's signature, and name this program, this platform, these bytes (size and
// SHA-256) and a version newer than the running one.
void DoVerificar(const QByteArray& aBytes, const QString& aUrlBase,
                 const std::shared_ptr<TCancelamento>& aCancelamento) {
  const std::vector<QByteArray> chaves = ToChavesConfiaveis();
  const QString nome = TArquivosAtualizacao::NomeExecutavel() + kSufixoManifesto;
  const QByteArray manifesto = ToPublicado(aUrlBase, nome, aCancelamento);
  QByteArray assinatura;
  try {
    assinatura = TUtilAssinatura::ToAssinatura(
        ToPublicado(aUrlBase, nome + kSufixoAssinatura, aCancelamento));
  } catch (const EDownloadRecusado&) {
    throw;
  } catch (const std::exception& e) {
    throw EDownloadRecusado(ToMensagem(e));
  }
  if (std::none_of(chaves.begin(), chaves.end(), [&](const QByteArray& aChave) {
        return TUtilAssinatura::IsAssinaturaValida(manifesto, assinatura, aChave);
      }))
    throw EDownloadRecusado(QStringLiteral(
        "a assinatura não confere com CHAVE_ATUALIZACAO (manifesto alterado ou assinado com outra chave)"));

  TJsonValor m;
  try {
    m = TJsonValor::Parse(QString::fromUtf8(manifesto));
  } catch (const std::exception&) {
  }
  const auto texto = [&](const char* aMembro) {
    const TJsonValor* v = m.IsObjeto() ? m.Find(QString::fromLatin1(aMembro)) : nullptr;
    if (!v || !(v->IsTexto() || v->IsNumero()))
      throw EDownloadRecusado(QStringLiteral("o manifesto não traz \"%1\"").arg(QString::fromLatin1(aMembro)));
    return v->ToValorTexto();
  };
  const auto conferir = [](const QString& aMembro, const QString& aManifesto, const QString& aReal) {
    if (aManifesto.compare(aReal, Qt::CaseInsensitive) != 0)
      throw EDownloadRecusado(
          QStringLiteral("o arquivo baixado não confere com o manifesto (%1: %2, esperado %3)").arg(aMembro, aReal, aManifesto));
  };
  conferir(QStringLiteral("arquivo"), texto("arquivo"), TArquivosAtualizacao::NomeExecutavel());
  conferir(QStringLiteral("plataforma"), texto("plataforma"), ToPlataforma());
  conferir(QStringLiteral("tamanho"), texto("tamanho"), QString::number(aBytes.size()));
  conferir(QStringLiteral("sha256"), texto("sha256"),
           QString::fromLatin1(QCryptographicHash::hash(aBytes, QCryptographicHash::Sha256).toHex()));
  const QString oferecida = texto("versao");
  const QString atual = TUtilSystem::ToVersaoCompilada();
  const QVersionNumber versao = QVersionNumber::fromString(oferecida);
  if (versao.isNull() || QVersionNumber::compare(versao, QVersionNumber::fromString(atual)) <= 0)
    throw ESemVersaoNova(QStringLiteral("oferecida %1, em uso %2").arg(oferecida, atual));
}

// "<size> bytes, SHA-256 <hex>".
QString ToResumoDownload(const QByteArray& aBytes) {
  return QStringLiteral("%1 bytes, SHA-256 %2")
      .arg(aBytes.size())
      .arg(QString::fromLatin1(QCryptographicHash::hash(aBytes, QCryptographicHash::Sha256).toHex()));
}

}  // namespace

TAtualizacaoMonitor::TAtualizacaoMonitor(std::shared_ptr<iSincronizacaoObservador> aObservador, TEvEncerrar aEncerrar)
    : FObservador(std::move(aObservador)), FEncerrar(std::move(aEncerrar)) {}

void TAtualizacaoMonitor::DoDefinirChavesCompiladas(const QStringList& aChaves, bool aPermiteIni) {
  ChavesCompiladas() = {aChaves, aPermiteIni};
}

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
  // The program downloads the code it will run from here: only over TLS, except from this computer
  // itself (a local mirror, the tests' simulator).
  const QUrl url(base);
  const QString host = url.host();
  const QHostAddress endereco(host);
  const bool local = host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
                     (!endereco.isNull() && endereco.isLoopback());
  const QString esquema = url.scheme().toLower();
  if (!url.isValid() || host.isEmpty() || !(esquema == QLatin1String("https") || (esquema == QLatin1String("http") && local)))
    throw EZelpo(QStringLiteral("Endereço de atualização recusado: URL_ATUALIZACAO deve usar https (http só para "
                                "este computador): %1")
                     .arg(base));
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
  // The package manager owns an installed program's files (and its folder is not ours to write): a
  // replaced executable would be undone, or contradicted, by the next upgrade of the package.
  if (TUtilCaminhos::IsInstalado()) {
    frontEnd->MostrarInformacao(kPeloPacote);
    return TFimAtualizacao::PeloPacote;
  }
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
    // A program is no text: its size and digest say which bytes came, in one line instead of megabytes.
    log.Recebido = r.StatusCode == 200 ? ToResumoDownload(r.Bytes) : r.Texto;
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
  } catch (const ESemVersaoNova& e) {
    // Never back, nor the same again: the person is told there is nothing newer.
    frontEnd->FecharAguarde();
    log.Excecao = kSemVersaoNova + QStringLiteral(" (") + e.Detalhe() + QLatin1Char(')');
    frontEnd->MostrarInformacao(kSemVersaoNova);
    fim = TFimAtualizacao::SemAtualizacao;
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
  DoVerificar(aExecutavel, aUrlBase, aCancelamento);
  arquivos.DoApagarBackup();
  try {
    arquivos.DoGravarTemporario(aExecutavel);
    arquivos.DoInstalar();
  } catch (...) {
    // Whatever went wrong, the download is not left behind to be taken for an executable.
    arquivos.DoApagarTemporario();
    throw;
  }
}

#include "Atualizacao.Monitor.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHostAddress>
#include <QRegularExpression>
#include <QSysInfo>
#include <QUrl>
#include <algorithm>
#include <array>
#include <atomic>
#include <map>
#include <optional>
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
const QString kIndisponivel = QStringLiteral("Atualização automática indisponível nesta versão.");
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

TChavesCompiladas ToChavesDaCompilacao() {
  return {QString::fromLatin1(ZELPO_CHAVES_ATUALIZACAO).split(QLatin1Char(','), Qt::SkipEmptyParts),
          ZELPO_CHAVE_ATUALIZACAO_INI != 0};
}

TChavesCompiladas& ChavesCompiladas() {
  static TChavesCompiladas chaves = ToChavesDaCompilacao();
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

// Whether this build can update itself at all: it trusts the publisher's keys compiled in, or (a build
// configured to honour it) CHAVE_ATUALIZACAO of Config.ini. A build with neither has nothing to prove a
// download with.
bool IsAtualizavel() {
  const TChavesCompiladas& compiladas = ChavesCompiladas();
  return !compiladas.Chaves.isEmpty() || compiladas.PermiteIni;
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

// A version as the programs carry it: exactly four whole numbers, "major.minor.release.build".
std::optional<std::array<quint32, 4>> ToVersao(const QString& aTexto) {
  static const QRegularExpression kForma(QStringLiteral("^([0-9]{1,9})\\.([0-9]{1,9})\\.([0-9]{1,9})\\.([0-9]{1,9})$"));
  const QRegularExpressionMatch m = kForma.match(aTexto);
  if (!m.hasMatch()) return std::nullopt;
  std::array<quint32, 4> numeros{};
  for (int i = 0; i < 4; ++i) numeros[size_t(i)] = m.captured(i + 1).toUInt();
  return numeros;
}

// One program as the manifest describes it.
struct TArquivoManifesto {
  qint64 Tamanho = -1;
  QString Sha256;
};

// What a signed manifest says: the version, and each program of the installation by name.
struct TManifesto {
  QString Versao;
  std::map<QString, TArquivoManifesto> Arquivos;
};

// Fetches the manifest published beside the executable and proves it: a publisher's signature; this
// platform; a version of four numbers newer than the running one; and exactly the installation's
// programs (MonitorZELPO and zelpo-sync), each with its size and SHA-256.
TManifesto ToManifestoProvado(const QString& aUrlBase, const std::shared_ptr<TCancelamento>& aCancelamento) {
  const std::vector<QByteArray> chaves = ToChavesConfiaveis();
  const QString nome = TArquivosAtualizacao::NomeExecutavel() + kSufixoManifesto;
  const QByteArray manifesto = ToPublicado(aUrlBase, nome, aCancelamento);
  QByteArray assinatura;
  try {
    assinatura = TUtilAssinatura::ToAssinatura(ToPublicado(aUrlBase, nome + kSufixoAssinatura, aCancelamento));
  } catch (const EDownloadRecusado&) {
    throw;
  } catch (const std::exception& e) {
    throw EDownloadRecusado(ToMensagem(e));
  }
  if (std::none_of(chaves.begin(), chaves.end(), [&](const QByteArray& aChave) {
        return TUtilAssinatura::IsAssinaturaValida(manifesto, assinatura, aChave);
      }))
    throw EDownloadRecusado(
        QStringLiteral("a assinatura não confere com a chave do publicador (manifesto alterado ou assinado com outra "
                       "chave)"));

  TJsonValor m;
  try {
    m = TJsonValor::Parse(QString::fromUtf8(manifesto));
  } catch (const std::exception&) {
  }
  const auto membro = [](const TJsonValor& aObjeto, const char* aNome) {
    const TJsonValor* v = aObjeto.IsObjeto() ? aObjeto.Find(QString::fromLatin1(aNome)) : nullptr;
    if (!v || !(v->IsTexto() || v->IsNumero()))
      throw EDownloadRecusado(QStringLiteral("o manifesto não traz \"%1\"").arg(QString::fromLatin1(aNome)));
    return v->ToValorTexto();
  };
  const QString plataforma = membro(m, "plataforma");
  if (plataforma.compare(ToPlataforma(), Qt::CaseInsensitive) != 0)
    throw EDownloadRecusado(
        QStringLiteral("o manifesto é de outra plataforma (%1, esta é %2)").arg(plataforma, ToPlataforma()));

  TManifesto provado;
  provado.Versao = membro(m, "versao");
  const auto oferecida = ToVersao(provado.Versao);
  if (!oferecida)
    throw EDownloadRecusado(
        QStringLiteral("versão \"%1\" do manifesto recusada: são esperados quatro números").arg(provado.Versao));
  const QString atual = TUtilSystem::ToVersaoCompilada();
  const auto emUso = ToVersao(atual);
  if (!emUso) throw EDownloadRecusado(QStringLiteral("a versão em uso \"%1\" não tem quatro números").arg(atual));

  const QStringList esperados = {TArquivosAtualizacao::NomeExecutavel(), TArquivosAtualizacao::NomeSincronizador()};
  const TJsonValor* arquivos = m.Find(QStringLiteral("arquivos"));
  if (!arquivos || !arquivos->IsArray()) throw EDownloadRecusado(QStringLiteral("o manifesto não traz \"arquivos\""));
  for (const TJsonValor& item : arquivos->Itens()) {
    const QString arquivo = membro(item, "arquivo");
    if (!esperados.contains(arquivo) || provado.Arquivos.count(arquivo))
      throw EDownloadRecusado(QStringLiteral("o manifesto traz o arquivo \"%1\" inesperado ou repetido").arg(arquivo));
    bool ok = false;
    const qint64 tamanho = membro(item, "tamanho").toLongLong(&ok);
    if (!ok || tamanho < 0)
      throw EDownloadRecusado(QStringLiteral("o manifesto traz um tamanho inválido para %1").arg(arquivo));
    provado.Arquivos[arquivo] = {tamanho, membro(item, "sha256")};
  }
  for (const QString& arquivo : esperados)
    if (!provado.Arquivos.count(arquivo))
      throw EDownloadRecusado(QStringLiteral("o manifesto não traz o arquivo %1").arg(arquivo));

  if (*oferecida <= *emUso) throw ESemVersaoNova(QStringLiteral("oferecida %1, em uso %2").arg(provado.Versao, atual));
  return provado;
}

// The downloaded bytes of aArquivo are the ones the manifest names (size and SHA-256).
void DoConferir(const TManifesto& aManifesto, const QString& aArquivo, const QByteArray& aBytes) {
  const TArquivoManifesto& esperado = aManifesto.Arquivos.at(aArquivo);
  const auto conferir = [&](const char* aMembro, const QString& aEsperado, const QString& aReal) {
    if (aEsperado.compare(aReal, Qt::CaseInsensitive) != 0)
      throw EDownloadRecusado(QStringLiteral("o arquivo %1 baixado não confere com o manifesto (%2: %3, esperado %4)")
                                  .arg(aArquivo, QString::fromLatin1(aMembro), aReal, aEsperado));
  };
  conferir("tamanho", QString::number(esperado.Tamanho), QString::number(aBytes.size()));
  conferir("sha256", esperado.Sha256,
           QString::fromLatin1(QCryptographicHash::hash(aBytes, QCryptographicHash::Sha256).toHex()));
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

void TAtualizacaoMonitor::DoRestaurarChavesCompiladas() {
  ChavesCompiladas() = ToChavesDaCompilacao();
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
                     .arg(TUtilPlataforma::ToSemSenhaUrl(base)));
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
  // Nothing could prove a download: nothing is asked, downloaded or stopped.
  if (!IsAtualizavel()) {
    frontEnd->MostrarInformacao(kIndisponivel);
    return TFimAtualizacao::Indisponivel;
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
  // Everything is proven in memory before a byte is written: the manifest, the tray program, and then
  // zelpo-sync, which must be of the same version (both share the settings, status.json and the lock).
  const TManifesto manifesto = ToManifestoProvado(aUrlBase, aCancelamento);
  DoConferir(manifesto, TArquivosAtualizacao::NomeExecutavel(), aExecutavel);
  const QString nomeSincronizador = TArquivosAtualizacao::NomeSincronizador();
  const QByteArray sincronizador = ToPublicado(aUrlBase, nomeSincronizador, aCancelamento);
  DoConferir(manifesto, nomeSincronizador, sincronizador);
  arquivos.DoApagarBackup();
  try {
    arquivos.DoGravarTemporarios(aExecutavel, sincronizador);
    arquivos.DoInstalar();
  } catch (...) {
    // Whatever went wrong, the downloads are not left behind to be taken for programs.
    arquivos.DoApagarTemporarios();
    throw;
  }
}

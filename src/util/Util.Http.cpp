#include "Util.Http.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <climits>
#include <cstring>
#include <vector>

#include "Util.Cancelamento.h"
#include "Util.Caminhos.h"
#include "Util.Excecao.h"
#include "Util.Ini.h"
#include "Util.Proxy.h"

namespace {

const QString kSecao = QStringLiteral("ZELPO_ONLINE");  // the settings of the platform service
constexpr int kTempoLimitePadraoSegundos = 60;
constexpr qint64 kMegabyte = 1024LL * 1024;
constexpr int kTamanhoMaximoPadraoMb = 256;
// The whole request's deadline, by default: this many inactivity limits, never under kPrazoMinimoMs.
constexpr int kPrazoVezesTempoLimite = 10;
constexpr int kPrazoMinimoMs = 5 * 60 * 1000;
// The guard timer backs up Qt's own transfer time-out; it fires a little later so that Qt's, which
// also covers the connection phase, normally reports first.
constexpr int kFolgaGuardaMs = 1000;
// How often a request in flight looks at its cancellation token.
constexpr int kIntervaloCancelamentoMs = 50;
// Room set aside for a body from its Content-Length, at most this much: the header is the peer's word,
// and a larger body still arrives, growing as it comes.
constexpr qint64 kReservaMaxima = 64LL * 1024 * 1024;
// What Qt may hold of an answer that has not been taken yet. Unbounded, its network thread reads all a
// server sends, faster than it is taken and checked against the cap: a flood would fill the memory first.
constexpr qint64 kBufferLeitura = 256 * 1024;

// Where the last whole UTF-8 character of aBytes ends: a trailing lead byte still short of its
// continuation bytes waits for the next piece.
qsizetype ToFimCaracteresInteiros(const QByteArray& aBytes) {
  const qsizetype n = aBytes.size();
  for (qsizetype p = n - 1; p >= 0 && p >= n - 4; --p) {
    const auto b = static_cast<unsigned char>(aBytes.at(p));
    if ((b & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const qsizetype precisa = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    return n - p < precisa ? p : n;
  }
  return n;
}

// An answer's body, taken as it arrives. A body whose length was announced (and found within the cap) is
// decoded as it arrives too, while the rest is still on its way, instead of in one pass over tens of
// megabytes at the end; one without (chunked, or up to the connection's close) is decoded at the end, so a
// flood holds only its bytes until the cap ends it, not their text twice as large. Each piece is decoded
// up to its last whole character, so the text is the one QString::fromUtf8 gives for the whole body.
class TCorpoRecebido {
 public:
  // Only the bytes are kept: nothing is decoded.
  explicit TCorpoRecebido(bool aSomenteBytes) : FSomenteBytes(aSomenteBytes) {}

  // Takes what the reply holds now.
  void Receber(QNetworkReply& aResposta) {
    const qint64 disponivel = aResposta.bytesAvailable();
    if (disponivel <= 0) return;
    if (FBytes.isEmpty()) {
      const qint64 anunciado = aResposta.header(QNetworkRequest::ContentLengthHeader).toLongLong();
      const qsizetype reserva = static_cast<qsizetype>(qBound<qint64>(0, anunciado, kReservaMaxima));
      FBytes.reserve(reserva);
      FAoChegar = !FSomenteBytes && anunciado > 0;
      if (FAoChegar) FTexto.reserve(reserva);
    }
    const qsizetype antes = FBytes.size();
    FBytes.resize(antes + static_cast<qsizetype>(disponivel));
    const qint64 lidos = aResposta.read(FBytes.data() + antes, disponivel);
    FBytes.truncate(antes + static_cast<qsizetype>(qMax<qint64>(lidos, 0)));
    if (!FAoChegar) return;
    const qsizetype ate = ToFimCaracteresInteiros(FBytes);
    DoDecodificar(QByteArrayView(FBytes).sliced(FDecodificado, ate - FDecodificado));
    FDecodificado = ate;
  }
  const QByteArray& Bytes() const { return FBytes; }
  // The whole text, an unfinished character at the very end included; called once, at the end.
  QString ToTextoFinal() {
    if (FSomenteBytes) return QString();
    DoDecodificar(QByteArrayView(FBytes).sliced(FDecodificado));
    FDecodificado = FBytes.size();
    return std::move(FTexto);
  }

 private:
  void DoDecodificar(QByteArrayView aBytes) {
    QStringDecoder& decodificador = FDecodificado == 0 ? FPrimeiroPedaco : FOutrosPedacos;
    const qsizetype antes = FTexto.size();
    FTexto.resize(antes + aBytes.size());  // a byte never decodes to more than one unit
    const QChar* fim = decodificador.appendToBuffer(FTexto.data() + antes, aBytes);
    FTexto.truncate(fim - FTexto.constData());
  }

  const bool FSomenteBytes;
  bool FAoChegar = false;  // decoded piece by piece as it arrives
  QByteArray FBytes;
  QString FTexto;
  qsizetype FDecodificado = 0;  // bytes of FBytes already in FTexto
  // QString::fromUtf8's behaviour piece by piece: a BOM is dropped at the start of the body only.
  QStringDecoder FPrimeiroPedaco{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
  QStringDecoder FOutrosPedacos{QStringDecoder::Utf8,
                                QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom};
};

// A request body read once, front to back: pieces of memory and open files, in order.
class TCorpoUnico : public QIODevice {
 public:
  explicit TCorpoUnico(QObject* aPai) : QIODevice(aPai) {}
  void Adicionar(const QByteArray& aBytes) {
    FPartes.push_back({aBytes, nullptr});
    FTamanho += aBytes.size();
  }
  void Adicionar(QFile* aArquivo) {
    FPartes.push_back({{}, aArquivo});
    FTamanho += aArquivo->size();
  }
  qint64 Tamanho() const { return FTamanho; }

  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override { return FTamanho - FLidos + QIODevice::bytesAvailable(); }
  bool atEnd() const override { return bytesAvailable() == 0; }
  // Refused quietly: Qt asks before sending a request again, and the refusal is the point.
  bool reset() override { return false; }
  bool seek(qint64) override { return false; }

 protected:
  qint64 readData(char* aDestino, qint64 aMaximo) override {
    qint64 total = 0;
    while (total < aMaximo && FParte < FPartes.size()) {
      Parte& p = FPartes[FParte];
      qint64 n = 0;
      if (p.Arquivo) {
        n = p.Arquivo->read(aDestino + total, aMaximo - total);
        if (n < 0) return -1;
      } else {
        n = qMin<qint64>(aMaximo - total, p.Bytes.size() - FPosicao);
        memcpy(aDestino + total, p.Bytes.constData() + FPosicao, static_cast<size_t>(n));
        FPosicao += n;
      }
      total += n;
      FLidos += n;
      if (n == 0 || (!p.Arquivo && FPosicao >= p.Bytes.size())) {
        ++FParte;
        FPosicao = 0;
      }
    }
    return total == 0 && FParte >= FPartes.size() ? -1 : total;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  struct Parte {
    QByteArray Bytes;
    QFile* Arquivo;
  };
  std::vector<Parte> FPartes;
  size_t FParte = 0;
  qint64 FPosicao = 0;
  qint64 FTamanho = 0;
  qint64 FLidos = 0;
};

// The bounds of an answer besides inactivity: its size and the whole request's deadline. Either one
// aborts the reply at once; the caller then asks which one did, before reading the abort as a time-out.
class TLimitesResposta {
 public:
  enum class TExcesso { Nenhum, Tamanho, Prazo };

  TLimitesResposta(QNetworkReply& aResposta, qint64 aTamanhoMaximo, int aPrazo)
      : FResposta(aResposta), FTamanhoMaximo(aTamanhoMaximo), FPrazoMs(aPrazo) {}

  // Starts the deadline and watches the announced length; aContexto is the wait's event loop.
  void DoVigiar(QObject* aContexto) {
    FPrazo.setSingleShot(true);
    FPrazo.setInterval(FPrazoMs);
    QObject::connect(&FPrazo, &QTimer::timeout, aContexto, [this] { DoExceder(TExcesso::Prazo); });
    QObject::connect(&FResposta, &QNetworkReply::metaDataChanged, aContexto, [this] {
      bool ok = false;
      const qint64 anunciado = FResposta.rawHeader("Content-Length").trimmed().toLongLong(&ok);
      if (ok && anunciado > FTamanhoMaximo) DoExceder(TExcesso::Tamanho);
    });
    FPrazo.start();
  }
  // After each piece taken from the reply: aRecebidos bytes so far.
  void DoVerificarRecebido(qint64 aRecebidos) {
    if (aRecebidos > FTamanhoMaximo) DoExceder(TExcesso::Tamanho);
  }
  void DoParar() { FPrazo.stop(); }

  TExcesso Excesso() const { return FExcesso; }
  QString ToMensagem(const QUrl& aUrl) const {
    const QString url = aUrl.toString(QUrl::RemoveUserInfo);
    if (FExcesso == TExcesso::Tamanho)
      return QStringLiteral(
                 "Resposta de %1 maior que o limite de %2 (TAMANHO_MAXIMO_RESPOSTA da seção [ZELPO_ONLINE] "
                 "do Config.ini)")
          .arg(url, FTamanhoMaximo % kMegabyte == 0 ? QStringLiteral("%1 MB").arg(FTamanhoMaximo / kMegabyte)
                                                    : QStringLiteral("%1 bytes").arg(FTamanhoMaximo));
    return QStringLiteral(
               "Prazo de %1 segundos esgotado antes do fim da resposta de %2 (PRAZO_REQUISICAO da seção "
               "[ZELPO_ONLINE] do Config.ini)")
        .arg(FPrazoMs % 1000 == 0 ? QString::number(FPrazoMs / 1000) : QString::number(FPrazoMs / 1000.0, 'f', 1), url);
  }

 private:
  void DoExceder(TExcesso aExcesso) {
    if (FExcesso != TExcesso::Nenhum) return;
    FExcesso = aExcesso;
    FResposta.abort();
  }

  QNetworkReply& FResposta;
  qint64 FTamanhoMaximo;
  int FPrazoMs;
  QTimer FPrazo;
  TExcesso FExcesso = TExcesso::Nenhum;
};

bool IsMesmoNome(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString ToTextoSegundos(int aMilissegundos) {
  if (aMilissegundos % 1000 == 0) return QString::number(aMilissegundos / 1000);
  return QString::number(aMilissegundos / 1000.0, 'f', 1);
}

}  // namespace

// Extra CAs for private deployments: the setting names a PEM file (relative paths are taken from the
// working directory, beside Config.ini). The system's CAs stay trusted.
QSslConfiguration THttpCliente::ToConfiguracaoTls() {
  QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
  conf.setPeerVerifyMode(QSslSocket::VerifyPeer);
  const QString ca = TUtilIni::doLeString(kSecao, QStringLiteral("CERTIFICADO_CA"), QString()).trimmed();
  if (!ca.isEmpty()) {
    const QString caminho = QFileInfo(ca).isRelative() ? TUtilCaminhos::Juntar(TUtilCaminhos::PastaConfig(), ca) : ca;
    const QList<QSslCertificate> extras = QSslCertificate::fromPath(caminho, QSsl::Pem);
    if (extras.isEmpty())
      throw EZelpo(QStringLiteral("Nenhum certificado PEM pôde ser lido do arquivo \"%1\" (CERTIFICADO_CA da seção "
                                  "[ZELPO_ONLINE] do Config.ini)")
                       .arg(QDir::toNativeSeparators(caminho)));
    // Setting a CA list switches off Qt's on-demand loading of the system store, so load it here.
    conf.setCaCertificates(QSslConfiguration::systemCaCertificates() + extras);
  }
  return conf;
}

namespace {

bool IsErroTransporte(QNetworkReply::NetworkError aErro) {
  // Below 200: connection, proxy and TLS failures; ProtocolUnknown/ProtocolFailure: an answer that is
  // not HTTP. The 2xx/3xx/4xx families of QNetworkReply are HTTP statuses, which the caller gets as a code.
  return (aErro > QNetworkReply::NoError && aErro < QNetworkReply::ContentAccessDenied) ||
         aErro == QNetworkReply::ContentReSendError || aErro == QNetworkReply::ProtocolUnknownError ||
         aErro == QNetworkReply::ProtocolFailure;
}

QString ToMensagemFalha(QNetworkReply::NetworkError aErro, const QUrl& aUrl, bool aTeveStatus, const QString& aDetalhe,
                        const QStringList& aErrosTls) {
  const QString servidor = aUrl.port() > 0 ? QStringLiteral("%1:%2").arg(aUrl.host()).arg(aUrl.port()) : aUrl.host();
  switch (aErro) {
    case QNetworkReply::ConnectionRefusedError:
      return QStringLiteral("Conexão recusada pelo servidor %1").arg(servidor);
    case QNetworkReply::HostNotFoundError:
      return QStringLiteral("Servidor não encontrado: %1").arg(aUrl.host());
    case QNetworkReply::ContentReSendError:  // closed before answering; see TCorpoUnico
    case QNetworkReply::RemoteHostClosedError:
      if (aTeveStatus)
        return QStringLiteral("Resposta incompleta de %1: conexão encerrada pelo servidor antes do fim da resposta")
            .arg(aUrl.toString(QUrl::RemoveUserInfo));
      return QStringLiteral("Conexão encerrada pelo servidor %1 sem resposta").arg(servidor);
    case QNetworkReply::SslHandshakeFailedError:
      return QStringLiteral("Falha na conexão segura (TLS) com %1: %2")
          .arg(servidor, aErrosTls.isEmpty() ? aDetalhe : aErrosTls.join(QStringLiteral("; ")));
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
      return QStringLiteral("Rede indisponível ao acessar %1: %2").arg(servidor, aDetalhe);
    case QNetworkReply::ProtocolUnknownError:
      return QStringLiteral("Protocolo não suportado: %1").arg(aUrl.scheme());
    case QNetworkReply::ProtocolFailure:
      return QStringLiteral("Resposta inválida do servidor %1: %2").arg(servidor, aDetalhe);
    default:
      return QStringLiteral("Falha na comunicação com %1: %2").arg(servidor, aDetalhe);
  }
}

}  // namespace

QString ToTextoResposta(QByteArrayView aBytes) {
  return QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless).decode(aBytes);
}

QString THttpResposta::ToTexto() const {
  return Texto.isEmpty() && !Bytes.isEmpty() ? ToTextoResposta(Bytes) : Texto;
}

QString THttpResposta::Cabecalho(const QString& aNome) const {
  for (const auto& [nome, valor] : Cabecalhos)
    if (IsMesmoNome(nome, aNome)) return valor;
  return {};
}

std::shared_ptr<iHttp> THttpCliente::New() {
  return std::make_shared<THttpCliente>();
}

std::shared_ptr<iHttp> THttpCliente::Url(const QString& aUrl) {
  FUrl = aUrl;
  return shared_from_this();
}

std::shared_ptr<iHttp> THttpCliente::Cabecalho(const QString& aNome, const QString& aValor) {
  if (!aNome.trimmed().isEmpty() && !aValor.trimmed().isEmpty()) FCabecalhos.emplace_back(aNome.trimmed(), aValor);
  return shared_from_this();
}

std::shared_ptr<iHttp> THttpCliente::Cabecalhos(const THttpCabecalhos& aCabecalhos) {
  for (const auto& [nome, valor] : aCabecalhos) Cabecalho(nome, valor);
  return shared_from_this();
}

std::shared_ptr<iHttp> THttpCliente::CorpoJson(const QString& aJson) {
  FCorpoJson = aJson;
  FTemCorpoJson = !aJson.trimmed().isEmpty();
  return shared_from_this();
}

std::shared_ptr<iHttp> THttpCliente::CorpoArquivo(const QString& aCampo, const QString& aCaminho,
                                                  const QString& aContentType) {
  FCampoArquivo = aCampo;
  FCaminhoArquivo = aCaminho;
  FTipoArquivo = aContentType;
  return shared_from_this();
}

std::shared_ptr<iHttp> THttpCliente::TempoLimite(int aMilissegundos) {
  FTempoLimite = aMilissegundos > 0 ? aMilissegundos : 0;
  return shared_from_this();
}

std::shared_ptr<iHttp> THttpCliente::TamanhoMaximo(qint64 aBytes) {
  FTamanhoMaximo = aBytes > 0 ? aBytes : 0;
  return shared_from_this();
}

std::shared_ptr<iHttp> THttpCliente::Prazo(int aMilissegundos) {
  FPrazo = aMilissegundos > 0 ? aMilissegundos : 0;
  return shared_from_this();
}

std::shared_ptr<iHttp> THttpCliente::Cancelamento(std::shared_ptr<TCancelamento> aCancelamento) {
  FCancelamento = std::move(aCancelamento);
  return shared_from_this();
}

std::shared_ptr<iHttp> THttpCliente::SomenteBytes() {
  FSomenteBytes = true;
  return shared_from_this();
}

THttpResposta THttpCliente::Get() {
  return Executar(QByteArrayLiteral("GET"));
}
THttpResposta THttpCliente::Post() {
  return Executar(QByteArrayLiteral("POST"));
}
THttpResposta THttpCliente::Put() {
  return Executar(QByteArrayLiteral("PUT"));
}

int THttpCliente::ToTempoLimitePadrao() {
  const int segundos = TUtilIni::doLeInteger(kSecao, QStringLiteral("TEMPO_LIMITE"), kTempoLimitePadraoSegundos);
  // A hand-written 0 or negative would mean "wait forever", which is what the limit exists to prevent.
  return (segundos > 0 ? qMin(segundos, 24 * 3600) : kTempoLimitePadraoSegundos) * 1000;
}

qint64 THttpCliente::ToTamanhoMaximoPadrao() {
  const int mb = TUtilIni::doLeInteger(kSecao, QStringLiteral("TAMANHO_MAXIMO_RESPOSTA"), kTamanhoMaximoPadraoMb);
  return qint64(mb > 0 ? mb : kTamanhoMaximoPadraoMb) * kMegabyte;
}

int THttpCliente::ToPrazoPadrao(int aTempoLimite) {
  // Like TEMPO_LIMITE, a hand-written 0 or negative means the default, never "no deadline".
  const int segundos = TUtilIni::doLeInteger(kSecao, QStringLiteral("PRAZO_REQUISICAO"), 0);
  if (segundos > 0) return qMin(segundos, 24 * 3600) * 1000;
  return static_cast<int>(
      qBound<qint64>(qint64(kPrazoMinimoMs), qint64(aTempoLimite) * kPrazoVezesTempoLimite, qint64(INT_MAX)));
}

QByteArray THttpCliente::ToValorCabecalho(const QString& aValor) {
  // A raw CR or LF would end the header line and let the rest of the value pose as a header of its own
  // (and obs-fold continuation lines are obsolete and refused by current servers). The only multi-line
  // value the program sends is the wrapped Base64 device token, whose decoders skip line breaks, so
  // dropping them keeps the token intact on the wire.
  QByteArray bruto = aValor.toUtf8();
  QByteArray valor;
  valor.reserve(bruto.size());
  for (char c : bruto) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 && u != '\t') continue;
    if (u == 0x7F) continue;
    valor.append(c);
  }
  return valor;
}

THttpResposta THttpCliente::Executar(const QByteArray& aMetodo) {
  if (!QCoreApplication::instance())
    throw EZelpo(QStringLiteral("Cliente HTTP usado sem uma QCoreApplication no processo"));

  const QUrl url(FUrl.trimmed(), QUrl::StrictMode);
  const QString esquema = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() || (esquema != QLatin1String("http") && esquema != QLatin1String("https")))
    throw EZelpo(QStringLiteral("Endereço inválido para requisição HTTP: \"%1\"").arg(FUrl));

  if (FCancelamento) FCancelamento->DoVerificar();
  const int limite = FTempoLimite > 0 ? FTempoLimite : ToTempoLimitePadrao();

  QNetworkRequest requisicao(url);
  requisicao.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  requisicao.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
  requisicao.setTransferTimeout(limite);
  if (esquema == QLatin1String("https")) requisicao.setSslConfiguration(ToConfiguracaoTls());

  bool temContentType = false;
  for (const auto& [nome, valor] : FCabecalhos) {
    requisicao.setRawHeader(nome.toLatin1(), ToValorCabecalho(valor));
    temContentType = temContentType || IsMesmoNome(nome, QStringLiteral("Content-Type"));
  }

  // Objects below are parented to the manager, which lives on this thread and dies with this call.
  QNetworkAccessManager gerenciador;
  const QNetworkProxy proxy = TUtilProxy::ToProxy(url);
  gerenciador.setProxy(proxy);
  auto* corpo = new TCorpoUnico(&gerenciador);
  if (!FCaminhoArquivo.isEmpty()) {
    auto* arquivo = new QFile(FCaminhoArquivo, &gerenciador);
    if (!arquivo->open(QIODevice::ReadOnly))
      throw EZelpo(QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2")
                       .arg(QDir::toNativeSeparators(FCaminhoArquivo), arquivo->errorString()));
    const QByteArray fronteira = "MonitorZELPO-" + QUuid::createUuid().toByteArray(QUuid::Id128);
    QByteArray inicio = "--" + fronteira + "\r\nContent-Disposition: form-data; name=\"" + FCampoArquivo.toUtf8() +
                        "\"; filename=\"" + QFileInfo(FCaminhoArquivo).fileName().toUtf8() + "\"\r\n";
    if (!FTipoArquivo.trimmed().isEmpty()) inicio += "Content-Type: " + ToValorCabecalho(FTipoArquivo) + "\r\n";
    corpo->Adicionar(inicio + "\r\n");
    corpo->Adicionar(arquivo);
    corpo->Adicionar("\r\n--" + fronteira + "--\r\n");
    requisicao.setRawHeader("Content-Type", "multipart/form-data; boundary=" + fronteira);
  } else if (FTemCorpoJson) {
    corpo->Adicionar(FCorpoJson.toUtf8());
    if (!temContentType) requisicao.setRawHeader("Content-Type", "application/json");
  }
  // Every request, GET included, carries its body as a device that cannot be rewound: when a
  // connection closes before any byte of the answer, Qt would otherwise send the request again on a
  // new one, and a platform that had already acted on it would see it twice. Unable to rewind, Qt
  // gives up with ContentReSendError instead, which is reported as a dropped connection.
  corpo->open(QIODevice::ReadOnly);
  requisicao.setHeader(QNetworkRequest::ContentLengthHeader, corpo->Tamanho());
  requisicao.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
  QNetworkReply* resposta = gerenciador.sendCustomRequest(requisicao, aMetodo, corpo);
  // The bound must reach the network thread before the connection is made. Qt passes one set now to a
  // request without a body device only, and every request here has one; so it is set again by a call
  // queued behind the request's own start, which then reaches the network thread before the connection.
  resposta->setReadBufferSize(kBufferLeitura);
  QMetaObject::invokeMethod(
      resposta, [resposta] { resposta->setReadBufferSize(kBufferLeitura); }, Qt::QueuedConnection);

  QEventLoop espera;
  QTimer guarda;
  guarda.setSingleShot(true);
  guarda.setInterval(static_cast<int>(qMin<qint64>(qint64(limite) + kFolgaGuardaMs, INT_MAX)));
  bool expirou = false;
  QStringList errosTls;
  QObject::connect(&guarda, &QTimer::timeout, &espera, [&] {
    expirou = true;
    resposta->abort();
  });
  const auto reiniciar = [&](qint64 aBytes, qint64) {
    if (aBytes > 0) guarda.start();
  };
  QObject::connect(resposta, &QNetworkReply::downloadProgress, &espera, reiniciar);
  QObject::connect(resposta, &QNetworkReply::uploadProgress, &espera, reiniciar);
  QObject::connect(resposta, &QNetworkReply::sslErrors, &espera, [&](const QList<QSslError>& aErros) {
    for (const auto& e : aErros) errosTls << e.errorString();
  });
  // The token is an atomic flag set from another thread; looking at it a few times a second keeps the
  // token free of any tie to this thread's event loop.
  QTimer vigia;
  bool cancelado = false;
  if (FCancelamento) {
    vigia.setInterval(kIntervaloCancelamentoMs);
    QObject::connect(&vigia, &QTimer::timeout, &espera, [&] {
      if (!FCancelamento->IsCancelado()) return;
      cancelado = true;
      resposta->abort();
    });
    vigia.start();
  }
  TLimitesResposta limites(*resposta, FTamanhoMaximo > 0 ? FTamanhoMaximo : ToTamanhoMaximoPadrao(),
                           FPrazo > 0 ? FPrazo : ToPrazoPadrao(limite));
  limites.DoVigiar(&espera);
  TCorpoRecebido corpoRecebido(FSomenteBytes);
  // The size is checked before a piece is taken: a body past the cap never stands whole in memory.
  const auto receber = [&] {
    limites.DoVerificarRecebido(corpoRecebido.Bytes().size() + qMax<qint64>(resposta->bytesAvailable(), 0));
    if (limites.Excesso() == TLimitesResposta::TExcesso::Nenhum) corpoRecebido.Receber(*resposta);
  };
  QObject::connect(resposta, &QNetworkReply::readyRead, &espera, receber);
  QObject::connect(resposta, &QNetworkReply::finished, &espera, &QEventLoop::quit);
  guarda.start();
  // The window must not take clicks while it waits on its own request.
  if (!resposta->isFinished()) espera.exec(QEventLoop::ExcludeUserInputEvents);
  guarda.stop();
  vigia.stop();
  limites.DoParar();

  if (cancelado) throw ECancelado();
  if (limites.Excesso() != TLimitesResposta::TExcesso::Nenhum) throw EZelpo(limites.ToMensagem(url));
  const QNetworkReply::NetworkError erro = resposta->error();
  if (expirou || erro == QNetworkReply::OperationCanceledError || erro == QNetworkReply::TimeoutError)
    throw EZelpo(QStringLiteral("Tempo limite de %1 segundos esgotado sem resposta de %2")
                     .arg(ToTextoSegundos(limite), url.toString(QUrl::RemoveUserInfo)));
  const bool teveStatus = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
  if (IsErroTransporte(erro)) {
    QString mensagem = ToMensagemFalha(erro, url, teveStatus, resposta->errorString(), errosTls);
    if (proxy.type() == QNetworkProxy::HttpProxy) {
      // The proxy asked why, on a short leash: this is diagnosis, not another attempt.
      const QString doProxy = TUtilProxy::ToDiagnostico(
          proxy, url.host(), static_cast<quint16>(url.port(esquema == "https" ? 443 : 80)), qMin(limite, 10000));
      mensagem = doProxy.isEmpty() ? mensagem + QStringLiteral(" (pelo proxy %1)").arg(TUtilProxy::ToDescricao(proxy))
                                   : doProxy;
    }
    throw EZelpo(mensagem);
  }

  THttpResposta r;
  r.StatusCode = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (r.StatusCode <= 0)
    throw EZelpo(QStringLiteral("Resposta sem código de status de %1: %2")
                     .arg(url.toString(QUrl::RemoveUserInfo), resposta->errorString()));
  receber();
  if (limites.Excesso() != TLimitesResposta::TExcesso::Nenhum) throw EZelpo(limites.ToMensagem(url));
  r.Bytes = corpoRecebido.Bytes();
  for (const auto& [nome, valor] : resposta->rawHeaderPairs())
    r.Cabecalhos.emplace_back(QString::fromLatin1(nome), QString::fromUtf8(valor));

  // A connection closed early normally surfaces as RemoteHostClosedError above; this catches an answer
  // cut short that Qt still delivered as complete. With a Content-Encoding, Content-Length counts the
  // compressed bytes, so the check only applies to plain bodies.
  bool okTamanho = false;
  const qint64 esperado = r.Cabecalho(QStringLiteral("Content-Length")).toLongLong(&okTamanho);
  if (okTamanho && r.Cabecalho(QStringLiteral("Content-Encoding")).isEmpty() && r.Bytes.size() != esperado)
    throw EZelpo(QStringLiteral("Resposta incompleta de %1: recebidos %2 de %3 bytes")
                     .arg(url.toString(QUrl::RemoveUserInfo))
                     .arg(r.Bytes.size())
                     .arg(esperado));

  r.Texto = corpoRecebido.ToTextoFinal();
  return r;
}

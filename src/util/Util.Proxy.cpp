#include "Util.Proxy.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QNetworkProxyFactory>
#include <QNetworkProxyQuery>
#include <QTcpSocket>

#include "Util.Constantes.h"
#include "Util.Criptografia.h"
#include "Util.Excecao.h"
#include "Util.Ini.h"

const QString TUtilProxy::Direto = QStringLiteral("DIRETO");

namespace {

// A variable in lower case, else in upper case (both spellings are in use).
QByteArray ToVariavel(const std::function<QByteArray(const char*)>& aAmbiente, const char* aMinusculo,
                      const char* aMaiusculo) {
  const QByteArray valor = aAmbiente(aMinusculo).trimmed();
  return valor.isEmpty() ? aAmbiente(aMaiusculo).trimmed() : valor;
}

// One no_proxy entry against a host and port: "*", a name or address, a domain suffix (".loja.local" or
// "loja.local" covers "pdv.loja.local"), optionally with ":porta".
bool IsCoberto(QString aEntrada, const QString& aHost, int aPorta) {
  aEntrada = aEntrada.trimmed().toLower();
  if (aEntrada.isEmpty()) return false;
  if (aEntrada == QLatin1String("*")) return true;
  // An IPv6 address without brackets has colons of its own; only "[...]:porta" or "nome:porta" carry a port.
  const qsizetype fimColchete = aEntrada.startsWith(QLatin1Char('[')) ? aEntrada.indexOf(QLatin1Char(']')) : -1;
  const qsizetype doisPontos = fimColchete > 0 ? (aEntrada.size() > fimColchete + 1 ? fimColchete + 1 : -1)
                               : aEntrada.count(QLatin1Char(':')) == 1 ? aEntrada.indexOf(QLatin1Char(':'))
                                                                       : -1;
  if (doisPontos > 0) {
    if (aEntrada.at(doisPontos) != QLatin1Char(':')) return false;
    bool ok = false;
    const int porta = aEntrada.mid(doisPontos + 1).toInt(&ok);
    if (ok && porta != aPorta) return false;
    if (ok) aEntrada.truncate(doisPontos);
  }
  if (aEntrada.startsWith(QLatin1Char('[')) && aEntrada.endsWith(QLatin1Char(']')))
    aEntrada = aEntrada.mid(1).chopped(1);
  if (aEntrada.startsWith(QLatin1Char('.'))) aEntrada.remove(0, 1);
  const QHostAddress entrada(aEntrada), host(aHost);
  if (!entrada.isNull() || !host.isNull()) return !entrada.isNull() && entrada.isEqual(host);
  return aHost == aEntrada || aHost.endsWith(QLatin1Char('.') + aEntrada);
}

std::optional<QNetworkProxy> ToProxyDeUrl(const QByteArray& aValor) {
  // "host:porta" without a scheme is what many set; an http:// address is what the variable means.
  const QString texto = QString::fromLocal8Bit(aValor);
  QUrl url(texto.contains(QLatin1String("://")) ? texto : QStringLiteral("http://") + texto);
  if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
  QNetworkProxy proxy(QNetworkProxy::HttpProxy, url.host(), static_cast<quint16>(url.port(8080)));
  if (!url.userName().isEmpty()) proxy.setUser(url.userName());
  if (!url.password().isEmpty()) proxy.setPassword(url.password());
  return proxy;
}

}  // namespace

std::pair<QString, quint16> TUtilProxy::ToHostPorta(const QString& aValor) {
  const QString valor = aValor.trimmed();
  const QUrl url(QStringLiteral("http://") + valor, QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty() || url.port() <= 0 || !url.path().isEmpty() || !url.userInfo().isEmpty())
    throw EZelpo(QStringLiteral("PROXY inválido \"%1\": use host:porta, DIRETO ou deixe vazio para o proxy do sistema")
                     .arg(aValor));
  return {url.host(), static_cast<quint16>(url.port())};
}

std::optional<QNetworkProxy> TUtilProxy::ToProxyAmbiente(const QUrl& aUrl,
                                                         const std::function<QByteArray(const char*)>& aAmbiente) {
  const bool https = aUrl.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
  QByteArray valor = https ? ToVariavel(aAmbiente, "https_proxy", "HTTPS_PROXY") : QByteArray();
  if (valor.isEmpty()) valor = ToVariavel(aAmbiente, "http_proxy", "HTTP_PROXY");
  if (valor.isEmpty()) return std::nullopt;
  const int porta = aUrl.port(https ? 443 : 80);
  const QString host = aUrl.host().toLower();
  for (const QString& entrada : QString::fromLocal8Bit(ToVariavel(aAmbiente, "no_proxy", "NO_PROXY")).split(','))
    if (IsCoberto(entrada, host, porta)) return QNetworkProxy(QNetworkProxy::NoProxy);
  return ToProxyDeUrl(valor);
}

QNetworkProxy TUtilProxy::ToProxy(const QUrl& aUrl) {
  const QString& secao = Constantes::SECAO_ZELPO_ONLINE;
  const QString configurado = TUtilIni::doLeString(secao, Constantes::CHAVE_PROXY, QString()).trimmed();
  if (configurado.compare(Direto, Qt::CaseInsensitive) == 0) return QNetworkProxy(QNetworkProxy::NoProxy);
  if (!configurado.isEmpty()) {
    const auto [host, porta] = ToHostPorta(configurado);
    QNetworkProxy proxy(QNetworkProxy::HttpProxy, host, porta);
    const QString usuario = TUtilIni::doLeString(secao, Constantes::CHAVE_PROXY_USUARIO, QString());
    if (!usuario.isEmpty()) {
      proxy.setUser(usuario);
      proxy.setPassword(
          TUtilCriptografia::doDescriptografar(TUtilIni::doLeString(secao, Constantes::CHAVE_PROXY_SENHA, QString())));
    }
    return proxy;
  }
  if (auto ambiente = ToProxyAmbiente(aUrl, [](const char* aNome) { return qgetenv(aNome); })) return *ambiente;
  const QList<QNetworkProxy> sistema = QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(aUrl));
  return sistema.isEmpty() ? QNetworkProxy(QNetworkProxy::NoProxy) : sistema.first();
}

QString TUtilProxy::ToDescricao(const QNetworkProxy& aProxy) {
  return QStringLiteral("%1:%2").arg(aProxy.hostName()).arg(aProxy.port());
}

namespace {

// What the probe reads of a proxy's answer: a status line of at most a few KB, and the head (where a
// 407's challenges are) up to a bound; a proxy that sends more, or never ends its line, is judged by what
// came within the bounds. The socket's own buffer is bounded too, or Qt would take in all it is sent.
constexpr qsizetype kMaiorLinhaStatus = 4 * 1024;
constexpr qsizetype kMaiorCabeca = 16 * 1024;
// The most of the proxy's reason phrase that reaches a message.
constexpr qsizetype kMaiorMotivo = 200;

struct TRespostaProxy {
  bool Conectou = false;
  QAbstractSocket::SocketError Erro = QAbstractSocket::UnknownSocketError;
  QString ErroTexto;
  bool Respondeu = false;  // some bytes came back
  int Status = 0;          // 0 when no status line came within its bound
  QString Motivo;          // the reason phrase, as a message may show it
  bool PedeBasic = false;  // a Proxy-Authenticate challenge for Basic
};

// The proxy's words as they may reach a message, a log or a terminal: without control characters (an
// escape sequence would act on the terminal that shows it, a line break would forge a log line) and short.
QString ToTextoDoProxy(QByteArrayView aBytes) {
  QString texto = QString::fromUtf8(aBytes);
  texto.removeIf([](QChar c) {
    const QChar::Category categoria = c.category();
    return categoria == QChar::Other_Control || categoria == QChar::Other_Format;
  });
  texto = texto.simplified();
  if (texto.size() > kMaiorMotivo) texto = texto.left(kMaiorMotivo) + QStringLiteral("...");
  return texto;
}

// Whether a Proxy-Authenticate value offers Basic among its challenges ("Negotiate, Basic realm=...").
bool IsDesafioBasic(QByteArrayView aValor) {
  for (const QByteArray& parte : aValor.toByteArray().split(',')) {
    const QByteArray desafio = parte.trimmed().toLower();
    if (desafio == "basic" || desafio.startsWith("basic ")) return true;
  }
  return false;
}

// One CONNECT on a connection of its own, with aCredenciais (a header line, or nothing), within aPrazo.
TRespostaProxy ToPerguntarProxy(const QNetworkProxy& aProxy, const QByteArray& aAlvo, const QByteArray& aCredenciais,
                                const QDeadlineTimer& aPrazo) {
  const auto restante = [&] { return static_cast<int>(qMax<qint64>(aPrazo.remainingTime(), 1)); };
  TRespostaProxy r;
  QTcpSocket socket;
  socket.setProxy(QNetworkProxy::NoProxy);
  socket.setReadBufferSize(kMaiorCabeca);
  socket.connectToHost(aProxy.hostName(), aProxy.port());
  if (!socket.waitForConnected(restante())) {
    r.Erro = socket.error();
    r.ErroTexto = socket.errorString();
    return r;
  }
  r.Conectou = true;
  socket.write("CONNECT " + aAlvo + " HTTP/1.1\r\nHost: " + aAlvo + "\r\n" + aCredenciais + "\r\n");
  QByteArray cabeca;
  for (;;) {
    const qsizetype fimLinha = cabeca.indexOf('\n');
    if (fimLinha < 0 ? cabeca.size() >= kMaiorLinhaStatus
                     : cabeca.contains("\r\n\r\n") || cabeca.contains("\n\n") || cabeca.size() >= kMaiorCabeca)
      break;
    if (socket.state() != QAbstractSocket::ConnectedState || aPrazo.hasExpired()) break;
    if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(restante())) break;
    cabeca += socket.read(qMin<qint64>(socket.bytesAvailable(), kMaiorCabeca - cabeca.size()));
  }
  socket.abort();
  r.Respondeu = !cabeca.isEmpty();
  const qsizetype fimLinha = cabeca.indexOf('\n');
  if (fimLinha < 0 || fimLinha > kMaiorLinhaStatus) return r;
  const QList<QByteArray> linhas = cabeca.split('\n');
  // "HTTP/1.1 407 Proxy Authentication Required"
  const QByteArray linhaStatus = linhas.first().trimmed();
  const qsizetype espaco = linhaStatus.indexOf(' ');
  if (!linhaStatus.startsWith("HTTP/") || espaco < 0) return r;
  const QByteArray resto = linhaStatus.mid(espaco + 1);
  bool ok = false;
  const int status = resto.left(3).toInt(&ok);
  if (!ok || status < 100 || (resto.size() > 3 && resto.at(3) != ' ')) return r;
  r.Status = status;
  r.Motivo = ToTextoDoProxy(resto);
  for (qsizetype i = 1; i < linhas.size(); ++i) {
    const QByteArray linha = linhas.at(i).trimmed();
    if (linha.isEmpty()) break;
    const qsizetype doisPontos = linha.indexOf(':');
    if (doisPontos > 0 && linha.left(doisPontos).trimmed().toLower() == "proxy-authenticate" &&
        IsDesafioBasic(linha.mid(doisPontos + 1)))
      r.PedeBasic = true;
  }
  return r;
}

}  // namespace

QString TUtilProxy::ToDiagnostico(const QNetworkProxy& aProxy, const QString& aHost, quint16 aPorta,
                                  int aTempoLimiteMs) {
  const QString proxy = ToDescricao(aProxy);
  const QDeadlineTimer prazo(qMax(1, aTempoLimiteMs));
  const QByteArray alvo = QStringLiteral("%1:%2").arg(aHost).arg(aPorta).toUtf8();
  TRespostaProxy r = ToPerguntarProxy(aProxy, alvo, {}, prazo);
  // The password goes out only to a proxy that asked for it in the one scheme that sends it as it is; one
  // that offered only another scheme (Digest, NTLM, Negotiate) never gets it in the clear.
  if (r.Status == 407 && r.PedeBasic && !aProxy.user().isEmpty() && !prazo.hasExpired())
    r = ToPerguntarProxy(
        aProxy, alvo,
        "Proxy-Authorization: Basic " + (aProxy.user() + ':' + aProxy.password()).toUtf8().toBase64() + "\r\n", prazo);
  if (!r.Conectou) {
    switch (r.Erro) {
      case QAbstractSocket::ConnectionRefusedError:
        return QStringLiteral("Conexão recusada pelo proxy %1").arg(proxy);
      case QAbstractSocket::HostNotFoundError:
        return QStringLiteral("Proxy não encontrado: %1").arg(proxy);
      case QAbstractSocket::SocketTimeoutError:
        return QStringLiteral("Tempo esgotado ao conectar ao proxy %1").arg(proxy);
      default:
        return QStringLiteral("Não foi possível conectar ao proxy %1: %2").arg(proxy, r.ErroTexto);
    }
  }
  if (r.Status >= 200 && r.Status < 300) return {};
  // 407 asks for credentials; some proxies answer wrong ones with 401.
  if (r.Status == 407 || r.Status == 401)
    return QStringLiteral("O proxy %1 recusou a autenticação (%2): confira PROXY_USUARIO e PROXY_SENHA")
        .arg(proxy)
        .arg(r.Status);
  if (r.Status > 0)
    return QStringLiteral("O proxy %1 recusou a conexão com %2 (%3)").arg(proxy, QString::fromUtf8(alvo), r.Motivo);
  if (r.Respondeu)
    return QStringLiteral("O proxy %1 deu uma resposta que não é HTTP ao pedido de conexão com %2")
        .arg(proxy, QString::fromUtf8(alvo));
  return QStringLiteral("O proxy %1 não respondeu ao pedido de conexão com %2").arg(proxy, QString::fromUtf8(alvo));
}

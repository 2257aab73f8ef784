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
  const int doisPontos = aEntrada.lastIndexOf(QLatin1Char(':'));
  // An IPv6 address without brackets has colons of its own; only "[...]:porta" or "nome:porta" carry a port.
  if (doisPontos > 0 && aEntrada.count(QLatin1Char(':')) == 1) {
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

QString TUtilProxy::ToDiagnostico(const QNetworkProxy& aProxy, const QString& aHost, quint16 aPorta,
                                  int aTempoLimiteMs) {
  const QString proxy = ToDescricao(aProxy);
  const QDeadlineTimer prazo(qMax(1, aTempoLimiteMs));
  const auto restante = [&] { return static_cast<int>(qMax<qint64>(prazo.remainingTime(), 1)); };
  QTcpSocket socket;
  socket.setProxy(QNetworkProxy::NoProxy);
  socket.connectToHost(aProxy.hostName(), aProxy.port());
  if (!socket.waitForConnected(restante())) {
    switch (socket.error()) {
      case QAbstractSocket::ConnectionRefusedError:
        return QStringLiteral("Conexão recusada pelo proxy %1").arg(proxy);
      case QAbstractSocket::HostNotFoundError:
        return QStringLiteral("Proxy não encontrado: %1").arg(proxy);
      case QAbstractSocket::SocketTimeoutError:
        return QStringLiteral("Tempo esgotado ao conectar ao proxy %1").arg(proxy);
      default:
        return QStringLiteral("Não foi possível conectar ao proxy %1: %2").arg(proxy, socket.errorString());
    }
  }
  const QByteArray alvo = QStringLiteral("%1:%2").arg(aHost).arg(aPorta).toUtf8();
  QByteArray pedido = "CONNECT " + alvo + " HTTP/1.1\r\nHost: " + alvo + "\r\n";
  if (!aProxy.user().isEmpty())
    pedido += "Proxy-Authorization: Basic " + (aProxy.user() + ':' + aProxy.password()).toUtf8().toBase64() + "\r\n";
  socket.write(pedido + "\r\n");
  QByteArray linha;
  while (!linha.contains('\n') && socket.state() == QAbstractSocket::ConnectedState && !prazo.hasExpired()) {
    if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(restante())) break;
    linha += socket.read(qMax<qint64>(socket.bytesAvailable(), 1));
  }
  socket.abort();
  // "HTTP/1.1 407 Proxy Authentication Required"
  const QList<QByteArray> partes = linha.left(linha.indexOf('\n')).trimmed().split(' ');
  const int status = partes.size() >= 2 ? partes.at(1).toInt() : 0;
  if (status >= 200 && status < 300) return {};
  // 407 asks for credentials; some proxies answer wrong ones with 401.
  if (status == 407 || status == 401)
    return QStringLiteral("O proxy %1 recusou a autenticação (%2): confira PROXY_USUARIO e PROXY_SENHA")
        .arg(proxy)
        .arg(status);
  if (status > 0)
    return QStringLiteral("O proxy %1 recusou a conexão com %2 (%3)")
        .arg(proxy, QString::fromUtf8(alvo), QString::fromUtf8(partes.mid(1).join(' ')));
  return QStringLiteral("O proxy %1 não respondeu ao pedido de conexão com %2").arg(proxy, QString::fromUtf8(alvo));
}

#pragma once
// TUtilProxy: which proxy the program's requests go through. Every request (the platform, the update
// download, the internet check) asks here, so a store behind a franchise network or a firewall box
// reaches the platform the same way for all of them.
//
// ZELPO_ONLINE/PROXY decides: empty, the system's proxy (the environment's https_proxy/http_proxy and
// no_proxy in either case; without them Qt's system proxy factory, which on Windows reads the system
// settings); "DIRETO", none at all, the environment ignored; "host:porta", that HTTP proxy, with
// PROXY_USUARIO and PROXY_SENHA (stored encrypted like HASH) when it asks for authentication. HTTPS goes
// through CONNECT, so the platform's certificate is still verified end to end.
#include <QByteArray>
#include <QNetworkProxy>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class TUtilProxy {
 public:
  static const QString Direto;  // "DIRETO"

  // The proxy for a request to aUrl (NoProxy when it goes direct). Raises EZelpo when PROXY is not
  // "host:porta" or the stored password does not decrypt.
  static QNetworkProxy ToProxy(const QUrl& aUrl);
  // The environment's proxy for aUrl: no value when the environment names none; NoProxy when no_proxy
  // covers the host. aAmbiente reads one variable (empty when unset).
  static std::optional<QNetworkProxy> ToProxyAmbiente(const QUrl& aUrl,
                                                      const std::function<QByteArray(const char*)>& aAmbiente);
  // "host:porta" of a proxy, for messages.
  static QString ToDescricao(const QNetworkProxy& aProxy);
  // Why a connection through aProxy to aHost:aPorta failed, asked of the proxy itself: a CONNECT of our
  // own whose answer names the refusal (407, 403, ...), or the proxy that cannot be reached. The proxy's
  // user and password go out as Basic credentials only in a second CONNECT, after the proxy asked for Basic.
  // Empty when the proxy lets the CONNECT through: the failure lies beyond it. Qt's own errors for a
  // refused CONNECT are too vague to tell a person which setting to fix. Bounded by aTempoLimiteMs and by
  // a few KB read of the answer, whose words reach the message without control characters; never raises.
  static QString ToDiagnostico(const QNetworkProxy& aProxy, const QString& aHost, quint16 aPorta, int aTempoLimiteMs);
  // "host:porta" as the PROXY setting takes it; raises EZelpo naming the setting otherwise.
  static std::pair<QString, quint16> ToHostPorta(const QString& aValor);
};

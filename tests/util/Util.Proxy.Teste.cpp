// Which proxy the environment names for an address: https_proxy/http_proxy and no_proxy, in either case.
#include <gtest/gtest.h>

#include <QMap>

#include "Util.Proxy.h"

// Each case supplies its own variables, so the result does not depend on the machine's real proxy
// settings.
TEST(UtilProxy, ProxyDoAmbiente) {
  struct Caso {
    const char* Nome;
    QMap<QByteArray, QByteArray> Ambiente;
    QString Url;
    QString Esperado;  // "host:porta", "direto" (NoProxy) or "" (the environment names none)
  };
  const std::vector<Caso> casos = {
      {"nada no ambiente", {}, "https://plataforma.exemplo/api", ""},
      {"https_proxy", {{"https_proxy", "http://proxy.loja:3128"}}, "https://plataforma.exemplo/api", "proxy.loja:3128"},
      {"HTTPS_PROXY", {{"HTTPS_PROXY", "proxy.loja:8081"}}, "https://plataforma.exemplo/api", "proxy.loja:8081"},
      {"minúsculas primeiro",
       {{"https_proxy", "a:1"}, {"HTTPS_PROXY", "b:2"}},
       "https://plataforma.exemplo/api",
       "a:1"},
      {"http_proxy na falta de https_proxy", {{"HTTP_PROXY", "c:3"}}, "https://plataforma.exemplo/api", "c:3"},
      {"http usa só http_proxy", {{"https_proxy", "a:1"}}, "http://plataforma.exemplo/", ""},
      {"no_proxy endereço", {{"https_proxy", "a:1"}, {"no_proxy", "127.0.0.1"}}, "https://127.0.0.1:8443/", "direto"},
      {"NO_PROXY domínio", {{"https_proxy", "a:1"}, {"NO_PROXY", "exemplo"}}, "https://plataforma.exemplo/", "direto"},
      {"no_proxy com ponto",
       {{"https_proxy", "a:1"}, {"no_proxy", ".exemplo"}},
       "https://plataforma.exemplo/",
       "direto"},
      {"no_proxy não é sufixo de texto", {{"https_proxy", "a:1"}, {"no_proxy", "plo"}}, "https://exemplo/", "a:1"},
      {"no_proxy com porta", {{"https_proxy", "a:1"}, {"no_proxy", "exemplo:8443"}}, "https://exemplo/", "a:1"},
      {"no_proxy *", {{"https_proxy", "a:1"}, {"no_proxy", "*"}}, "https://exemplo/", "direto"},
      {"no_proxy [::1]:porta", {{"https_proxy", "a:1"}, {"no_proxy", "x,[::1]:8443"}}, "https://[::1]:8443/", "direto"},
      {"no_proxy [::1]", {{"https_proxy", "a:1"}, {"no_proxy", "[::1]"}}, "https://[::1]:8443/", "direto"},
      {"no_proxy [::1] outra porta", {{"https_proxy", "a:1"}, {"no_proxy", "[::1]:9"}}, "https://[::1]:8443/", "a:1"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Nome);
    // The lookup returns an empty array for a variable the case does not list, which stands for
    // unset.
    const auto proxy =
        TUtilProxy::ToProxyAmbiente(QUrl(c.Url), [&](const char* aNome) { return c.Ambiente.value(aNome); });
    // No value and NoProxy are kept apart: the first means the environment says nothing, the
    // second that it asks for a direct connection.
    const QString obtido = !proxy                                    ? QString()
                           : proxy->type() == QNetworkProxy::NoProxy ? QStringLiteral("direto")
                                                                     : TUtilProxy::ToDescricao(*proxy);
    EXPECT_EQ(obtido, c.Esperado);
  }
}

// Blanks around the text are dropped, but only host:port is accepted. A scheme, which the
// environment variables may carry, is refused here, as are a missing or non-numeric port,
// credentials and a path.
TEST(UtilProxy, HostPortaDaConfiguracao) {
  EXPECT_EQ(TUtilProxy::ToHostPorta(" proxy.loja:3128 "), std::make_pair(QString("proxy.loja"), quint16(3128)));
  for (const char* ruim : {"proxy.loja", "http://proxy:1", "proxy:abc", "u:s@proxy:1", "proxy:1/x"})
    EXPECT_THROW(TUtilProxy::ToHostPorta(ruim), std::exception) << ruim;
}

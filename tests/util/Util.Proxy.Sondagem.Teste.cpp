// The probe that asks a proxy why it refused, against a bare listener playing the proxy.
#include <gtest/gtest.h>

#include <vector>

#include "Teste.ServidorBruto.h"
#include "Util.Proxy.h"

// The probe's own CONNECT carries no credentials; the password goes out as Basic only in a second one,
// after the proxy asked for Basic, never to a proxy that offered another scheme only.
TEST(UtilProxy, DiagnosticoSoMandaASenhaAposDesafioBasic) {
  const QByteArray credenciais = "Proxy-Authorization: Basic " + QByteArray("joao:segredo").toBase64();
  const QByteArray recusa = "HTTP/1.1 407 Proxy Authentication Required\r\n";
  struct Caso {
    const char* Nome;
    QByteArray Desafios;  // the Proxy-Authenticate lines of the 407
    QString Usuario;
    int Pedidos;
    QString Mensagem;
  };
  const QString recusou =
      QStringLiteral("O proxy %1 recusou a autenticação (407): confira PROXY_USUARIO e PROXY_SENHA");
  const std::vector<Caso> casos = {
      {"só NTLM e Negotiate", "Proxy-Authenticate: NTLM\r\nProxy-Authenticate: Negotiate\r\n", "joao", 1, recusou},
      {"Digest", "Proxy-Authenticate: Digest realm=\"basic\", nonce=\"1\"\r\n", "joao", 1, recusou},
      {"Basic entre outros", "Proxy-Authenticate: Negotiate, BASIC realm=\"loja\"\r\n", "joao", 2, {}},
      {"Basic sem usuário", "Proxy-Authenticate: Basic realm=\"loja\"\r\n", {}, 1, recusou},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    TServidorBruto proxy([&](const QByteArray& aPedido) {
      return TServidorBruto::TRoteiro{aPedido.contains(credenciais + "\r\n")
                                          ? QByteArray("HTTP/1.1 200 Connection established\r\n\r\n")
                                          : recusa + c.Desafios + "Content-Length: 0\r\n\r\n"};
    });
    QNetworkProxy configurado(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), quint16(proxy.Porta()));
    if (!c.Usuario.isEmpty()) {
      configurado.setUser(c.Usuario);
      configurado.setPassword(QStringLiteral("segredo"));
    }
    const QString mensagem = TUtilProxy::ToDiagnostico(configurado, QStringLiteral("plataforma.exemplo"), 443, 5000);
    EXPECT_EQ(mensagem, c.Mensagem.isEmpty() ? QString() : c.Mensagem.arg(TUtilProxy::ToDescricao(configurado)));
    const QList<QByteArray> pedidos = proxy.Pedidos();
    ASSERT_EQ(pedidos.size(), c.Pedidos);
    EXPECT_TRUE(pedidos.first().startsWith("CONNECT plataforma.exemplo:443 HTTP/1.1\r\n"));
    EXPECT_FALSE(pedidos.first().contains("Proxy-Authorization"));
    if (c.Pedidos == 2) EXPECT_TRUE(pedidos.last().contains(credenciais + "\r\n"));
  }
}

// What the proxy says reaches a message only as plain words, of a bounded length; a proxy that never ends
// its status line is read a few KB deep and no further.
TEST(UtilProxy, DiagnosticoLimitaELimpaARespostaDoProxy) {
  struct Caso {
    const char* Nome;
    TServidorBruto::TRoteiro Roteiro;
    QString Esperado;  // the message after "O proxy host:porta "
  };
  const std::vector<Caso> casos = {
      {"controles e formatação",
       {"HTTP/1.1 403 Proibido\x1b[31m\x07 pelo\xc2\x9b proxy\xe2\x80\xae!\r\n\r\n"},
       QStringLiteral("recusou a conexão com plataforma.exemplo:443 (403 Proibido[31m pelo proxy!)")},
      {"linha longa",
       {"HTTP/1.1 403 " + QByteArray(3000, 'y') + "\r\n\r\n"},
       QStringLiteral("recusou a conexão com plataforma.exemplo:443 (403 %1...)").arg(QString(196, QLatin1Char('y')))},
      {"linha sem fim",
       {"HTTP/1.1 407 ", false, false, {}, QByteArray(64 * 1024, 'x')},
       QStringLiteral("deu uma resposta que não é HTTP ao pedido de conexão com plataforma.exemplo:443")},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    TServidorBruto proxy([&](const QByteArray&) { return c.Roteiro; });
    const QNetworkProxy configurado(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), quint16(proxy.Porta()));
    const QString mensagem = TUtilProxy::ToDiagnostico(configurado, QStringLiteral("plataforma.exemplo"), 443, 5000);
    EXPECT_EQ(mensagem, QStringLiteral("O proxy %1 ").arg(TUtilProxy::ToDescricao(configurado)) + c.Esperado);
  }
}

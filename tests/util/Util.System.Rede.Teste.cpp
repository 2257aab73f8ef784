// Connectivity checks against loopback only: a listening port answers, a closed one refuses at once.
#include <gtest/gtest.h>

#include <QTcpServer>
#include <memory>

#include "FrontEnd.Gravador.h"
#include "Teste.Ambiente.h"
#include "Teste.Impressao.h"
#include "Util.Ini.h"
#include "Util.System.h"

namespace {

// A port that was just free and is now closed again: connecting to it is refused.
quint16 PortaFechada(const QHostAddress& aEndereco) {
  // Listening on port 0 lets the system pick a free port. The number has to be read before
  // close(), because a closed server reports port 0; 0 is also the result when the address cannot
  // be listened on.
  QTcpServer servidor;
  if (!servidor.listen(aEndereco, 0)) return 0;
  const quint16 porta = servidor.serverPort();
  servidor.close();
  return porta;
}

}  // namespace

TEST(TUtilSystemRede, ConexaoInternetPorTcp) {
  QTcpServer v4, v6;
  ASSERT_TRUE(v4.listen(QHostAddress::LocalHost, 0));
  // Not asserted, since a host may lack IPv6; the ::1 cases then drop out. Both listeners stay
  // open until the loop ends, and nothing accepts: the system completes the TCP handshake for a
  // listening socket by itself.
  const bool temV6 = v6.listen(QHostAddress::LocalHostIPv6, 0);
  struct Caso {
    QString Url;
    bool Esperado;
  };
  std::vector<Caso> casos = {
      {QStringLiteral("http://127.0.0.1:%1/api").arg(v4.serverPort()), true},
      {QStringLiteral("  https://127.0.0.1:%1  ").arg(v4.serverPort()), true},
      {QStringLiteral("http://127.0.0.1:%1/").arg(PortaFechada(QHostAddress::LocalHost)), false},
      {"", false},
      {"sem esquema nem host", false},
      {"http://:80/", false},
  };
  if (temV6) {
    casos.push_back({QStringLiteral("http://[::1]:%1").arg(v6.serverPort()), true});
    casos.push_back({QStringLiteral("http://[::1]:%1").arg(PortaFechada(QHostAddress::LocalHostIPv6)), false});
  }
  for (const auto& c : casos) EXPECT_EQ(TUtilSystem::IsPossuiConexaoInternet(c.Url), c.Esperado) << c.Url.toStdString();
}

TEST(TUtilSystemRede, PingAoEnderecoDeVerificacao) {
  TAmbienteTeste amb;
  // Loopback answers the echo; where ICMP sockets are not allowed the TCP fallback meets the listener.
  QTcpServer servidor;
  ASSERT_TRUE(servidor.listen(QHostAddress::LocalHost, 0));
  TUtilIni::doGravaString("ZELPO_ONLINE", "URL_INTERNET",
                          QStringLiteral("http://127.0.0.1:%1").arg(servidor.serverPort()));
  EXPECT_TRUE(TUtilSystem::IsPossuiConexaoGooglePing());

  QTcpServer v6;
  if (v6.listen(QHostAddress::LocalHostIPv6, 0)) {
    TUtilIni::doGravaString("ZELPO_ONLINE", "URL_INTERNET", QStringLiteral("http://[::1]:%1").arg(v6.serverPort()));
    EXPECT_TRUE(TUtilSystem::IsPossuiConexaoGooglePing());
  }

  TUtilIni::doGravaString("ZELPO_ONLINE", "URL_INTERNET", "nao e um endereco");
  EXPECT_FALSE(TUtilSystem::IsPossuiConexaoGooglePing());
}

TEST(TUtilSystemRede, IsPingandoIPMostraErroQuandoNaoConecta) {
  auto gravador = std::make_shared<TFrontEndGravador>();
  TFrontEnd::Definir(gravador);
  QTcpServer servidor;
  ASSERT_TRUE(servidor.listen(QHostAddress::LocalHost, 0));
  EXPECT_TRUE(TUtilSystem::IsPingandoIP("127.0.0.1", servidor.serverPort()));
  // A success shows no box, so the single box counted below belongs to the refused connection.
  EXPECT_TRUE(gravador->Caixas().empty());

  EXPECT_FALSE(TUtilSystem::IsPingandoIP("127.0.0.1", PortaFechada(QHostAddress::LocalHost)));
  ASSERT_EQ(gravador->Caixas().size(), 1u);
  EXPECT_EQ(gravador->Caixas()[0].Tipo, "ERRO");
  EXPECT_TRUE(gravador->Caixas()[0].Mensagem.startsWith("Erro: \r\n"));
  // "Erro: \r\n" is 8 characters long, so a size above 8 means that a reason follows the heading.
  EXPECT_GT(gravador->Caixas()[0].Mensagem.size(), 8);
  TFrontEnd::Definir(nullptr);
}

// HTTPS against the simulator with a self-signed certificate: refused unless CERTIFICADO_CA names it.
#include <gtest/gtest.h>

#include <QFile>

#include "Teste.Ambiente.h"
#include "Teste.Simulador.h"
#include "Util.Excecao.h"
#include "Util.Http.h"
#include "Util.Ini.h"

namespace {
const QString kSecao = QStringLiteral("ZELPO_ONLINE");
const QString kChave = QStringLiteral("CERTIFICADO_CA");

QString MensagemDeFalha(const QString& aUrl) {
  try {
    THttpCliente::New()->Url(aUrl)->Get();
  } catch (const EZelpo& e) {
    return e.Mensagem();
  }
  return {};
}
}  // namespace

TEST(UtilHttpTls, CertificadoNaoConfiavelRecusadoEAceitoPelaAcConfigurada) {
  TAmbienteTeste ambiente;
  TSimuladorPlataforma::TOpcoes opcoes;
  opcoes.Fixtures = TSimuladorPlataforma::FixtureMinima();
  opcoes.Tls = true;
  TSimuladorPlataforma sim(opcoes);
  const QString url = sim.UrlApi() + QStringLiteral("/empresa/validacao");
  ASSERT_TRUE(url.startsWith(QStringLiteral("https://127.0.0.1:")));

  const QString recusa = MensagemDeFalha(url);
  EXPECT_TRUE(recusa.startsWith(QStringLiteral("Falha na conexão segura (TLS)"))) << recusa.toStdString();
  EXPECT_TRUE(sim.Diario().isEmpty()) << "nothing may be sent over an untrusted connection";

  // A relative path is taken from the working directory, beside Config.ini.
  ASSERT_TRUE(QFile::copy(sim.Certificado(), ambiente.Caminho(QStringLiteral("ca-privada.pem"))));
  for (const QString& caminho : {sim.Certificado(), QStringLiteral("ca-privada.pem")}) {
    TUtilIni::doGravaString(kSecao, kChave, caminho);
    THttpResposta r;
    ASSERT_NO_THROW(r = THttpCliente::New()->Url(url)->Get()) << caminho.toStdString();
    EXPECT_EQ(r.StatusCode, 401) << "no identification headers: the platform's refusal is a code";
    EXPECT_EQ(r.Texto, QStringLiteral("{\"mensagem\":\"Empresa não informada\"}"));
  }
}

TEST(UtilHttpTls, ArquivoDeAcIlegivelNomeiaAConfiguracao) {
  TAmbienteTeste ambiente;
  {
    QFile f(ambiente.Caminho(QStringLiteral("nao-e-pem.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("isto não é um certificado\n");
  }
  for (const QString& caminho : {QStringLiteral("nao-e-pem.txt"), QStringLiteral("nao-existe.pem")}) {
    TUtilIni::doGravaString(kSecao, kChave, caminho);
    const QString mensagem = MensagemDeFalha(QStringLiteral("https://127.0.0.1:1/api"));
    EXPECT_TRUE(mensagem.contains(kChave)) << mensagem.toStdString();
  }
}

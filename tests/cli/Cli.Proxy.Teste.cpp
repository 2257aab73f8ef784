// zelpo-sync behind an HTTP proxy (tinyproxy on loopback) with the simulator over TLS: the run, the
// migration and the internet check go through CONNECT, the certificate still verified; the proxy's
// authentication, the environment's proxy and DIRETO.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include "Teste.Loja.h"
#include "Teste.Proxy.h"

namespace {

TSimuladorPlataforma::TOpcoes ToOpcoesTls() {
  TSimuladorPlataforma::TOpcoes opcoes;
  opcoes.Fixtures = TSimuladorPlataforma::FixtureDemo();
  opcoes.Tls = true;
  return opcoes;
}

// The store's own address as the proxy is asked to reach it.
QString ToAlvo(const TLojaTeste& aLoja) {
  return QStringLiteral("127.0.0.1:%1").arg(const_cast<TLojaTeste&>(aLoja).Simulador().Porta());
}

// What the program printed, plus every log file it wrote (its Log folder is beside the executable) and
// the working folder's files but the database.
QString ToTudoQueEscreveu(const TLojaTeste& aLoja, const TSaidaProcesso& aSaida) {
  QString texto = aSaida.Saida + aSaida.Erro;
  for (const QString& pasta : {QFileInfo(aLoja.Banco()).dir().path(),
                               QFileInfo(QStringLiteral(ZELPO_SYNC_EXE)).dir().filePath(QStringLiteral("Log"))}) {
    QDirIterator it(pasta, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile f(it.next());
      if (!f.fileName().endsWith(".db") && f.open(QIODevice::ReadOnly)) texto += QString::fromUtf8(f.readAll());
    }
  }
  return texto;
}

// The proxy variables of the test process cleared for the test, whatever the machine has.
struct TSemProxyAmbiente {
  TVariavelAmbiente a{"https_proxy", {}}, b{"HTTPS_PROXY", {}}, c{"http_proxy", {}}, d{"HTTP_PROXY", {}},
      e{"no_proxy", {}}, f{"NO_PROXY", {}};
};

}  // namespace

TEST(CliProxy, RodadaEMigracaoPeloProxyConfigurado) {
  TSemProxyAmbiente semAmbiente;
  TProxyTeste proxy;
  TLojaTeste loja(ToOpcoesTls());
  loja.DoParearDispositivo();
  const auto configurar = loja.Executar({"configurar", "PROXY=" + proxy.Endereco()});
  ASSERT_EQ(configurar.Codigo, 0) << configurar.Erro.toStdString();

  const auto rodada = loja.Executar({"sincronizar", "--direcao", "servidor-loja"});
  EXPECT_EQ(rodada.Codigo, 0) << rodada.Saida.toStdString() << rodada.Erro.toStdString();
  EXPECT_TRUE(rodada.Saida.contains("Finalização confirmada ...")) << rodada.Saida.toStdString();
  EXPECT_GT(loja.ContarLinhas("materiais"), 0);

  const auto migracao = loja.Executar({"migrar", "categorias"});
  EXPECT_EQ(migracao.Codigo, 0) << migracao.Saida.toStdString() << migracao.Erro.toStdString();
  EXPECT_FALSE(loja.Simulador().Requisicoes("POST", "/api/categorias").isEmpty());

  // Every request (the internet check, validation, 27 registers, confirmations, the migration) was a
  // CONNECT to the simulator: nothing reached it directly, and TLS was verified through the tunnel.
  const QStringList connects = proxy.Connects();
  EXPECT_GT(connects.size(), 30) << proxy.Log().toStdString();
  EXPECT_EQ(connects.count(ToAlvo(loja)), connects.size());
}

TEST(CliProxy, AutenticacaoDoProxy) {
  TSemProxyAmbiente semAmbiente;
  TProxyTeste proxy(QStringLiteral("joao"), QStringLiteral("SenhaDoProxy42"));
  TLojaTeste loja(ToOpcoesTls());
  loja.DoParearDispositivo();
  struct Caso {
    const char* Nome;
    QString Usuario;
    QByteArray Senha;
    int Status;  // the proxy's refusal; 0 passes
  };
  const std::vector<Caso> casos = {
      {"sem usuário", "", "", 407},
      // tinyproxy answers wrong credentials with 401 where others repeat the 407.
      {"senha errada", "joao", "errada", 401},
      {"senha certa", "joao", "SenhaDoProxy42", 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    // The password comes from standard input, so it is in no process list.
    const auto configurar = loja.Executar(
        {"configurar", "PROXY=" + proxy.Endereco(), "PROXY_USUARIO=" + c.Usuario, "PROXY_SENHA=-"}, c.Senha + "\n");
    ASSERT_EQ(configurar.Codigo, 0) << configurar.Erro.toStdString();
    EXPECT_TRUE(configurar.Saida.contains("ZELPO_ONLINE/PROXY_SENHA gravado")) << configurar.Saida.toStdString();
    if (!c.Senha.isEmpty()) {
      EXPECT_FALSE(configurar.Saida.contains(QString::fromLatin1(c.Senha))) << configurar.Saida.toStdString();
      // Stored encrypted, like HASH.
      EXPECT_FALSE(loja.ConfigIni().contains(QString::fromLatin1(c.Senha)));
      EXPECT_FALSE(loja.Ler("PROXY_SENHA").isEmpty());
    }

    loja.Simulador().LimparDiario();
    const auto validar = loja.Executar({"validar"});
    const auto rodada = loja.Executar({"sincronizar", "--direcao", "servidor-loja"});
    if (c.Status == 0) {
      EXPECT_EQ(validar.Codigo, 0) << validar.Saida.toStdString() << validar.Erro.toStdString();
      EXPECT_EQ(rodada.Codigo, 0) << rodada.Saida.toStdString() << rodada.Erro.toStdString();
    } else {
      const QString mensagem =
          QStringLiteral("O proxy %1 recusou a autenticação (%2): confira PROXY_USUARIO e PROXY_SENHA")
              .arg(proxy.Endereco())
              .arg(c.Status);
      // The request names the proxy and its refusal; the run's internet check says the same after its line.
      EXPECT_NE(validar.Codigo, 0);
      EXPECT_TRUE((validar.Saida + validar.Erro).contains(mensagem))
          << validar.Saida.toStdString() << validar.Erro.toStdString();
      EXPECT_EQ(rodada.Codigo, 2);
      EXPECT_EQ(rodada.Saida, QString::fromUtf8("Sem conexão com a Internet !\n") + mensagem + "\n");
      EXPECT_TRUE(loja.Simulador().Diario().isEmpty());
    }
    // Never in the clear in what the program printed or logged.
    EXPECT_FALSE(ToTudoQueEscreveu(loja, validar).contains("SenhaDoProxy42"));
    EXPECT_FALSE(ToTudoQueEscreveu(loja, rodada).contains("SenhaDoProxy42"));
  }
  EXPECT_FALSE(proxy.Connects().isEmpty());
}

TEST(CliProxy, ProxyDoAmbienteNoProxyEDireto) {
  TSemProxyAmbiente semAmbiente;
  struct Caso {
    const char* Nome;
    const char* Variavel;  // the proxy variable set to the test proxy
    QByteArray NoProxy;
    QString Proxy;  // the PROXY setting
    bool PeloProxy;
  };
  const std::vector<Caso> casos = {
      {"https_proxy", "https_proxy", {}, {}, true},
      {"HTTPS_PROXY em maiúsculas", "HTTPS_PROXY", {}, {}, true},
      {"http_proxy serve também para https", "http_proxy", {}, {}, true},
      {"no_proxy=127.0.0.1 passa direto", "https_proxy", "127.0.0.1", {}, false},
      {"NO_PROXY com domínio e endereço", "HTTPS_PROXY", "loja.local,127.0.0.1", {}, false},
      {"DIRETO ignora o ambiente", "https_proxy", {}, "DIRETO", false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Nome);
    TProxyTeste proxy;
    TLojaTeste loja(ToOpcoesTls());
    loja.DoParearDispositivo();
    if (!c.Proxy.isEmpty()) loja.Gravar("PROXY", c.Proxy);
    TVariavelAmbiente variavel(c.Variavel, "http://" + proxy.Endereco().toLatin1());
    TVariavelAmbiente noProxy(QByteArray(c.Variavel).toUpper() == c.Variavel ? "NO_PROXY" : "no_proxy", c.NoProxy);

    const auto r = loja.Executar({"sincronizar", "--direcao", "servidor-loja"});
    EXPECT_EQ(r.Codigo, 0) << r.Saida.toStdString() << r.Erro.toStdString();
    if (c.PeloProxy)
      EXPECT_GT(proxy.Connects().count(ToAlvo(loja)), 30) << proxy.Log().toStdString();
    else
      EXPECT_TRUE(proxy.Connects().isEmpty()) << proxy.Log().toStdString();
  }
}

TEST(CliProxy, ProxyInalcancavelNomeiaOProxy) {
  TSemProxyAmbiente semAmbiente;
  TLojaTeste loja(ToOpcoesTls());
  loja.DoParearDispositivo();
  QString endereco;
  {
    TProxyTeste fechado;  // a port that was free a moment ago and has no one listening now
    endereco = fechado.Endereco();
  }
  loja.Gravar("PROXY", endereco);
  const auto validar = loja.Executar({"validar"});
  EXPECT_NE(validar.Codigo, 0);
  EXPECT_TRUE((validar.Saida + validar.Erro).contains(QStringLiteral("Conexão recusada pelo proxy %1").arg(endereco)))
      << validar.Saida.toStdString() << validar.Erro.toStdString();
  const auto rodada = loja.Executar({"sincronizar"});
  EXPECT_EQ(rodada.Codigo, 2);
  EXPECT_TRUE(rodada.Saida.contains(QStringLiteral("proxy %1").arg(endereco))) << rodada.Saida.toStdString();
}

TEST(CliProxy, ConfigurarRecusaProxyMalFormado) {
  TLojaTeste loja;
  for (const char* valor : {"PROXY=semporta", "PROXY=http://host:3128", "PROXY=host:abc"}) {
    SCOPED_TRACE(valor);
    const auto r = loja.Executar({"configurar", valor});
    EXPECT_EQ(r.Codigo, 64);
    EXPECT_TRUE(r.Erro.contains("host:porta")) << r.Erro.toStdString();
  }
  const auto direto = loja.Executar({"configurar", "PROXY=direto"});
  EXPECT_EQ(direto.Codigo, 0);
  EXPECT_EQ(loja.Ler("PROXY"), "DIRETO");
}

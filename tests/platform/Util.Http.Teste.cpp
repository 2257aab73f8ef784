// The HTTP client against a bare listener on loopback: what goes on the wire, and how every status
// and every body comes back.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <thread>

#include "FrontEnd.Gravador.h"
#include "Teste.Ambiente.h"
#include "Teste.ServidorBruto.h"
#include "Util.Cancelamento.h"
#include "Util.Excecao.h"
#include "Util.Http.h"
#include "Util.Ini.h"

namespace {

TServidorBruto::TRoteirista Responder(int aStatus, const QByteArray& aCorpo) {
  return [=](const QByteArray&) { return TServidorBruto::TRoteiro{TServidorBruto::Resposta(aStatus, aCorpo)}; };
}

QList<QByteArray> LinhasCabecalho(const QByteArray& aPedido) {
  return aPedido.left(aPedido.indexOf("\r\n\r\n")).split('\n');
}

QByteArray Corpo(const QByteArray& aPedido) {
  return aPedido.mid(aPedido.indexOf("\r\n\r\n") + 4);
}

// The names of the request's header lines, in wire order.
QList<QByteArray> NomesCabecalho(const QByteArray& aPedido) {
  QList<QByteArray> nomes;
  for (const QByteArray& l : LinhasCabecalho(aPedido).mid(1)) nomes << l.left(l.indexOf(':')).trimmed();
  return nomes;
}

QByteArray ValorCabecalho(const QByteArray& aPedido, const QByteArray& aNome) {
  for (const QByteArray& l : LinhasCabecalho(aPedido).mid(1))
    if (l.left(l.indexOf(':')).trimmed().toLower() == aNome.toLower()) return l.mid(l.indexOf(':') + 1).trimmed();
  return {};
}

}  // namespace

TEST(UtilHttp, CabecalhosNaOrdemDoChamadorSemVaziosESemQuebraDeLinha) {
  TAmbienteTeste ambiente;
  TServidorBruto servidor(Responder(200, "{}"));
  // A Base64 value wrapped at 76 characters carries CR LF; on the wire it must arrive in one line.
  const QString tokenLongo = QString(76, QLatin1Char('A')) + QStringLiteral("\r\nQkJC");
  THttpCliente::New()
      ->Url(servidor.Url(QStringLiteral("/empresa/validacao")))
      ->Cabecalho(QStringLiteral("X-Token"), tokenLongo)
      ->Cabecalho(QStringLiteral("X-Vazio"), QStringLiteral("   "))
      ->Cabecalho(QStringLiteral("  "), QStringLiteral("sem nome"))
      ->Cabecalho(QStringLiteral("X-Device"), QStringLiteral("CAIXA01"))
      ->Cabecalho(QStringLiteral("X-Cnpj"), QStringLiteral("12345678000199"))
      ->Cabecalho(QStringLiteral("X-Carga"), QStringLiteral("PARCIAL"))
      ->Get();

  const QByteArray pedido = servidor.Pedidos().value(0);
  ASSERT_TRUE(pedido.startsWith("GET /empresa/validacao HTTP/1.1\r\n")) << pedido.constData();
  QList<QByteArray> nossos;
  for (const QByteArray& n : NomesCabecalho(pedido))
    if (n.startsWith("X-")) nossos << n;
  EXPECT_EQ(nossos, (QList<QByteArray>{"X-Token", "X-Device", "X-Cnpj", "X-Carga"}));
  EXPECT_EQ(ValorCabecalho(pedido, "X-Token"), QByteArray(76, 'A') + "QkJC");
  EXPECT_FALSE(pedido.contains("sem nome"));
  // Every line of the head is a header line: nothing was smuggled onto a line of its own.
  for (const QByteArray& l : LinhasCabecalho(pedido).mid(1)) EXPECT_TRUE(l.contains(':')) << l.constData();
}

TEST(UtilHttp, CorpoJsonComContentTypeUmaVezSo) {
  TAmbienteTeste ambiente;
  struct Caso {
    const char* Nome;
    QString ContentTypeDoChamador;
    QByteArray Esperado;
  };
  const std::vector<Caso> casos{
      {"sem Content-Type do chamador", QString(), "application/json"},
      {"Content-Type do chamador", QStringLiteral("application/json; charset=utf-8"),
       "application/json; charset=utf-8"},
  };
  for (const Caso& c : casos) {
    TServidorBruto servidor(Responder(200, "{}"));
    auto http = THttpCliente::New()->Url(servidor.Url(QStringLiteral("/unidades")));
    if (!c.ContentTypeDoChamador.isEmpty()) http->Cabecalho(QStringLiteral("Content-Type"), c.ContentTypeDoChamador);
    http->CorpoJson(QStringLiteral("{\"registros\":[{\"nome\":\"Pão de queijo\"}]}"))->Post();
    const QByteArray pedido = servidor.Pedidos().value(0);
    EXPECT_TRUE(pedido.startsWith("POST /unidades ")) << c.Nome;
    EXPECT_EQ(NomesCabecalho(pedido).count("Content-Type"), 1) << c.Nome;
    EXPECT_EQ(ValorCabecalho(pedido, "Content-Type"), c.Esperado) << c.Nome;
    EXPECT_EQ(Corpo(pedido), QStringLiteral("{\"registros\":[{\"nome\":\"Pão de queijo\"}]}").toUtf8()) << c.Nome;
  }
}

TEST(UtilHttp, CorpoVazioNaoEAnexado) {
  TAmbienteTeste ambiente;
  TServidorBruto servidor(Responder(200, "{}"));
  THttpCliente::New()->Url(servidor.Url(QStringLiteral("/mesas")))->CorpoJson(QStringLiteral("  "))->Put();
  const QByteArray pedido = servidor.Pedidos().value(0);
  EXPECT_TRUE(pedido.startsWith("PUT /mesas "));
  EXPECT_TRUE(Corpo(pedido).isEmpty());
  EXPECT_TRUE(ValorCabecalho(pedido, "Content-Type").isEmpty());
}

TEST(UtilHttp, TodoStatusVoltaComoCodigoComOTextoDaResposta) {
  TAmbienteTeste ambiente;
  struct Caso {
    int Status;
    QByteArray Corpo;
  };
  const std::vector<Caso> casos{{200, "{\"mensagem\":\"Empresa válida\"}"},
                                {201, "criado"},
                                {202, ""},
                                {301, "movido"},
                                {400, "pedido ruim"},
                                {401, "{\"mensagem\":\"Token inválido\"}"},
                                {404, "não encontrado"},
                                {406, "Dispositivo já cadastrado"},
                                {413, "grande demais"},
                                {500, "erro interno"},
                                {503, "fora do ar"}};
  for (const Caso& c : casos) {
    TServidorBruto servidor(Responder(c.Status, QString::fromUtf8(c.Corpo).toUtf8()));
    THttpResposta r;
    ASSERT_NO_THROW(r = THttpCliente::New()->Url(servidor.Url(QStringLiteral("/x")))->Get()) << c.Status;
    EXPECT_EQ(r.StatusCode, c.Status);
    EXPECT_EQ(r.Texto, QString::fromUtf8(c.Corpo)) << c.Status;
    EXPECT_EQ(servidor.Pedidos().size(), 1) << "one attempt, no retry, no redirect followed: " << c.Status;
  }
}

TEST(UtilHttp, RedirecionamentoNaoESeguido) {
  TAmbienteTeste ambiente;
  TServidorBruto destino(Responder(200, "destino"));
  TServidorBruto servidor([&](const QByteArray&) {
    return TServidorBruto::TRoteiro{"HTTP/1.1 302 Found\r\nLocation: " + destino.Url(QStringLiteral("/y")).toUtf8() +
                                    "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"};
  });
  const THttpResposta r = THttpCliente::New()->Url(servidor.Url(QStringLiteral("/x")))->Get();
  EXPECT_EQ(r.StatusCode, 302);
  EXPECT_TRUE(destino.Pedidos().isEmpty());
}

TEST(UtilHttp, BytesDaRespostaIntactos) {
  TAmbienteTeste ambiente;
  QByteArray binario;
  for (int i = 0; i < 70000; ++i) binario.append(static_cast<char>((i * 7) % 256));
  TServidorBruto servidor([&](const QByteArray&) {
    return TServidorBruto::TRoteiro{TServidorBruto::Resposta(200, binario, "application/zip")};
  });
  const THttpResposta r = THttpCliente::New()
                              ->Url(servidor.Url(QStringLiteral("/produtos-imagens")))
                              ->Cabecalho(QStringLiteral("Content-Type"), QStringLiteral("application/octet-stream"))
                              ->Get();
  EXPECT_EQ(r.StatusCode, 200);
  EXPECT_EQ(r.Bytes, binario);
  EXPECT_EQ(r.Cabecalho(QStringLiteral("content-type")), QStringLiteral("application/zip"));
}

TEST(UtilHttp, TextoEmPedacosIgualAoDoCorpoInteiro) {
  // The body is decoded as its pieces arrive; characters cut between pieces, a BOM, an invalid byte
  // and an unfinished character at the very end must come out as QString::fromUtf8 of the whole.
  TAmbienteTeste ambiente;
  const QByteArray corpo =
      "\xEF\xBB\xBF{\"a\":\"\xC3\xA7\xE2\x82\xAC\xF0\x9D\x84\x9E\xFF!\xEF\xBB\xBF\"}\xE2\x82";
  const QByteArray resposta = TServidorBruto::Resposta(200, corpo);
  const qsizetype inicio = resposta.size() - corpo.size();
  TServidorBruto servidor([&](const QByteArray&) {
    TServidorBruto::TRoteiro roteiro{resposta};
    // Inside the BOM, between the two bytes of "ç", inside "€", inside the four-byte character, just
    // before a second BOM (a character there, not a mark).
    roteiro.Cortes = {inicio + 1, inicio + 10, inicio + 12, inicio + 16, inicio + 20};
    return roteiro;
  });
  const THttpResposta r = THttpCliente::New()->Url(servidor.Url(QStringLiteral("/produtos")))->Get();
  EXPECT_EQ(r.Bytes, corpo);
  EXPECT_EQ(r.Texto, QString::fromUtf8(corpo));
}

TEST(UtilHttp, EnvioDeArquivoMultipart) {
  TAmbienteTeste ambiente;
  QByteArray zip("PK\x03\x04", 4);
  zip += QByteArray(5000, '\0') + "fim";
  {
    QFile f(ambiente.Caminho(QStringLiteral("imagens.zip")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(zip);
  }
  TServidorBruto servidor(Responder(200, "ok"));
  const THttpResposta r = THttpCliente::New()
                              ->Url(servidor.Url(QStringLiteral("/produtos-imagens")))
                              ->Cabecalho(QStringLiteral("X-Carga"), QStringLiteral("COMPLETA"))
                              ->CorpoArquivo(QStringLiteral("imagens"), ambiente.Caminho(QStringLiteral("imagens.zip")),
                                             QStringLiteral("multipart/form-data"))
                              ->TempoLimite(60000)
                              ->Post();
  EXPECT_EQ(r.StatusCode, 200);
  const QByteArray pedido = servidor.Pedidos().value(0);
  const QByteArray tipo = ValorCabecalho(pedido, "Content-Type");
  ASSERT_TRUE(tipo.startsWith("multipart/form-data; boundary=")) << tipo.constData();
  const QByteArray corpo = Corpo(pedido);
  EXPECT_TRUE(corpo.contains("Content-Disposition: form-data; name=\"imagens\"; filename=\"imagens.zip\""));
  EXPECT_TRUE(corpo.contains("\r\n\r\n" + zip + "\r\n--")) << "the archive travels byte for byte";
}

TEST(UtilHttp, ArquivoInexistenteFalhaAntesDeEnviar) {
  TAmbienteTeste ambiente;
  TServidorBruto servidor(Responder(200, "ok"));
  EXPECT_THROW(THttpCliente::New()
                   ->Url(servidor.Url(QStringLiteral("/produtos-imagens")))
                   ->CorpoArquivo(QStringLiteral("imagens"), ambiente.Caminho(QStringLiteral("nao.zip")),
                                  QStringLiteral("multipart/form-data"))
                   ->Post(),
               EZelpo);
  EXPECT_TRUE(servidor.Pedidos().isEmpty());
}

TEST(UtilHttp, FalhasSemRespostaLevantamErro) {
  TAmbienteTeste ambiente;
  struct Caso {
    const char* Nome;
    TServidorBruto::TRoteiro Roteiro;
    const char* TrechoMensagem;
  };
  const std::vector<Caso> casos{
      {"conexão encerrada sem resposta", {QByteArray(), false, true}, "sem resposta"},
      {"resposta truncada",
       {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n{\"mensagem\":", false, false},
       "Resposta incompleta"},
      {"resposta que não é HTTP", {"SSH-2.0-OpenSSH_9.2\r\n", false, false}, "sem resposta"},
  };
  for (const Caso& c : casos) {
    TServidorBruto servidor([&](const QByteArray&) { return c.Roteiro; });
    try {
      THttpCliente::New()->Url(servidor.Url(QStringLiteral("/x")))->Get();
      ADD_FAILURE() << c.Nome << ": no error raised";
    } catch (const EZelpo& e) {
      EXPECT_TRUE(e.Mensagem().contains(QString::fromUtf8(c.TrechoMensagem))) << c.Nome << ": " << e.what();
    }
  }
}

TEST(UtilHttp, ConexaoRecusada) {
  TAmbienteTeste ambiente;
  QString url;
  {
    TServidorBruto fechado(Responder(200, ""));
    url = fechado.Url(QStringLiteral("/x"));
  }  // port now closed
  try {
    THttpCliente::New()->Url(url)->Get();
    FAIL() << "no error raised";
  } catch (const EZelpo& e) {
    EXPECT_TRUE(e.Mensagem().startsWith(QStringLiteral("Conexão recusada"))) << e.what();
  }
}

TEST(UtilHttp, TempoLimiteDaConfiguracaoEExplicito) {
  TAmbienteTeste ambiente;
  TServidorBruto servidor([](const QByteArray&) { return TServidorBruto::TRoteiro{QByteArray(), true, false}; });
  TUtilIni::doGravaInteger(QStringLiteral("ZELPO_ONLINE"), QStringLiteral("TEMPO_LIMITE"), 1);
  try {
    THttpCliente::New()->Url(servidor.Url(QStringLiteral("/x")))->Get();
    FAIL() << "no error raised";
  } catch (const EZelpo& e) {
    EXPECT_EQ(e.Mensagem(), QStringLiteral("Tempo limite de 1 segundos esgotado sem resposta de %1")
                                .arg(servidor.Url(QStringLiteral("/x"))));
  }
  try {
    THttpCliente::New()->Url(servidor.Url(QStringLiteral("/y")))->TempoLimite(300)->Get();
    FAIL() << "no error raised";
  } catch (const EZelpo& e) {
    EXPECT_TRUE(e.Mensagem().startsWith(QStringLiteral("Tempo limite de 0.3 segundos"))) << e.what();
  }
}

TEST(UtilHttp, TempoLimitePadrao) {
  TAmbienteTeste ambiente;
  struct Caso {
    const char* Valor;
    int Esperado;
  };
  const std::vector<Caso> casos{{nullptr, 60000}, {"5", 5000}, {"0", 60000}, {"-3", 60000}, {"abc", 60000}};
  for (const Caso& c : casos) {
    if (c.Valor)
      TUtilIni::doGravaString(QStringLiteral("ZELPO_ONLINE"), QStringLiteral("TEMPO_LIMITE"),
                              QString::fromLatin1(c.Valor));
    EXPECT_EQ(THttpCliente::ToTempoLimitePadrao(), c.Esperado) << (c.Valor ? c.Valor : "(absent)");
  }
}

TEST(UtilHttp, EnderecoInvalidoLevantaErro) {
  TAmbienteTeste ambiente;
  for (const QString& url : {QString(), QStringLiteral("/empresa/validacao"), QStringLiteral("ftp://127.0.0.1/x"),
                             QStringLiteral("http:///sem-host")})
    EXPECT_THROW(THttpCliente::New()->Url(url)->Get(), EZelpo) << url.toStdString();
}

TEST(UtilHttp, FuncionaNumaThreadDoPool) {
  TAmbienteTeste ambiente;
  TServidorBruto servidor(Responder(200, "do pool"));
  const QString url = servidor.Url(QStringLiteral("/x"));
  // A pool worker has no running event loop of its own; the client brings its own.
  const THttpResposta r = QtConcurrent::run([url] { return THttpCliente::New()->Url(url)->Get(); }).result();
  EXPECT_EQ(r.StatusCode, 200);
  EXPECT_EQ(r.Texto, QStringLiteral("do pool"));
}

TEST(UtilHttp, ConexaoDerrubadaNaoEReenviada) {
  // Qt's channel quietly sends a request again when the connection closes before any byte of an
  // answer. A lot of registers sent twice would be duplicated on the platform: one attempt only.
  TAmbienteTeste ambiente;
  for (const QByteArray& metodo : {QByteArray("GET"), QByteArray("POST"), QByteArray("PUT")}) {
    int conexoes = 0;
    TServidorBruto servidor([&](const QByteArray&) {
      TServidorBruto::TRoteiro r{TServidorBruto::Resposta(200, "{}")};
      r.FecharSemResponder = conexoes++ == 0;
      return r;
    });
    auto http = THttpCliente::New()->Url(servidor.Url(QStringLiteral("/unidades")));
    if (metodo != "GET") http->CorpoJson(QStringLiteral("{\"registros\":[]}"));
    try {
      if (metodo == "GET")
        http->Get();
      else if (metodo == "POST")
        http->Post();
      else
        http->Put();
      ADD_FAILURE() << metodo.constData() << ": no error raised";
    } catch (const EZelpo& e) {
      EXPECT_TRUE(e.Mensagem().contains(QStringLiteral("sem resposta"))) << metodo.constData() << ": " << e.what();
    }
    EXPECT_EQ(servidor.Pedidos().size(), 1) << metodo.constData();
  }
}

// A stop asked for from another thread ends a request that the server never answers at once, not at the
// time-out; a token cancelled beforehand sends nothing at all.
TEST(UtilHttp, CancelamentoInterrompeARequisicaoSemEsperarOTempoLimite) {
  TAmbienteTeste ambiente;
  TServidorBruto servidor([](const QByteArray&) { return TServidorBruto::TRoteiro{{}, true}; });
  auto cancelamento = TCancelamento::New();
  std::atomic<bool> chegou{false};
  std::thread cancelador([&] {
    while (servidor.Pedidos().isEmpty()) std::this_thread::yield();
    chegou = true;
    cancelamento->DoCancelar();
  });
  QElapsedTimer relogio;
  relogio.start();
  EXPECT_THROW(THttpCliente::New()
                   ->Url(servidor.Url(QStringLiteral("/produtos")))
                   ->TempoLimite(60000)
                   ->Cancelamento(cancelamento)
                   ->Get(),
               ECancelado);
  cancelador.join();
  EXPECT_TRUE(chegou);
  EXPECT_LT(relogio.elapsed(), 30000);  // far below the 60 s limit: the abort did not wait for it

  const int antes = static_cast<int>(servidor.Pedidos().size());
  EXPECT_THROW(THttpCliente::New()->Url(servidor.Url(QStringLiteral("/unidades")))->Cancelamento(cancelamento)->Get(),
               ECancelado);
  EXPECT_EQ(servidor.Pedidos().size(), antes);
}

// An answer has a size and an end besides the inactivity limit: an announced length above the cap, a body
// growing past it without one, and a body that keeps trickling in all end the request with their reason.
TEST(UtilHttp, RespostaGrandeDemaisOuSemFimTerminaComErro) {
  TAmbienteTeste ambiente;
  const QString secao = QStringLiteral("ZELPO_ONLINE");
  TUtilIni::doGravaInteger(secao, QStringLiteral("TAMANHO_MAXIMO_RESPOSTA"), 1);
  TUtilIni::doGravaInteger(secao, QStringLiteral("PRAZO_REQUISICAO"), 1);
  TUtilIni::doGravaInteger(secao, QStringLiteral("TEMPO_LIMITE"), 1);
  QList<qsizetype> gotas;  // one byte every 30 ms, far longer than the one-second deadline
  const QByteArray gotejada = TServidorBruto::Resposta(200, QByteArray(200, 'x'));
  for (qsizetype p = gotejada.size() - 200; p < gotejada.size(); ++p) gotas << p;
  struct Caso {
    const char* Nome;
    TServidorBruto::TRoteiro Roteiro;
    const char* TrechoMensagem;
  };
  const std::vector<Caso> casos{
      {"300 MB anunciados",
       {"HTTP/1.1 200 OK\r\nContent-Length: 314572800\r\nConnection: close\r\n\r\n{\"registros\":["},
       "maior que o limite de 1 MB"},
      {"2 MB sem Content-Length",
       {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + QByteArray(2 * 1024 * 1024, 'x')},
       "maior que o limite de 1 MB"},
      {"gota a gota", {gotejada, false, false, gotas}, "Prazo de 1 segundos esgotado antes do fim da resposta"},
  };
  for (const Caso& c : casos) {
    TServidorBruto servidor([&](const QByteArray&) { return c.Roteiro; });
    QElapsedTimer relogio;
    relogio.start();
    try {
      THttpCliente::New()->Url(servidor.Url(QStringLiteral("/produtos")))->Get();
      ADD_FAILURE() << c.Nome << ": no error raised";
    } catch (const EZelpo& e) {
      EXPECT_TRUE(e.Mensagem().contains(QString::fromUtf8(c.TrechoMensagem))) << c.Nome << ": " << e.what();
    }
    EXPECT_LT(relogio.elapsed(), 5000) << c.Nome;
  }
  // The cap given by the caller wins over the setting, in bytes.
  TServidorBruto servidor(Responder(200, QByteArray(2000, 'x')));
  try {
    THttpCliente::New()->Url(servidor.Url(QStringLiteral("/x")))->TamanhoMaximo(1000)->Get();
    ADD_FAILURE() << "no error raised";
  } catch (const EZelpo& e) {
    EXPECT_TRUE(e.Mensagem().contains(QStringLiteral("maior que o limite de 1000 bytes"))) << e.what();
  }
}

TEST(UtilHttp, TamanhoMaximoEPrazoPadrao) {
  TAmbienteTeste ambiente;
  const QString secao = QStringLiteral("ZELPO_ONLINE");
  EXPECT_EQ(THttpCliente::ToTamanhoMaximoPadrao(), 256LL * 1024 * 1024);
  TUtilIni::doGravaInteger(secao, QStringLiteral("TAMANHO_MAXIMO_RESPOSTA"), 0);
  EXPECT_EQ(THttpCliente::ToTamanhoMaximoPadrao(), 256LL * 1024 * 1024);
  TUtilIni::doGravaInteger(secao, QStringLiteral("TAMANHO_MAXIMO_RESPOSTA"), 3);
  EXPECT_EQ(THttpCliente::ToTamanhoMaximoPadrao(), 3LL * 1024 * 1024);
  struct Caso {
    const char* Prazo;
    int TempoLimite;
    int Esperado;
  };
  const std::vector<Caso> casos{{nullptr, 60000, 600000},
                                {nullptr, 5000, 300000},
                                {"0", 60000, 600000},
                                {"-1", 5000, 300000},
                                {"2", 60000, 2000}};
  for (const Caso& c : casos) {
    if (c.Prazo) TUtilIni::doGravaString(secao, QStringLiteral("PRAZO_REQUISICAO"), QString::fromLatin1(c.Prazo));
    EXPECT_EQ(THttpCliente::ToPrazoPadrao(c.TempoLimite), c.Esperado) << (c.Prazo ? c.Prazo : "(absent)");
  }
}

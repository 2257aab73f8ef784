// Cost of one platform request through the core's HTTP client on loopback, which builds a fresh
// QNetworkAccessManager (and connection) per request so that it works on any thread, against a
// baseline that reuses one manager and its keep-alive connection. Also the request-log block, which
// every request writes. The server is a bare keep-alive listener answering a small JSON body.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include "Bench.Medida.h"
#include "Util.Caminhos.h"
#include "Util.Http.h"
#include "Util.Plataforma.h"

namespace {

// Answers every request on every connection with the same small body, until stopped.
class TServidorFixo {
 public:
  // The port in the zeroed address stays 0, so bind lets the kernel pick a free one and
  // getsockname reads it back into the same struct. The accepting thread starts last, once FSocket
  // and FPorta are set.
  TServidorFixo() {
    FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in e{};
    e.sin_family = AF_INET;
    e.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(FSocket, reinterpret_cast<sockaddr*>(&e), sizeof e);
    ::listen(FSocket, 64);
    socklen_t t = sizeof e;
    ::getsockname(FSocket, reinterpret_cast<sockaddr*>(&e), &t);
    FPorta = ntohs(e.sin_port);
    FAceitador = std::thread([this] { Aceitar(); });
  }
  // The order matters: the flag releases every wait, then the accepting thread is joined first
  // because it is the one that appends to FConexoes; only after that can the vector be walked
  // without a lock.
  ~TServidorFixo() {
    FParar = true;
    FAceitador.join();
    for (auto& c : FConexoes) c.join();
    ::close(FSocket);
  }
  int Porta() const { return FPorta; }

 private:
  // Waits in slices of 20 ms so that a raised FParar is noticed soon even on an idle socket. A
  // hang-up also makes poll return above zero, and the recv that follows then reports it.
  bool Esperar(int aSocket) {
    while (!FParar) {
      pollfd p{aSocket, POLLIN, 0};
      if (::poll(&p, 1, 20) > 0) return true;
    }
    return false;
  }
  void Aceitar() {
    while (Esperar(FSocket)) {
      const int c = ::accept(FSocket, nullptr, nullptr);
      if (c >= 0) FConexoes.emplace_back([this, c] { Atender(c); });
    }
  }
  // Serves one connection on its own thread and closes the socket on leaving, whether the client
  // closed, recv failed or the server is stopping.
  void Atender(int aSocket) {
    static const QByteArray corpoResposta = "{\"mensagem\":\"Empresa validada\",\"carga_agendada\":\"SIM\"}";
    // The connection stays open after the answer, so Content-Length is what tells the client where
    // the body ends.
    static const QByteArray resposta = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                       QByteArray::number(corpoResposta.size()) + "\r\n\r\n" + corpoResposta;
    // Kept across reads: a request may arrive in pieces, or several in one read.
    QByteArray entrada;
    char buffer[8192];
    while (Esperar(aSocket)) {
      const ssize_t n = ::recv(aSocket, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      entrada.append(buffer, n);
      qsizetype fim;
      while ((fim = entrada.indexOf("\r\n\r\n")) >= 0) {
        qsizetype corpo = 0;
        // The split leaves a '\r' on the lines, which trimmed() drops; 15 is the length of
        // "content-length:". Without that header the body counts as empty.
        for (const QByteArray& l : entrada.left(fim).split('\n'))
          if (l.toLower().startsWith("content-length:")) corpo = l.mid(15).trimmed().toLongLong();
        // With the blank line found at 100 and a body of 20, 124 bytes are needed; with fewer, the
        // request stays in entrada until the next recv.
        if (entrada.size() < fim + 4 + corpo) break;
        entrada.remove(0, fim + 4 + corpo);
        ::send(aSocket, resposta.constData(), resposta.size(), MSG_NOSIGNAL);
      }
    }
    ::close(aSocket);
  }

  int FSocket = -1;
  int FPorta = 0;
  // Atomic because the destructor writes it while the other threads poll it.
  std::atomic<bool> FParar{false};
  std::thread FAceitador;
  std::vector<std::thread> FConexoes;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir pasta;
  // Relative paths now resolve inside the temporary folder, which is removed when pasta is
  // destroyed.
  QDir::setCurrent(pasta.path());
  TUtilCaminhos::DefinirDiretorioExecutavel(pasta.path());

  TServidorFixo servidor;
  const QString url = QStringLiteral("http://127.0.0.1:%1/api/empresa/validacao").arg(servidor.Porta());
  const THttpCabecalhos cabecalhos = TUtilPlataforma::ToCabecalhos(TUtilPlataforma::ToToken(QStringLiteral("HASH1234")),
                                                                   QStringLiteral("12345678000199"));
  const int kVezes = argc > 1 ? atoi(argv[1]) : 300;

  const double nosso = MicrosPorVez(kVezes, [&] { THttpCliente::New()->Url(url)->Cabecalhos(cabecalhos)->Get(); });

  QNetworkAccessManager gerenciador;  // one manager, one keep-alive connection
  QNetworkRequest requisicao{QUrl(url)};
  for (const auto& [nome, valor] : cabecalhos) requisicao.setRawHeader(nome.toLatin1(), valor.toUtf8());
  const double base = MicrosPorVez(kVezes, [&] {
    QNetworkReply* r = gerenciador.get(requisicao);
    QEventLoop espera;
    QObject::connect(r, &QNetworkReply::finished, &espera, &QEventLoop::quit);
    // Waiting on a reply that had already finished would never end, as its signal would not come
    // again.
    if (!r->isFinished()) espera.exec();
    r->readAll();
    r->deleteLater();
  });
  Mostrar("GET, fresh manager per request (ours)", nosso, "GET, shared manager, keep-alive", base);

  TLogRequisicao log;
  log.Acao = QStringLiteral("Validação de Empresa");
  log.Url = url;
  log.StatusCode = 200;
  log.Enviado = QStringLiteral("{\"cnpj\":\"12345678000199\",\"token\":\"SEFTSDEyMzQ=\",\"device\":\"CAIXA01\"}");
  log.Recebido = QStringLiteral("{\"mensagem\":\"Empresa validada\",\"carga\":\"SIM\"}");
  // The second entry also occurs as the token in Enviado, so the masking has a match to find.
  log.Segredos = QStringList{QStringLiteral("HASH1234"), QStringLiteral("SEFTSDEyMzQ=")};
  const double bloco = MicrosPorVez(kVezes, [&] {
    TUtilPlataforma::DoGravarLogRequisicao(QStringLiteral("enviadas"), QStringLiteral("log_BENCH_"), log);
  });
  // The baseline is the keep-alive GET measured above, so the ratio reads as the log's cost
  // against one request.
  Mostrar("request-log block (masking + file append)", bloco, "GET, shared manager, keep-alive", base);
  return 0;
}

/*
 * Serves scripted HTTP answers over plain sockets, so a test can cut, delay, withhold or flood a
 * response. One thread accepts a connection, reads the request, records it, asks the script what
 * to do and closes the connection before taking the next. The test's thread shares the recorded
 * requests with it under a mutex, and the stop flag as an atomic. Waits on a socket use short
 * polls so that the destructor's stop is noticed.
 */
#include "Teste.ServidorBruto.h"

#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QString>
#include <chrono>
#include <stdexcept>

namespace {
// Waits until the socket is readable or the server is stopped; false when stopped.
bool Aguardar(int aSocket, const std::atomic<bool>& aParar) {
  while (!aParar) {
    pollfd p{aSocket, POLLIN, 0};
    // The 50 ms limit bounds how long a stop goes unnoticed while the socket is quiet.
    const int n = ::poll(&p, 1, 50);
    if (n > 0) return true;
    if (n < 0) return false;
  }
  return false;
}

// Sends all of aDados unless the client goes away or the server is stopped; false then. A client that
// stops reading keeps the server waiting, never blocked past a stop.
bool Enviar(int aSocket, const char* aDados, qsizetype aTamanho, const std::atomic<bool>& aParar) {
  while (aTamanho > 0) {
    if (aParar) return false;
    pollfd p{aSocket, POLLOUT, 0};
    const int pronto = ::poll(&p, 1, 50);
    if (pronto < 0) return false;
    if (pronto == 0) continue;
    // MSG_NOSIGNAL turns a closed client into an error return instead of a SIGPIPE that would end
    // the test process. MSG_DONTWAIT is needed because a writable socket may still lack room for
    // the whole block.
    const ssize_t n = ::send(aSocket, aDados, aTamanho, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
    if (n <= 0) return false;
    // A send may take just part of the data, so the pointer and the remaining size move on
    // together.
    aDados += n;
    aTamanho -= n;
  }
  return true;
}
}  // namespace

TServidorBruto::TServidorBruto(TRoteirista aRoteirista) : FRoteirista(std::move(aRoteirista)) {
  FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
  int um = 1;
  ::setsockopt(FSocket, SOL_SOCKET, SO_REUSEADDR, &um, sizeof um);
  sockaddr_in endereco{};
  endereco.sin_family = AF_INET;
  endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port; getsockname below reads which one it was.
  endereco.sin_port = 0;
  if (::bind(FSocket, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0 || ::listen(FSocket, 8) != 0)
    throw std::runtime_error("TServidorBruto: bind/listen failed");
  socklen_t tamanho = sizeof endereco;
  ::getsockname(FSocket, reinterpret_cast<sockaddr*>(&endereco), &tamanho);
  FPorta = ntohs(endereco.sin_port);
  // The thread starts last because Laco uses the socket at once.
  FThread = std::thread([this] { Laco(); });
}

TServidorBruto::~TServidorBruto() {
  // The flag must be set before join, or the thread would not end. The socket is closed after
  // that, when the thread no longer uses it.
  FParar = true;
  if (FThread.joinable()) FThread.join();
  ::close(FSocket);
}

QString TServidorBruto::Url(const QString& aCaminho) const {
  return QStringLiteral("http://127.0.0.1:%1%2").arg(FPorta).arg(aCaminho);
}

QList<QByteArray> TServidorBruto::Pedidos() const {
  // The list is copied under the lock, so the caller can read it while the thread adds more.
  std::lock_guard<std::mutex> t(FMutex);
  return FPedidos;
}

QByteArray TServidorBruto::Resposta(int aStatus, const QByteArray& aCorpo, const QByteArray& aContentType) {
  return "HTTP/1.1 " + QByteArray::number(aStatus) + " X\r\nContent-Type: " + aContentType +
         "\r\nContent-Length: " + QByteArray::number(aCorpo.size()) + "\r\nConnection: close\r\n\r\n" + aCorpo;
}

// The total stays -1 until the blank line is found. With the header ending at offset 50 and a
// Content-Length of 10, it becomes 50 + 4 + 10 = 64 bytes; without that header the body counts as
// 0. A client that closes early, or a stop, gives back what had arrived.
QByteArray TServidorBruto::LerPedido(int aSocket) {
  QByteArray pedido;
  qsizetype fimCabecalho = -1;
  qsizetype total = -1;
  char buffer[4096];
  while (total < 0 || pedido.size() < total) {
    if (!Aguardar(aSocket, FParar)) break;
    const ssize_t n = ::recv(aSocket, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    pedido.append(buffer, n);
    if (fimCabecalho < 0 && (fimCabecalho = pedido.indexOf("\r\n\r\n")) >= 0) {
      qsizetype corpo = 0;
      for (const QByteArray& linha : pedido.left(fimCabecalho).split('\n'))
        if (linha.toLower().startsWith("content-length:")) corpo = linha.mid(15).trimmed().toLongLong();
      total = fimCabecalho + 4 + corpo;
    }
  }
  return pedido;
}

void TServidorBruto::Laco() {
  while (Aguardar(FSocket, FParar)) {
    const int conexao = ::accept(FSocket, nullptr, nullptr);
    if (conexao < 0) continue;
    const QByteArray pedido = LerPedido(conexao);
    {
      std::lock_guard<std::mutex> t(FMutex);
      // The request is stored before the answer goes out, so a test that has received the answer
      // also finds its request in Pedidos().
      FPedidos << pedido;
    }
    // The script runs on the server's thread, so state it shares with the test needs its own
    // protection.
    const TRoteiro roteiro = FRoteirista(pedido);
    if (roteiro.Pendurar) {
      // The connection is held open without an answer until the client closes it, seen as a recv
      // of 0, or the server stops. Other clients wait meanwhile.
      while (!FParar) {
        pollfd p{conexao, POLLIN, 0};
        ::poll(&p, 1, 50);
        char lixo[256];
        if ((p.revents & POLLIN) && ::recv(conexao, lixo, sizeof lixo, MSG_DONTWAIT) == 0) break;
      }
    } else if (!roteiro.FecharSemResponder) {
      qsizetype enviado = 0;
      // Cuts are offsets into the response, not lengths: {10, 40} on 100 bytes sends 10, 30 and 60
      // bytes, with a 30 ms pause before the second and third. The full size is added as the last
      // cut so that the rest goes out.
      QList<qsizetype> cortes = roteiro.Cortes;
      cortes << roteiro.Resposta.size();
      bool aberta = true;  // a client that gave up ends the rest of the pieces
      for (const qsizetype corte : cortes) {
        if (!aberta || FParar) break;
        if (enviado > 0) std::this_thread::sleep_for(std::chrono::milliseconds(30));
        while (enviado < qMin(corte, roteiro.Resposta.size())) {
          const ssize_t n = ::send(conexao, roteiro.Resposta.constData() + enviado,
                                   qMin(corte, roteiro.Resposta.size()) - enviado, MSG_NOSIGNAL);
          if (n <= 0) {
            aberta = false;
            break;
          }
          enviado += n;
        }
      }
      // The block is repeated until the client leaves or the server stops. FBytesInundados grows
      // by complete blocks, so a partly sent last one is not counted.
      while (aberta && !roteiro.Inundacao.isEmpty()) {
        aberta = Enviar(conexao, roteiro.Inundacao.constData(), roteiro.Inundacao.size(), FParar);
        if (aberta) FBytesInundados += roteiro.Inundacao.size();
      }
    }
    ::shutdown(conexao, SHUT_RDWR);
    ::close(conexao);
  }
}

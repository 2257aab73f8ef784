/*
 * Forwards bytes between connections accepted on loopback and matching connections to the
 * configured server, all on one background thread. The constructor opens the listening socket and
 * learns its port before it starts DoLaco, which owns the connection pairs and closes them. The
 * other threads reach the running loop through two atomic flags: one pauses forwarding, the other
 * ends the loop so that the destructor can join.
 */
#include "Teste.Retransmissor.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// Nothing is resolved by name: apart from "localhost", a host that is not a dotted IPv4 address
// throws.
sockaddr_in ToEndereco(const QString& aHost, int aPorta) {
  sockaddr_in endereco{};
  endereco.sin_family = AF_INET;
  endereco.sin_port = htons(static_cast<uint16_t>(aPorta));
  const QByteArray host = aHost == QLatin1String("localhost") ? QByteArray("127.0.0.1") : aHost.toLatin1();
  if (inet_pton(AF_INET, host.constData(), &endereco.sin_addr) != 1)
    throw std::runtime_error("relay: not an IPv4 address: " + host.toStdString());
  return endereco;
}

bool DoEscreverTudo(int aSocket, const char* aDados, ssize_t aTamanho) {
  while (aTamanho > 0) {
    // send may take just part of the buffer, hence the loop. MSG_NOSIGNAL turns a closed peer into
    // an error result instead of a SIGPIPE that would end the test process.
    const ssize_t n = ::send(aSocket, aDados, static_cast<size_t>(aTamanho), MSG_NOSIGNAL);
    if (n <= 0) return false;
    aDados += n;
    aTamanho -= n;
  }
  return true;
}

}  // namespace

TRetransmissorTeste::TRetransmissorTeste(const QString& aHost, int aPorta) : FHost(aHost), FPortaServidor(aPorta) {
  FEscuta = ::socket(AF_INET, SOCK_STREAM, 0);
  // Port 0 lets the system choose; getsockname then reads the choice back.
  sockaddr_in endereco = ToEndereco(QStringLiteral("127.0.0.1"), 0);
  socklen_t tamanho = sizeof endereco;
  if (FEscuta < 0 || ::bind(FEscuta, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0 ||
      ::listen(FEscuta, 8) != 0 || ::getsockname(FEscuta, reinterpret_cast<sockaddr*>(&endereco), &tamanho) != 0)
    throw std::runtime_error("relay: cannot listen on loopback");
  FPorta = ntohs(endereco.sin_port);
  FThread = std::thread([this] { DoLaco(); });
}

TRetransmissorTeste::~TRetransmissorTeste() {
  FFim = true;
  // Joining comes before closing, so the loop never polls a closed descriptor.
  FThread.join();
  ::close(FEscuta);
}

void TRetransmissorTeste::DoLaco() {
  std::vector<std::pair<int, int>> pares;  // (program's side, server's side)
  while (!FFim) {
    std::vector<pollfd> fds{{FEscuta, POLLIN, 0}};
    // Suspended, the relay reads nothing more: what either side sends stays in the sockets.
    if (!FSuspenso)
      for (const auto& [cliente, servidor] : pares) {
        // Two entries per pair, in order: indexes 1 and 2 belong to pair 0, 3 and 4 to pair 1,
        // which (i - 1) / 2 relies on.
        fds.push_back({cliente, POLLIN, 0});
        fds.push_back({servidor, POLLIN, 0});
      }
    // The 50 ms limit lets an idle loop notice FFim.
    if (::poll(fds.data(), fds.size(), 50) <= 0) continue;
    if (fds[0].revents & POLLIN) {
      const int cliente = ::accept(FEscuta, nullptr, nullptr);
      const int servidor = ::socket(AF_INET, SOCK_STREAM, 0);
      const sockaddr_in destino = ToEndereco(FHost, FPortaServidor);
      if (cliente >= 0 && servidor >= 0 &&
          ::connect(servidor, reinterpret_cast<const sockaddr*>(&destino), sizeof destino) == 0) {
        pares.emplace_back(cliente, servidor);
      } else {
        if (cliente >= 0) ::close(cliente);
        if (servidor >= 0) ::close(servidor);
      }
    }
    for (size_t i = 1; i < fds.size(); ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      auto& par = pares[(i - 1) / 2];
      if (par.first < 0) continue;  // closed by its other side in this round
      const bool doCliente = fds[i].fd == par.first;
      char buffer[16384];
      const ssize_t n = ::recv(fds[i].fd, buffer, sizeof buffer, 0);
      if (n <= 0 || !DoEscreverTudo(doCliente ? par.second : par.first, buffer, n)) {
        // One side closed: close both (the pair is dropped below).
        ::shutdown(par.first, SHUT_RDWR);
        ::shutdown(par.second, SHUT_RDWR);
        // Marks the pair as closed yet keeps its numbers: 7 becomes -8, and even 0 becomes -1.
        // Erasing here would shift the indexes.
        par = {-par.first - 1, -par.second - 1};
      }
    }
    for (auto it = pares.begin(); it != pares.end();) {
      if (it->first < 0) {
        ::close(-it->first - 1);
        ::close(-it->second - 1);
        it = pares.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (const auto& [cliente, servidor] : pares) {
    ::close(cliente);
    ::close(servidor);
  }
}

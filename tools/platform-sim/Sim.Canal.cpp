#include "Sim.Canal.h"

#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {
// Reads wake up this often to notice a stop request.
constexpr int KFatiaMs = 200;
constexpr int KEscritaMs = 30000;
}  // namespace

TCanal::TCanal(int aFd, SSL_CTX* aContextoTls, const std::atomic<bool>& aParar) : FFd(aFd), FParar(aParar) {
  // Non-blocking, so that no read or handshake step can block past its poll.
  ::fcntl(FFd, F_SETFL, ::fcntl(FFd, F_GETFL) | O_NONBLOCK);
  if (aContextoTls) {
    FSsl = SSL_new(aContextoTls);
    if (FSsl) SSL_set_fd(FSsl, FFd);
  }
}

TCanal::~TCanal() {
  Fechar();
}

bool TCanal::EsperarLeitura(int aTempoLimiteMs) {
  int restante = aTempoLimiteMs;
  while (!FParar.load()) {
    if (FSsl && SSL_pending(FSsl) > 0) return true;
    pollfd p{FFd, POLLIN, 0};
    const int fatia = restante < KFatiaMs ? restante : KFatiaMs;
    const int n = ::poll(&p, 1, fatia);
    if (n > 0) return true;
    if (n < 0 && errno != EINTR) return false;
    restante -= fatia;
    if (restante <= 0) return false;
  }
  return false;
}

bool TCanal::EsperarEscrita(short aEvento) {
  // A client that stops reading may hold a write for a while, but not past a stop or half a minute.
  for (int espera = 0; espera < KEscritaMs && !FParar.load(); espera += KFatiaMs) {
    pollfd p{FFd, aEvento, 0};
    const int n = ::poll(&p, 1, KFatiaMs);
    if (n > 0) return true;
    if (n < 0 && errno != EINTR) return false;
  }
  return false;
}

bool TCanal::Iniciar(int aTempoLimiteMs) {
  if (!FSsl) return FFd >= 0;
  // Non-blocking handshake so a client that connects and says nothing cannot hold the thread.
  while (!FParar.load()) {
    ERR_clear_error();
    const int r = SSL_accept(FSsl);
    if (r == 1) return true;
    const int erro = SSL_get_error(FSsl, r);
    if (erro == SSL_ERROR_WANT_READ) {
      if (!EsperarLeitura(aTempoLimiteMs)) return false;
      continue;
    }
    if (erro == SSL_ERROR_WANT_WRITE) {
      pollfd p{FFd, POLLOUT, 0};
      if (::poll(&p, 1, aTempoLimiteMs) <= 0) return false;
      continue;
    }
    return false;
  }
  return false;
}

bool TCanal::Ler(QByteArray& aBuffer, int aTempoLimiteMs) {
  if (FFd < 0) return false;
  if (!EsperarLeitura(aTempoLimiteMs)) return false;
  char bloco[16384];
  for (;;) {
    qint64 n;
    if (FSsl) {
      ERR_clear_error();
      n = SSL_read(FSsl, bloco, sizeof bloco);
      if (n <= 0) {
        const int erro = SSL_get_error(FSsl, static_cast<int>(n));
        if (erro == SSL_ERROR_WANT_READ) {
          // Only a TLS record fragment arrived; wait for the rest.
          if (!EsperarLeitura(aTempoLimiteMs)) return false;
          continue;
        }
        return false;
      }
    } else {
      n = ::recv(FFd, bloco, sizeof bloco, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        if (!EsperarLeitura(aTempoLimiteMs)) return false;
        continue;
      }
      if (n <= 0) return false;
    }
    aBuffer.append(bloco, n);
    return true;
  }
}

bool TCanal::Escrever(const QByteArray& aDados) {
  return Escrever(aDados.constData(), aDados.size());
}

bool TCanal::Escrever(const char* aDados, qint64 aTamanho) {
  if (FFd < 0) return false;
  qint64 enviado = 0;
  while (enviado < aTamanho) {
    qint64 n;
    if (FSsl) {
      ERR_clear_error();
      n = SSL_write(FSsl, aDados + enviado, static_cast<int>(qMin<qint64>(aTamanho - enviado, 1 << 20)));
      if (n <= 0) {
        const int erro = SSL_get_error(FSsl, static_cast<int>(n));
        if (erro == SSL_ERROR_WANT_WRITE || erro == SSL_ERROR_WANT_READ) {
          if (!EsperarEscrita(erro == SSL_ERROR_WANT_WRITE ? POLLOUT : POLLIN)) return false;
          continue;
        }
        return false;
      }
    } else {
      n = ::send(FFd, aDados + enviado, aTamanho - enviado, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        if (!EsperarEscrita(POLLOUT)) return false;
        continue;
      }
      if (n <= 0) return false;
    }
    enviado += n;
  }
  return true;
}

bool TCanal::IsPeerFechou() const {
  if (FFd < 0) return true;
  pollfd p{FFd, static_cast<short>(POLLIN | POLLRDHUP), 0};
  if (::poll(&p, 1, 0) <= 0) return false;
  if (p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) return true;
  if (FSsl) return false;  // pending TLS bytes: the client is still there
  char c;
  const ssize_t n = ::recv(FFd, &c, 1, MSG_PEEK | MSG_DONTWAIT);
  return n == 0;
}

void TCanal::Derrubar() {
  if (FFd < 0) return;
  if (FSsl) {
    SSL_free(FSsl);
    FSsl = nullptr;
  }
  ::shutdown(FFd, SHUT_RDWR);
  ::close(FFd);
  FFd = -1;
}

void TCanal::Fechar() {
  if (FFd < 0) return;
  if (FSsl) {
    SSL_shutdown(FSsl);
    SSL_free(FSsl);
    FSsl = nullptr;
  }
  // Lingering close: closing with unread input would send a reset that can destroy the tail of what
  // we just wrote before the client reads it. Say we are done, then drain briefly until the peer closes.
  ::shutdown(FFd, SHUT_WR);
  char descarte[4096];
  for (int i = 0; i < 10; ++i) {
    pollfd p{FFd, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    const ssize_t n = ::recv(FFd, descarte, sizeof descarte, MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) break;
  }
  ::close(FFd);
  FFd = -1;
}

/*
 * Runs an HTTP server in which one thread accepts sockets and each accepted connection is served
 * on a thread of its own. Iniciar binds and starts the accept loop; DoAtender then reads requests
 * from a channel, hands them to the handler and sends each answer in the way its mode asks for,
 * broken ones included. FParar is the stop flag the loops check, while FMutex guards the
 * connection list and backs the condition variable that delayed handlers sleep on. Parar does its
 * work once and is also run by the destructor.
 */
#include "Sim.Servidor.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDateTime>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "Sim.Canal.h"
#include "Sim.Leitura.h"

namespace {
// Bodies above this size are written apart from the head; one of exactly 65536 bytes still goes
// out joined to it.
constexpr qsizetype kCorpoSeparado = 64 * 1024;
// Counts finished connections not yet collected too. One beyond the limit is accepted and closed
// at once, without an answer.
constexpr int KMaxConexoes = 512;

// HTTP/1.0 closes unless the client asks for keep-alive; every other version stays open unless the
// client says close. Lowering the value first lets "Keep-Alive" match as well.
bool IsManterConexao(const TRequisicao& aReq) {
  const QByteArray conexao = aReq.Cabecalho("Connection").toLower();
  if (aReq.Versao == "HTTP/1.0") return conexao.contains("keep-alive");
  return !conexao.contains("close");
}

// The HTTP date (RFC 7231's IMF-fixdate) of now moved by aDesvioSegundos: the clock a client compares its
// own with. Written by hand because the day and month names must stay English whatever the locale.
QByteArray ToDataHttp(qint64 aDesvioSegundos) {
  static const char* const kDias[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  static const char* const kMeses[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const QDateTime agora = QDateTime::currentDateTimeUtc().addSecs(aDesvioSegundos);
  const QDate d = agora.date();
  const QTime t = agora.time();
  // Qt numbers weekdays from 1 for Monday and months from 1, hence the minus one: a Sunday in
  // March takes kDias[6] and kMeses[2]. The day is padded, so the 5th reads "05".
  return QByteArray(kDias[d.dayOfWeek() - 1]) + ", " + QByteArray::number(d.day()).rightJustified(2, '0') + ' ' +
         kMeses[d.month() - 1] + ' ' + QByteArray::number(d.year()) + ' ' +
         t.toString(QStringLiteral("HH:mm:ss")).toLatin1() + " GMT";
}

// The length is passed separately from the body so that a truncated answer can announce more than
// it will send.
QByteArray ToCabecalhoResposta(const TResposta& aResp, qint64 aTamanhoDeclarado, bool aManter, qint64 aDesvioRelogio) {
  QByteArray s = "HTTP/1.1 " + QByteArray::number(aResp.Status) + ' ' + ToTextoStatus(aResp.Status) + "\r\n";
  s += "Server: zelpo-platform-sim\r\n";
  s += "Date: " + ToDataHttp(aDesvioRelogio) + "\r\n";
  if (!aResp.ContentType.isEmpty()) s += "Content-Type: " + aResp.ContentType + "\r\n";
  s += "Content-Length: " + QByteArray::number(aTamanhoDeclarado) + "\r\n";
  for (const auto& [nome, valor] : aResp.Cabecalhos) s += nome + ": " + valor + "\r\n";
  s += aManter ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
  s += "\r\n";
  return s;
}
}  // namespace

// Waits on the server's condition variable in short slices, watching the client's socket and the
// release condition.
class TServidor::TEsperaConexao : public iEspera {
 public:
  TEsperaConexao(TServidor& aServidor, TCanal& aCanal) : FServidor(aServidor), FCanal(aCanal) {}
  // Returns true when the time runs out or the release condition holds, and false when the client
  // hung up or the server is stopping. An empty aLiberada leaves only the time to end the wait
  // normally.
  bool Aguardar(qint64 aMs, const std::function<bool()>& aLiberada) override {
    const auto fim = std::chrono::steady_clock::now() + std::chrono::milliseconds(aMs);
    std::unique_lock<std::mutex> trava(FServidor.FMutex);
    while (!FServidor.FParar.load()) {
      const auto agora = std::chrono::steady_clock::now();
      if (agora >= fim || (aLiberada && aLiberada())) return true;
      if (FCanal.IsPeerFechou()) return false;
      // Only Parar signals FAcordar, so a hang-up or a release is noticed by looking again after
      // at most 20 ms. With 5 ms left the slice is 5 ms, which keeps the deadline exact.
      FServidor.FAcordar.wait_for(
          trava, std::min<std::chrono::steady_clock::duration>(fim - agora, std::chrono::milliseconds(20)));
    }
    return false;
  }

 private:
  TServidor& FServidor;
  TCanal& FCanal;
};

TServidor::TServidor(THandler aHandler) : FHandler(std::move(aHandler)) {}

// Threads must be joined before the members go: destroying a std::thread that is still joinable
// terminates the process.
TServidor::~TServidor() {
  Parar();
}

// Tries each address the host resolves to, IPv4 or IPv6, and keeps the first that both binds and
// listens. If none does, aErro ends with the reason of the last attempt that set one.
bool TServidor::Iniciar(const QString& aHost, quint16 aPorta, SSL_CTX* aContextoTls, QString& aErro) {
  FContextoTls = aContextoTls;
  addrinfo dica{};
  dica.ai_family = AF_UNSPEC;
  dica.ai_socktype = SOCK_STREAM;
  dica.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* lista = nullptr;
  const QByteArray host = aHost.toUtf8();
  const QByteArray porta = QByteArray::number(aPorta);
  if (const int r = ::getaddrinfo(host.constData(), porta.constData(), &dica, &lista); r != 0) {
    aErro = QStringLiteral("endereço inválido %1: %2").arg(aHost, QString::fromUtf8(gai_strerror(r)));
    return false;
  }
  for (addrinfo* a = lista; a; a = a->ai_next) {
    const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    const int um = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &um, sizeof um);
    if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, 128) == 0) {
      FFdEscuta = fd;
      break;
    }
    // Read errno before close, which may overwrite it.
    aErro = QString::fromLocal8Bit(std::strerror(errno));
    ::close(fd);
  }
  ::freeaddrinfo(lista);
  if (FFdEscuta < 0) {
    aErro = QStringLiteral("não foi possível escutar em %1:%2: %3").arg(aHost).arg(aPorta).arg(aErro);
    return false;
  }
  // The port is asked of the socket because with aPorta 0 the system chose it. It comes in network
  // byte order, in a different structure for each address family.
  sockaddr_storage endereco{};
  socklen_t tamanho = sizeof endereco;
  ::getsockname(FFdEscuta, reinterpret_cast<sockaddr*>(&endereco), &tamanho);
  FPorta = ntohs(endereco.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&endereco)->sin6_port
                                                : reinterpret_cast<sockaddr_in*>(&endereco)->sin_port);
  // Started last, since the loop uses FFdEscuta and FContextoTls without a lock.
  FAceitador = std::thread([this] { DoAceitar(); });
  return true;
}

void TServidor::Parar() {
  if (FParar.exchange(true)) return;
  {
    // FParar is already set, and a waiter holds this mutex from its check of the flag until it
    // sleeps, so the notification cannot fall between the two.
    std::lock_guard<std::mutex> trava(FMutex);
    FAcordar.notify_all();
  }
  if (FFdEscuta >= 0) ::shutdown(FFdEscuta, SHUT_RDWR);  // wakes the accept loop's poll at once
  // Once the accept thread has ended, nothing else uses the descriptor or adds to FConexoes, so
  // the close and the final collection can follow.
  if (FAceitador.joinable()) FAceitador.join();
  if (FFdEscuta >= 0) ::close(FFdEscuta);
  FFdEscuta = -1;
  DoRecolher(true);
}

// Connections are picked under the lock but joined outside it: a thread inside Aguardar needs
// FMutex to leave, so joining with it held would deadlock.
void TServidor::DoRecolher(bool aTodas) {
  std::list<TConexao> terminadas;
  {
    std::lock_guard<std::mutex> trava(FMutex);
    for (auto i = FConexoes.begin(); i != FConexoes.end();) {
      auto proxima = std::next(i);
      // splice moves the list node without moving the TConexao, so the reference its thread holds
      // stays valid. The next iterator was taken first because i now belongs to the other list.
      if (aTodas || i->Terminada.load()) terminadas.splice(terminadas.end(), FConexoes, i);
      i = proxima;
    }
  }
  for (auto& c : terminadas)
    if (c.Thread.joinable()) c.Thread.join();
}

void TServidor::DoAceitar() {
  while (!FParar.load()) {
    DoRecolher(false);
    pollfd p{FFdEscuta, POLLIN, 0};
    // The 200 ms limit brings the loop back to check FParar and collect finished threads even when
    // nobody connects.
    if (::poll(&p, 1, 200) <= 0) continue;
    const int fd = ::accept4(FFdEscuta, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard<std::mutex> trava(FMutex);
    if (static_cast<int>(FConexoes.size()) >= KMaxConexoes) {
      ::close(fd);
      continue;
    }
    FConexoes.emplace_back();
    TConexao& conexao = FConexoes.back();
    conexao.Thread = std::thread([this, fd, &conexao] {
      {
        // The inner block destroys the channel before Terminada is set, so a flagged thread has
        // only its return left and joining it is quick.
        TCanal canal(fd, FContextoTls, FParar);
        if (canal.Iniciar(10000)) DoAtender(canal);
      }
      conexao.Terminada = true;
    });
  }
}

// Serves one request after another until either side ends the connection. The buffer outlives each
// round, so whatever LerRequisicao leaves in it is there for the next request.
void TServidor::DoAtender(TCanal& aCanal) {
  QByteArray buffer;
  while (!FParar.load()) {
    TRequisicao req;
    const TLeitura leitura = LerRequisicao(aCanal, buffer, req);
    if (leitura == TLeitura::Fim) return;
    if (leitura != TLeitura::Ok) {
      if (FParar.load()) return;
      // After a request that could not be read, the start of the next is unknown, so the error
      // answer always closes the connection.
      const int status = leitura == TLeitura::GrandeDemais ? 413 : leitura == TLeitura::CabecalhoGrande ? 431 : 400;
      const TResposta r = TResposta::Texto(status, QString::fromLatin1(ToTextoStatus(status)));
      aCanal.Escrever(ToCabecalhoResposta(r, r.Corpo.size(), false, FDesvioRelogio) + r.Corpo);
      return;
    }

    TEsperaConexao espera(*this, aCanal);
    TResposta resp;
    // An exception escaping a connection thread would terminate the whole process; here it becomes
    // a 500 and the connection can go on.
    try {
      resp = FHandler(req, espera);
    } catch (const std::exception& e) {
      resp = TResposta::Mensagem(500, QStringLiteral("Erro interno do simulador: %1").arg(QString::fromUtf8(e.what())));
    }

    switch (resp.Modo) {
      case TResposta::Modo::Abandono:
        return;
      case TResposta::Modo::Queda:
        aCanal.Derrubar();
        return;
      case TResposta::Modo::Truncado: {
        // Announce the whole body, send the first half (nothing when it is shorter than two bytes,
        // announcing 64 bytes more than there are), then hang up.
        const qint64 declarado = resp.Corpo.size() < 2 ? resp.Corpo.size() + 64 : resp.Corpo.size();
        // A body of 100 bytes announces 100 and sends 50; a body of 1 byte announces 65 and sends
        // none.
        const qint64 enviado = resp.Corpo.size() < 2 ? 0 : resp.Corpo.size() / 2;
        aCanal.Escrever(ToCabecalhoResposta(resp, declarado, false, FDesvioRelogio));
        aCanal.Escrever(resp.Corpo.constData(), enviado);
        return;
      }
      case TResposta::Modo::Gotejamento:
        // A platform that answers, but a byte at a time: the client's inactivity limit never fires.
        if (!aCanal.Escrever(ToCabecalhoResposta(resp, resp.Corpo.size(), false, FDesvioRelogio))) return;
        // 20 bytes at 500 ms take about 10 s. FParar is checked before each byte so that stopping
        // does not wait for the rest.
        for (qsizetype i = 0; i < resp.Corpo.size() && !FParar.load(); ++i) {
          if (!aCanal.Escrever(resp.Corpo.constData() + i, 1)) return;
          std::this_thread::sleep_for(std::chrono::milliseconds(resp.IntervaloMs));
        }
        return;
      case TResposta::Modo::Normal:
        break;
    }
    // Decided once, so that the Connection header and the return below agree even if a stop
    // arrives in between.
    const bool manter = IsManterConexao(req) && !FParar.load();
    // A large body goes out on its own rather than being copied behind the head.
    const QByteArray cabecalho = ToCabecalhoResposta(resp, resp.Corpo.size(), manter, FDesvioRelogio);
    const bool enviou = resp.Corpo.size() > kCorpoSeparado ? aCanal.Escrever(cabecalho) && aCanal.Escrever(resp.Corpo)
                                                           : aCanal.Escrever(cabecalho + resp.Corpo);
    if (!enviou) return;
    if (!manter) return;
  }
}

// Connectivity checks of TUtilSystem. Every check is bounded in time and never raises: the start of a
// run and the device operations ask them on the worker or UI thread and only want yes or no.
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkProxy>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QUrl>
#include <chrono>
#include <future>
#include <optional>
#include <thread>

#include "Util.FrontEnd.h"
#include "Util.Proxy.h"
#include "Util.System.h"

#ifndef Q_OS_WIN
#include <arpa/inet.h>
#include <netinet/icmp6.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#else
// In this order: the ICMP helper's declarations use the types of the headers before it.
// clang-format off
#include <winsock2.h>
#include <iphlpapi.h>
#include <icmpapi.h>
// clang-format on

#include <cstring>
#endif

namespace {

using TRelogioMonotono = std::chrono::steady_clock;
constexpr std::chrono::milliseconds LIMITE_CONEXAO{3000};
constexpr std::chrono::milliseconds LIMITE_PING{3000};

int ToRestanteMs(TRelogioMonotono::time_point aPrazo) {
  const auto resto = std::chrono::duration_cast<std::chrono::milliseconds>(aPrazo - TRelogioMonotono::now());
  return resto.count() > 0 ? static_cast<int>(resto.count()) : 0;
}

// Name resolution with a deadline. The system resolver cannot be interrupted, so it runs on a thread of
// its own that is left to finish by itself when the deadline passes; it shares nothing but its promise.
QList<QHostAddress> DoResolver(const QString& aHost, TRelogioMonotono::time_point aPrazo, QString* aErro = nullptr) {
  QHostAddress literal;
  if (literal.setAddress(aHost)) return {literal};
  auto promessa = std::make_shared<std::promise<QHostInfo>>();
  auto futuro = promessa->get_future();
  try {
    std::thread([promessa, aHost] {
      try {
        promessa->set_value(QHostInfo::fromName(aHost));
      } catch (...) {
        try {
          promessa->set_exception(std::current_exception());
        } catch (...) {
        }
      }
    }).detach();
  } catch (...) {
    if (aErro) *aErro = QStringLiteral("Não foi possível resolver %1").arg(aHost);
    return {};
  }
  if (futuro.wait_until(aPrazo) != std::future_status::ready) {
    if (aErro) *aErro = QStringLiteral("Tempo esgotado ao resolver %1").arg(aHost);
    return {};
  }
  const QHostInfo info = futuro.get();
  if (info.error() != QHostInfo::NoError && aErro) *aErro = info.errorString();
  return info.addresses();
}

// A direct TCP connection (no proxy) to the first address that accepts before the deadline.
bool IsConectaTcp(const QString& aHost, quint16 aPorta, TRelogioMonotono::time_point aPrazo, QString* aErro = nullptr) {
  const QList<QHostAddress> enderecos = DoResolver(aHost, aPrazo, aErro);
  if (enderecos.isEmpty() && aErro && aErro->isEmpty()) *aErro = QStringLiteral("Host não encontrado: %1").arg(aHost);
  for (const QHostAddress& endereco : enderecos) {
    const int restante = ToRestanteMs(aPrazo);
    if (restante <= 0) {
      if (aErro) *aErro = QStringLiteral("Tempo esgotado ao conectar a %1:%2").arg(aHost).arg(aPorta);
      break;
    }
    QTcpSocket socket;
    socket.setProxy(QNetworkProxy::NoProxy);
    socket.connectToHost(endereco, aPorta);
    if (socket.waitForConnected(restante)) {
      socket.abort();
      return true;
    }
    if (aErro) *aErro = socket.errorString();
    socket.abort();
  }
  return false;
}

// Through an HTTP proxy: the proxy is asked to CONNECT to the host, as the requests themselves will be;
// a proxy that refuses (407, 403) or cannot be reached means no way out, and aMotivo says which.
bool IsConectaPorProxy(const QNetworkProxy& aProxy, const QString& aHost, quint16 aPorta,
                       TRelogioMonotono::time_point aPrazo, QString* aMotivo) {
  QTcpSocket socket;
  socket.setProxy(aProxy);
  socket.connectToHost(aHost, aPorta);
  const bool conectado = socket.waitForConnected(qMax(1, ToRestanteMs(aPrazo)));
  socket.abort();
  if (!conectado && aMotivo) *aMotivo = TUtilProxy::ToDiagnostico(aProxy, aHost, aPorta, ToRestanteMs(aPrazo) + 1000);
  return conectado;
}

quint16 ToPortaPadrao(const QUrl& aUrl) {
  const QString esquema = aUrl.scheme().toLower();
  return static_cast<quint16>(aUrl.port(esquema == QLatin1String("http") ? 80 : 443));
}

enum class TResultadoPing { Resposta, SemResposta, Indisponivel };

#ifndef Q_OS_WIN

quint16 ToSomaVerificacao(const unsigned char* aDados, size_t aTamanho) {
  quint32 soma = 0;
  for (size_t i = 0; i + 1 < aTamanho; i += 2) soma += static_cast<quint32>(aDados[i] << 8 | aDados[i + 1]);
  if (aTamanho % 2) soma += static_cast<quint32>(aDados[aTamanho - 1] << 8);
  while (soma >> 16) soma = (soma & 0xFFFF) + (soma >> 16);
  return static_cast<quint16>(~soma);
}

class TSocketNativo {
 public:
  explicit TSocketNativo(int aDescritor) : FDescritor(aDescritor) {}
  ~TSocketNativo() {
    if (FDescritor >= 0) ::close(FDescritor);
  }
  TSocketNativo(const TSocketNativo&) = delete;
  TSocketNativo& operator=(const TSocketNativo&) = delete;
  int Descritor() const { return FDescritor; }

 private:
  int FDescritor;
};

// One ICMP echo. The unprivileged datagram ICMP socket is tried first (the kernel then owns the
// identifier and answers errors through the socket); a raw socket is the fallback where that kind is
// not allowed; when neither can be opened the caller falls back to a TCP connect.
TResultadoPing DoPingIcmp(const QHostAddress& aEndereco, TRelogioMonotono::time_point aPrazo) {
  const bool v6 = aEndereco.protocol() == QAbstractSocket::IPv6Protocol;
  const int familia = v6 ? AF_INET6 : AF_INET;
  const int protocolo = v6 ? static_cast<int>(IPPROTO_ICMPV6) : static_cast<int>(IPPROTO_ICMP);
  bool bruto = false;
  int fd = ::socket(familia, SOCK_DGRAM | SOCK_CLOEXEC, protocolo);
  if (fd < 0) {
    fd = ::socket(familia, SOCK_RAW | SOCK_CLOEXEC, protocolo);
    bruto = true;
  }
  if (fd < 0) return TResultadoPing::Indisponivel;
  TSocketNativo socket(fd);

  sockaddr_storage destino{};
  socklen_t tamanhoDestino = 0;
  if (v6) {
    auto* d = reinterpret_cast<sockaddr_in6*>(&destino);
    d->sin6_family = AF_INET6;
    const Q_IPV6ADDR ip = aEndereco.toIPv6Address();
    std::memcpy(&d->sin6_addr, &ip, sizeof(ip));
    d->sin6_scope_id = static_cast<uint32_t>(aEndereco.scopeId().toUInt());
    tamanhoDestino = sizeof(sockaddr_in6);
  } else {
    auto* d = reinterpret_cast<sockaddr_in*>(&destino);
    d->sin_family = AF_INET;
    d->sin_addr.s_addr = htonl(aEndereco.toIPv4Address());
    tamanhoDestino = sizeof(sockaddr_in);
  }

  const quint16 identificador = static_cast<quint16>(::getpid() & 0xFFFF);
  const quint16 sequencia = static_cast<quint16>(QRandomGenerator::global()->bounded(1, 0xFFFF));
  unsigned char pedido[8 + 16] = {};
  pedido[0] = v6 ? 128 : 8;  // echo request
  pedido[4] = static_cast<unsigned char>(identificador >> 8);
  pedido[5] = static_cast<unsigned char>(identificador & 0xFF);
  pedido[6] = static_cast<unsigned char>(sequencia >> 8);
  pedido[7] = static_cast<unsigned char>(sequencia & 0xFF);
  for (size_t i = 8; i < sizeof(pedido); ++i) pedido[i] = static_cast<unsigned char>('a' + i % 26);
  if (!v6) {  // the kernel fills in the ICMPv6 checksum itself
    const quint16 soma = ToSomaVerificacao(pedido, sizeof(pedido));
    pedido[2] = static_cast<unsigned char>(soma >> 8);
    pedido[3] = static_cast<unsigned char>(soma & 0xFF);
  }
  if (::sendto(fd, pedido, sizeof(pedido), 0, reinterpret_cast<sockaddr*>(&destino), tamanhoDestino) < 0)
    return TResultadoPing::SemResposta;

  const unsigned char tipoResposta = v6 ? 129 : 0;
  for (;;) {
    const int restante = ToRestanteMs(aPrazo);
    if (restante <= 0) return TResultadoPing::SemResposta;
    pollfd espera{fd, POLLIN, 0};
    const int pronto = ::poll(&espera, 1, restante);
    if (pronto < 0 && errno == EINTR) continue;
    if (pronto <= 0) return TResultadoPing::SemResposta;

    unsigned char resposta[1500];
    sockaddr_storage origem{};
    socklen_t tamanhoOrigem = sizeof(origem);
    const ssize_t lidos =
        ::recvfrom(fd, resposta, sizeof(resposta), 0, reinterpret_cast<sockaddr*>(&origem), &tamanhoOrigem);
    if (lidos < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return TResultadoPing::SemResposta;  // an error reported for our echo (unreachable and the like)
    }
    const unsigned char* icmp = resposta;
    size_t tamanho = static_cast<size_t>(lidos);
    if (bruto && !v6) {  // raw IPv4 sockets hand over the IP header as well
      const size_t cabecalho = static_cast<size_t>(resposta[0] & 0x0F) * 4;
      if (tamanho < cabecalho + 8) continue;
      icmp += cabecalho;
      tamanho -= cabecalho;
    }
    if (tamanho < 8) continue;
    const quint16 id = static_cast<quint16>(icmp[4] << 8 | icmp[5]);
    const quint16 seq = static_cast<quint16>(icmp[6] << 8 | icmp[7]);
    if (icmp[0] == tipoResposta && seq == sequencia && (!bruto || id == identificador)) return TResultadoPing::Resposta;
    // Raw sockets see every ICMP message of the host (our own request on loopback, other programs'
    // traffic); only our reply counts, anything else is skipped until the deadline.
  }
}

#else

// The ICMP helper's handle, closed on every way out.
class TCanalIcmp {
 public:
  explicit TCanalIcmp(HANDLE aCanal) : FCanal(aCanal) {}
  ~TCanalIcmp() {
    if (IsAberto()) IcmpCloseHandle(FCanal);
  }
  TCanalIcmp(const TCanalIcmp&) = delete;
  TCanalIcmp& operator=(const TCanalIcmp&) = delete;
  bool IsAberto() const { return FCanal != INVALID_HANDLE_VALUE && FCanal != nullptr; }
  HANDLE Canal() const { return FCanal; }

 private:
  HANDLE FCanal;
};

// One ICMP echo through Windows' ICMP helper (IcmpSendEcho), which needs no privilege;
// when the helper cannot be opened the caller falls back to a TCP connect.
TResultadoPing DoPingIcmp(const QHostAddress& aEndereco, TRelogioMonotono::time_point aPrazo) {
  unsigned char pedido[16];
  for (size_t i = 0; i < sizeof(pedido); ++i) pedido[i] = static_cast<unsigned char>('a' + i % 26);
  const DWORD limite = static_cast<DWORD>(qMax(1, ToRestanteMs(aPrazo)));
  // The MinGW headers lack the ICMPv6 reply's layout: an IPv6 address takes the TCP check instead.
  if (aEndereco.protocol() != QAbstractSocket::IPv4Protocol) return TResultadoPing::Indisponivel;
  TCanalIcmp canal(IcmpCreateFile());
  if (!canal.IsAberto()) return TResultadoPing::Indisponivel;
  const IPAddr destino = htonl(aEndereco.toIPv4Address());
  // Room for the reply, its echoed data and an ICMP error's 8 bytes, as the call asks.
  alignas(ICMP_ECHO_REPLY) unsigned char resposta[sizeof(ICMP_ECHO_REPLY) + sizeof(pedido) + 8];
  if (IcmpSendEcho(canal.Canal(), destino, pedido, sizeof(pedido), nullptr, resposta, sizeof(resposta), limite) == 0)
    return TResultadoPing::SemResposta;
  return reinterpret_cast<const ICMP_ECHO_REPLY*>(resposta)->Status == IP_SUCCESS ? TResultadoPing::Resposta
                                                                                  : TResultadoPing::SemResposta;
}

#endif

}  // namespace

bool TUtilSystem::IsPossuiConexaoInternet(const QString& AUrl, QString* AMotivo) {
  try {
    const QUrl url(AUrl.trimmed());
    if (!url.isValid() || url.host().isEmpty()) return false;
    const auto prazo = TRelogioMonotono::now() + LIMITE_CONEXAO;
    const QNetworkProxy proxy = TUtilProxy::ToProxy(url);
    if (proxy.type() == QNetworkProxy::HttpProxy)
      return IsConectaPorProxy(proxy, url.host(), ToPortaPadrao(url), prazo, AMotivo);
    return IsConectaTcp(url.host(), ToPortaPadrao(url), prazo);
  } catch (const std::exception& e) {
    if (AMotivo) *AMotivo = QString::fromUtf8(e.what());
    return false;
  } catch (...) {
    return false;
  }
}

bool TUtilSystem::IsPossuiConexaoGooglePing() {
  try {
    const QUrl url(ToUrlInternet().trimmed());
    if (!url.isValid() || url.host().isEmpty()) return false;
    const auto prazo = TRelogioMonotono::now() + LIMITE_PING;
    const QList<QHostAddress> enderecos = DoResolver(url.host(), prazo);
    if (enderecos.isEmpty()) return false;
    switch (DoPingIcmp(enderecos.first(), prazo)) {
      case TResultadoPing::Resposta:
        return true;
      case TResultadoPing::SemResposta:
        return false;
      case TResultadoPing::Indisponivel:
        break;
    }
    return IsConectaTcp(url.host(), ToPortaPadrao(url), TRelogioMonotono::now() + LIMITE_CONEXAO);
  } catch (...) {
    return false;
  }
}

bool TUtilSystem::IsPingandoIP(const QString& AIP, int APorta) {
  QString erro;
  bool conectado = false;
  try {
    conectado =
        APorta > 0 && APorta <= 65535 &&
        IsConectaTcp(AIP.trimmed(), static_cast<quint16>(APorta), TRelogioMonotono::now() + LIMITE_CONEXAO, &erro);
    if (!conectado && erro.isEmpty()) erro = QStringLiteral("Porta inválida: %1").arg(APorta);
  } catch (const std::exception& e) {
    erro = QString::fromUtf8(e.what());
  } catch (...) {
    erro = QStringLiteral("Erro desconhecido");
  }
  if (!conectado) TFrontEnd::Atual()->MostrarErro(QStringLiteral("Erro: \r\n") + erro);
  return conectado;
}

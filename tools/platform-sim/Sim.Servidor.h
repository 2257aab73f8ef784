#pragma once
// A small HTTP/1.1 server on plain sockets (optionally TLS) with one thread per connection. Written
// by hand rather than taken from a library because a test peer must misbehave on purpose: keep the
// request headers in the order they were sent, drop a connection without a word, or send an answer
// shorter than it announced.
#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

#include "Sim.Http.h"

typedef struct ssl_ctx_st SSL_CTX;

class TCanal;

class TServidor {
 public:
  using THandler = std::function<TResposta(const TRequisicao&, iEspera&)>;

  explicit TServidor(THandler aHandler);
  ~TServidor();

  // Binds and starts accepting; aPorta 0 picks a free port. aContextoTls (owned by the caller, must
  // outlive the server) switches to HTTPS. Returns false with a message on failure.
  bool Iniciar(const QString& aHost, quint16 aPorta, SSL_CTX* aContextoTls, QString& aErro);
  quint16 Porta() const { return FPorta; }
  // How far the "Date" header of every answer is from this machine's clock, in seconds (a platform
  // whose clock, or the client's, is wrong). Set before Iniciar.
  void DefinirDesvioRelogio(qint64 aSegundos) { FDesvioRelogio = aSegundos; }

  // Stops accepting, wakes every waiting handler, ends every connection and joins the threads.
  void Parar();

 private:
  class TEsperaConexao;
  struct TConexao {
    std::thread Thread;
    std::atomic<bool> Terminada{false};
  };

  void DoAceitar();
  void DoAtender(TCanal& aCanal);
  void DoRecolher(bool aTodas);

  THandler FHandler;
  int FFdEscuta = -1;
  quint16 FPorta = 0;
  SSL_CTX* FContextoTls = nullptr;
  qint64 FDesvioRelogio = 0;
  std::atomic<bool> FParar{false};
  std::thread FAceitador;

  std::mutex FMutex;  // guards FConexoes and the wake-up of waiting handlers
  std::condition_variable FAcordar;
  std::list<TConexao> FConexoes;
};

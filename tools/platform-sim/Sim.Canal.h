#pragma once
// One accepted connection as a byte stream, plain TCP or TLS over it. Owns the socket. Reads are
// bounded by a time-out and give up when the server stops, so no connection thread can hang.
#include <QByteArray>
#include <QString>
#include <atomic>
#include <memory>

#include "Sim.Leitura.h"

typedef struct ssl_ctx_st SSL_CTX;
typedef struct ssl_st SSL;

class TCanal : public iFluxo {
 public:
  // Takes ownership of aFd. With aContextoTls set, the TLS handshake runs in Iniciar().
  TCanal(int aFd, SSL_CTX* aContextoTls, const std::atomic<bool>& aParar);
  ~TCanal();
  TCanal(const TCanal&) = delete;
  TCanal& operator=(const TCanal&) = delete;

  bool Iniciar(int aTempoLimiteMs);  // TLS handshake; always true for plain TCP

  // Appends what arrives to aBuffer; false on end of stream, error, time-out or stop.
  bool Ler(QByteArray& aBuffer, int aTempoLimiteMs) override;
  bool Escrever(const QByteArray& aDados) override;
  bool Escrever(const char* aDados, qint64 aTamanho);

  // True when the peer has closed or reset its side (checked without consuming data).
  bool IsPeerFechou() const;

  // Ends the connection at once, without a TLS close_notify: for "drop the connection" faults.
  void Derrubar();
  void Fechar();  // orderly close

  int Fd() const { return FFd; }

 private:
  bool EsperarLeitura(int aTempoLimiteMs);
  bool EsperarEscrita(short aEvento);

  int FFd;
  SSL* FSsl = nullptr;
  const std::atomic<bool>& FParar;
};

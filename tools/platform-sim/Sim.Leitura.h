#pragma once
// Reading one HTTP/1.1 request off a byte stream. The stream is an interface so that the same parser
// reads a connection (TCanal) and, in the fuzz tests, bytes held in memory.
#include <QByteArray>

#include "Sim.Http.h"

class iFluxo {
 public:
  virtual ~iFluxo() = default;
  // Appends what arrives to aBuffer; false on end of stream, error, time-out or stop.
  virtual bool Ler(QByteArray& aBuffer, int aTempoLimiteMs) = 0;
  virtual bool Escrever(const QByteArray& aDados) = 0;
};

enum class TLeitura { Ok, Fim, Invalida, GrandeDemais, CabecalhoGrande };

// Reads one request. aBuffer holds what arrived before and keeps what arrived after it (the next
// request of a kept-alive connection). Fim: the stream ended before a request started.
TLeitura LerRequisicao(iFluxo& aFluxo, QByteArray& aBuffer, TRequisicao& aReq);

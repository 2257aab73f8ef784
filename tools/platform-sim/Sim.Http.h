#pragma once
// One HTTP exchange as the simulator sees it: the request exactly as it came off the wire (headers in
// the order sent, body byte for byte) and the answer a handler gives back, including the ways an answer
// can deliberately go wrong (no answer at all, or an answer cut short).
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

using TCabecalhos = std::vector<std::pair<QByteArray, QByteArray>>;

struct TRequisicao {
  QByteArray Metodo;  // as sent, e.g. "GET"
  QByteArray Alvo;    // the request target as sent, query included
  QByteArray Versao;  // "HTTP/1.1"
  TCabecalhos Cabecalhos;
  QByteArray Corpo;  // decoded from chunked transfer when sent that way; otherwise the exact bytes
  QDateTime Hora;

  QString Caminho() const;                       // the target's path, percent-decoded, without the query
  QString Consulta(const QString& aNome) const;  // one query item, percent-decoded
  // The first header of that name (case-insensitive); empty when absent.
  QByteArray Cabecalho(const QByteArray& aNome) const;
  bool TemCabecalho(const QByteArray& aNome) const;
};

struct TResposta {
  enum class Modo {
    Normal,       // status line, headers, whole body
    Queda,        // close the connection without writing anything
    Truncado,     // declare the whole body's length, send only part of it, then close
    Abandono,     // the client went away while we waited: nothing to write
    Gotejamento,  // declare the whole body's length, then send it one byte every IntervaloMs
  };

  int Status = 200;
  QByteArray ContentType;
  TCabecalhos Cabecalhos;  // extra headers
  QByteArray Corpo;
  Modo Modo = Modo::Normal;
  qint64 IntervaloMs = 0;  // Gotejamento

  static TResposta Json(int aStatus, const QByteArray& aJson);
  static TResposta Mensagem(int aStatus, const QString& aMensagem);  // {"mensagem": ...}
  static TResposta Texto(int aStatus, const QString& aTexto);
  static TResposta Binario(int aStatus, const QByteArray& aBytes, const QByteArray& aContentType);
};

QByteArray ToTextoStatus(int aStatus);  // "OK", "Not Found", ...

// Lets a handler wait (to play a slow or hung server) without holding on to a connection whose client
// has already given up, and without delaying shutdown.
class iEspera {
 public:
  virtual ~iEspera() = default;
  // Waits up to aMs, or until aLiberada (when given) answers true; false as soon as the client closed
  // the connection or the server is stopping.
  virtual bool Aguardar(qint64 aMs, const std::function<bool()>& aLiberada = {}) = 0;
};

#pragma once
// A bare HTTP/1.1 listener on 127.0.0.1 for the faults a well-behaved server cannot produce: it
// records each request exactly as it came off the socket and answers with scripted raw bytes, or
// closes the connection without answering, or keeps it open without answering until it is stopped, or
// floods it without end. It serves as a hostile proxy too: a CONNECT is just another request to it.
#include <QByteArray>
#include <QList>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

class TServidorBruto {
 public:
  struct TRoteiro {
    QByteArray Resposta;              // sent as is, then the connection is closed
    bool Pendurar = false;            // accept, read the request, never answer
    bool FecharSemResponder = false;  // read the request, then close without a word
    QList<qsizetype> Cortes = {};     // Resposta goes out in pieces ending at these offsets, 30 ms apart
    QByteArray Inundacao = {};        // after Resposta, sent over and over until the client goes away
  };
  using TRoteirista = std::function<TRoteiro(const QByteArray& aPedido)>;

  explicit TServidorBruto(TRoteirista aRoteirista);
  ~TServidorBruto();

  int Porta() const { return FPorta; }
  QString Url(const QString& aCaminho = QString()) const;
  QList<QByteArray> Pedidos() const;

  // The bytes sent by floods so far, over every connection.
  qint64 BytesInundados() const { return FBytesInundados; }

  // A complete answer with Content-Length and the given status and body.
  static QByteArray Resposta(int aStatus, const QByteArray& aCorpo,
                             const QByteArray& aContentType = "application/json; charset=utf-8");

 private:
  void Laco();
  QByteArray LerPedido(int aSocket);

  TRoteirista FRoteirista;
  int FSocket = -1;
  int FPorta = 0;
  std::atomic<bool> FParar{false};
  std::atomic<qint64> FBytesInundados{0};
  std::thread FThread;
  mutable std::mutex FMutex;
  QList<QByteArray> FPedidos;
};

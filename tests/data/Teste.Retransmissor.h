#pragma once
// A loopback TCP relay between the program and a test server. DoSuspender stops it forwarding while
// every connection stays open: to the program the server has vanished mid-conversation (its machine
// switched off, the cable pulled), which no error on the socket ever tells.
#include <QString>
#include <atomic>
#include <thread>

class TRetransmissorTeste {
 public:
  // Listens on 127.0.0.1 on a free port and relays each connection to aHost:aPorta.
  TRetransmissorTeste(const QString& aHost, int aPorta);
  ~TRetransmissorTeste();
  TRetransmissorTeste(const TRetransmissorTeste&) = delete;
  TRetransmissorTeste& operator=(const TRetransmissorTeste&) = delete;

  int Porta() const { return FPorta; }
  // From now on, bytes stay where they are in both directions.
  void DoSuspender() { FSuspenso = true; }

 private:
  void DoLaco();

  QString FHost;
  int FPortaServidor;
  int FEscuta = -1;
  int FPorta = 0;
  std::atomic<bool> FSuspenso{false};
  std::atomic<bool> FFim{false};
  std::thread FThread;
};

#pragma once
// Physical connections kept open for reuse, per connection parameters and per thread (a Qt SQL
// connection belongs to the thread that opened it). An iConexao that "closes" after each statement
// hands its session back here, and the next statement takes it again after a cheap health check, so
// a run does not log in to the server once per row. Sessions of a thread are closed when the thread
// ends, and idle ones after a few minutes.
#include <QString>
#include <memory>

#include "Conexao.Drivers.h"

class TSessaoConexao;

class TPoolConexoes {
 public:
  static TPoolConexoes& Instancia();

  // A session for the calling thread: an idle one with these parameters that passes its health
  // check, otherwise a newly opened one (a broken idle session is dropped and one new is opened).
  // Raises EZelpo with the database's message when the connection cannot be opened.
  std::shared_ptr<TSessaoConexao> Obter(const TParametrosFisicos& aParametros);

  // Takes a session back as idle. Any thread may call it; a session still inside a transaction, or
  // one returned from another thread while broken, is closed instead at the next chance on its thread.
  void Devolver(const std::shared_ptr<TSessaoConexao>& aSessao);

  // Drops a session for good (broken connection). Closes it now when called on its thread.
  void Descartar(const std::shared_ptr<TSessaoConexao>& aSessao);

  // Closes every idle session of the calling thread (e.g. before the thread ends or the program exits).
  void DoFecharOciosasDaThread();

  // Sessions the pool holds for the calling thread (idle and leased), for tests.
  int QuantidadeDaThread() const;

  // A number that identifies the calling thread for the life of the process (never reused).
  static quint64 ThreadAtual();

 private:
  TPoolConexoes() = default;
  struct TDados;
  TDados& Dados() const;
  void DoEncerrarThread(quint64 aThread);
  void DoManutencao(quint64 aThread);
  friend struct TGuardaThread;
};

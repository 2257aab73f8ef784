#pragma once
// One register's rows in one transaction on the shared connection: the importer writes each received
// register this way, the exporter writes the identifiers of each answer this way.
#include <functional>
#include <memory>

class iConexao;

// The transaction is committed when the writing ends, whether it ends well or not: what was written before
// a failing element stays written (a received row is then not confirmed, so the platform offers it again;
// an identifier is simply kept). PostgreSQL aborts the whole transaction when one
// statement fails, so there each element runs under a savepoint that is rolled back when it fails.
class TTransacaoRegistro {
 public:
  explicit TTransacaoRegistro(std::shared_ptr<iConexao> aConexao);
  ~TTransacaoRegistro();  // commits what was written
  TTransacaoRegistro(const TTransacaoRegistro&) = delete;
  TTransacaoRegistro& operator=(const TTransacaoRegistro&) = delete;

  // Runs the writing of one element; a failure leaves the transaction usable for the commit.
  void DoElemento(const std::function<void()>& aGravar);
  void Commit();

 private:
  std::shared_ptr<iConexao> FConexao;
  bool FSavepoint = false;
  bool FSavepointAberto = false;  // an element's savepoint not yet released
};

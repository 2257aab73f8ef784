#pragma once
// Firebird 3 has no lock or statement time-out that Qt's driver can set (its transactions wait on a
// locked row for as long as the other transaction lives). TVigiaComandoFirebird gives a statement an end
// instead: while it lives, a shared watcher thread cancels the attachment's operation in flight
// (fb_cancel_operation) once aSegundos have passed, and the statement fails. TSessaoConexao arms one
// around each Firebird statement. Without the Firebird client library at build time it does nothing.
#include <QSqlDatabase>
#include <cstdint>

class TVigiaComandoFirebird {
 public:
  TVigiaComandoFirebird(const QSqlDatabase& aBanco, int aSegundos);
  ~TVigiaComandoFirebird();
  TVigiaComandoFirebird(const TVigiaComandoFirebird&) = delete;
  TVigiaComandoFirebird& operator=(const TVigiaComandoFirebird&) = delete;

  // Whether the watcher cancelled the statement.
  bool IsExpirou() const;

 private:
  std::uint64_t FId = 0;  // 0: not armed
};

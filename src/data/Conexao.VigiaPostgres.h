#pragma once
// PostgreSQL ends a statement itself after statement_timeout, but only a server that still runs can say
// so: one that vanished mid-statement (a powered-off machine, a pulled cable, a frozen process) leaves
// the client waiting on its socket for ever, since libpq has no read time-out. TVigiaRespostaPostgres
// gives the wait an end: while it lives, the connection's socket is shut down once aSegundos have passed
// without an answer, and the call fails as a lost connection (which the pool then drops). Without the
// PostgreSQL client library at build time it does nothing.
#include <QSqlDatabase>
#include <memory>

#include "Conexao.Vigia.h"

class TVigiaRespostaPostgres {
 public:
  TVigiaRespostaPostgres(const QSqlDatabase& aBanco, int aSegundos);

  // Whether the watcher cut the connection.
  bool IsExpirou() const { return FPrazo && FPrazo->IsExpirou(); }

 private:
  std::unique_ptr<TVigiaPrazo> FPrazo;
};

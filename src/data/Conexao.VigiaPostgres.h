#pragma once
// PostgreSQL ends a statement itself after statement_timeout, but only a server that still runs can say
// so: one that vanished mid-statement (a powered-off machine, a pulled cable, a frozen process) leaves
// the client waiting on its socket for ever, since libpq has no read time-out. The action below gives the
// wait an end: armed in a TVigiaPrazo, it shuts the connection's socket down and the call fails as a lost
// connection (which the pool then drops). Without the PostgreSQL client library at build time there is
// none.
#include <QSqlDatabase>
#include <functional>

// The cutting of aBanco's connection under the call; empty when aBanco is no open PostgreSQL connection.
std::function<void()> ToCorteRespostaPostgres(const QSqlDatabase& aBanco);

#include "Conexao.VigiaPostgres.h"

#include <QSqlDriver>
#include <QVariant>

#ifdef ZELPO_LIBPQ
#include <libpq-fe.h>
#ifdef _WIN32
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

std::function<void()> ToCorteRespostaPostgres(const QSqlDatabase& aBanco) {
  if (!aBanco.driver()) return {};
  const QVariant handle = aBanco.driver()->handle();
  // Qt's PostgreSQL driver hands out the PGconn* (named by its struct, "pg_conn*").
  if (!handle.isValid() || (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0))
    return {};
  PGconn* conexao = *static_cast<PGconn* const*>(handle.constData());
  if (!conexao) return {};
  return [conexao] {
    // Shutting the socket down (not closing it: libpq still owns the descriptor) wakes the waiting
    // client at once with an end of stream.
    const int socket = PQsocket(conexao);
    if (socket < 0) return;
#ifdef _WIN32
    ::shutdown(static_cast<SOCKET>(socket), SD_BOTH);
#else
    ::shutdown(socket, SHUT_RDWR);
#endif
  };
}

#else

std::function<void()> ToCorteRespostaPostgres(const QSqlDatabase&) {
  return {};
}

#endif

#include "Conexao.VigiaFirebird.h"

#include <QSqlDriver>
#include <QVariant>

#ifdef ZELPO_FBCLIENT
#include <ibase.h>

std::function<void()> ToCancelamentoFirebird(const QSqlDatabase& aBanco) {
  if (!aBanco.driver()) return {};
  const QVariant handle = aBanco.driver()->handle();
  // Qt's Firebird driver hands out the attachment's isc_db_handle (an unsigned int in Firebird 3's headers).
  if (!handle.isValid() || handle.metaType().sizeOf() != sizeof(isc_db_handle)) return {};
  isc_db_handle banco = *static_cast<const isc_db_handle*>(handle.constData());
  if (!banco) return {};
  return [banco]() mutable {
    ISC_STATUS_ARRAY status{};
    fb_cancel_operation(status, &banco, fb_cancel_raise);
  };
}

#else

std::function<void()> ToCancelamentoFirebird(const QSqlDatabase&) {
  return {};
}

#endif

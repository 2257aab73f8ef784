#pragma once
// Firebird 3 has no lock or statement time-out that Qt's driver can set (its transactions wait on a
// locked row for as long as the other transaction lives). TVigiaComandoFirebird gives a call an end
// instead: while it lives, the attachment's operation in flight is cancelled (fb_cancel_operation) once
// aSegundos have passed, and the call fails. TSessaoConexao arms one around each Firebird statement with
// the fetching of its rows, and around each commit. Without the Firebird client library at build time it
// does nothing.
#include <QSqlDatabase>
#include <memory>

#include "Conexao.Vigia.h"

class TVigiaComandoFirebird {
 public:
  TVigiaComandoFirebird(const QSqlDatabase& aBanco, int aSegundos);

  // Whether the watcher cancelled the call.
  bool IsExpirou() const { return FPrazo && FPrazo->IsExpirou(); }

 private:
  std::unique_ptr<TVigiaPrazo> FPrazo;
};

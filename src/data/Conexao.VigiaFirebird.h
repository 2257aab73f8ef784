#pragma once
// Firebird 3 has no lock or statement time-out that Qt's driver can set (its transactions wait on a
// locked row for as long as the other transaction lives). The action below gives a call an end instead:
// armed in a TVigiaPrazo, it cancels the attachment's operation in flight (fb_cancel_operation) and the
// call fails. TSessaoConexao arms one around each Firebird statement with the fetching of its rows, and
// around each commit. Without the Firebird client library at build time there is none.
#include <QSqlDatabase>
#include <functional>

// The cancelling of aBanco's operation in flight; empty when aBanco is no open Firebird attachment.
std::function<void()> ToCancelamentoFirebird(const QSqlDatabase& aBanco);

#pragma once
// TLS for the simulator: the server context from PEM files, and a self-signed certificate for tests
// (valid for 127.0.0.1, ::1 and localhost, usable as its own CA so a client can be told to trust it).
#include <QString>

typedef struct ssl_ctx_st SSL_CTX;

namespace SimTls {

// nullptr with a message when the files cannot be used.
SSL_CTX* CriarContexto(const QString& aCertificado, const QString& aChave, QString& aErro);

// Writes <pasta>/cert.pem and <pasta>/chave.pem (the key readable by the owner only).
bool GerarCertificado(const QString& aPasta, QString& aErro);

}  // namespace SimTls

#pragma once
// The update server's signatures: an Ed25519 detached signature of each update download, made with the
// test key the simulator is given (--chave-assinatura or PUT /__sim/chave-assinatura), as
// `openssl pkeyutl -sign -rawin` would make it: 64 raw bytes.
#include <QByteArray>
#include <QString>

namespace SimAssinatura {

// aChavePem: an Ed25519 private key in PEM. False with a message when it is not one.
bool ToChavePublica(const QByteArray& aChavePem, QByteArray& aPublica, QString& aErro);  // the raw 32 bytes
bool Assinar(const QByteArray& aChavePem, const QByteArray& aDados, QByteArray& aAssinatura, QString& aErro);

}  // namespace SimAssinatura

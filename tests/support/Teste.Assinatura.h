#pragma once
// An Ed25519 key pair made for one test: the private key in PEM (for the simulator, which signs the
// update files with it), the public key in the forms the settings accept, and a signer for the
// signature tests.
#include <QByteArray>
#include <QString>

struct TChaveTeste {
  QByteArray PemPrivada;
  QByteArray Publica;  // the raw 32 bytes

  static TChaveTeste Gerar();

  QString PublicaBase64() const;                       // Base64 of the raw 32 bytes
  QString PublicaPem() const;                          // "-----BEGIN PUBLIC KEY-----\n...\n-----END PUBLIC KEY-----\n"
  QByteArray Assinar(const QByteArray& aDados) const;  // 64 raw bytes
};

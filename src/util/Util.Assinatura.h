#pragma once
// Ed25519 detached signatures, checked with OpenSSL. The self-update installs a downloaded executable
// only when the signature that the update server publishes beside it verifies against the public key
// of the settings, so neither the server nor the road to it can slip in another program.
#include <QByteArray>
#include <QString>

class TUtilAssinatura {
 public:
  // The raw 32-byte public key from its written forms: a PEM block ("-----BEGIN PUBLIC KEY-----", on
  // several lines or on one, literal "\n" included), the Base64 of its DER body (the PEM's middle line),
  // or the Base64 of the raw 32 bytes. Raises EZelpo saying what is wrong (not Base64, not Ed25519, a
  // private key given instead of the public one); the text itself is never repeated.
  static QByteArray ToChavePublica(const QString& aTexto);

  // The 64-byte signature from what the server published: the raw bytes (what
  // `openssl pkeyutl -sign -rawin` writes) or their Base64. Raises EZelpo otherwise.
  static QByteArray ToAssinatura(const QByteArray& aPublicada);

  // Whether aAssinatura (64 bytes) is aChavePublica's (32 bytes) signature of aDados.
  static bool IsAssinaturaValida(const QByteArray& aDados, const QByteArray& aAssinatura,
                                 const QByteArray& aChavePublica);
};

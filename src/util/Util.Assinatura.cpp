/*
 * Brings an Ed25519 public key and a published signature from their written forms to raw bytes of
 * fixed length, then checks the signature over a block of data with OpenSSL. The two converters
 * raise EZelpo on input they cannot use, while the check itself answers false for every failure,
 * so a caller converts first and then tests the result. Nothing is kept between calls apart from
 * two compiled patterns.
 */
#include "Util.Assinatura.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <QRegularExpression>
#include <memory>
#include <optional>

#include "Util.Excecao.h"

namespace {

constexpr int kTamanhoChave = 32;
constexpr int kTamanhoAssinatura = 64;

using TChaveOpenSsl = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

// Strict decoding: one character outside the alphabet, even a line break, fails the whole text, so
// callers strip whitespace first. An empty result counts as a failure too.
std::optional<QByteArray> DeBase64(const QByteArray& aTexto) {
  const auto r = QByteArray::fromBase64Encoding(aTexto, QByteArray::AbortOnBase64DecodingErrors);
  if (!r || r.decoded.isEmpty()) return std::nullopt;
  return r.decoded;
}

}  // namespace

QByteArray TUtilAssinatura::ToChavePublica(const QString& aTexto) {
  QString texto = aTexto;
  // Must precede the whitespace removal: a backslash left in the text would make the strict
  // decoder refuse it.
  texto.replace(QLatin1String("\\n"), QLatin1String("\n"));
  // Tested while the frame is still there, since the next steps remove the words that tell the
  // kinds apart.
  if (texto.contains(QLatin1String("PRIVATE KEY")))
    throw EZelpo(QStringLiteral("foi informada uma chave privada; informe a chave pública"));
  static const QRegularExpression kMoldura(QStringLiteral("-----(BEGIN|END) [A-Z0-9 ]+-----"));
  static const QRegularExpression kEspacos(QStringLiteral("\\s+"));
  texto.remove(kMoldura).remove(kEspacos);
  if (texto.isEmpty()) throw EZelpo(QStringLiteral("chave pública vazia"));

  const auto bytes = DeBase64(texto.toLatin1());
  if (!bytes) throw EZelpo(QStringLiteral("a chave pública não está em Base64 nem em PEM"));
  // The length separates the forms: an Ed25519 key in DER takes 44 bytes, so 32 can only be the
  // raw key.
  if (bytes->size() == kTamanhoChave) return *bytes;

  // A DER SubjectPublicKeyInfo, as inside a PEM block.
  const auto* der = reinterpret_cast<const unsigned char*>(bytes->constData());
  // d2i_PUBKEY advances the pointer it is given, hence the separate variable; the buffer stays
  // owned by bytes.
  TChaveOpenSsl chave(d2i_PUBKEY(nullptr, &der, bytes->size()), &EVP_PKEY_free);
  if (!chave) throw EZelpo(QStringLiteral("a chave pública não é uma chave Ed25519 (32 bytes ou PEM)"));
  // The DER parser accepts RSA and other key types as well, so the type is settled before the raw
  // bytes are asked for.
  if (EVP_PKEY_get_id(chave.get()) != EVP_PKEY_ED25519)
    throw EZelpo(QStringLiteral("a chave pública não é do tipo Ed25519"));
  QByteArray bruta(kTamanhoChave, '\0');
  // Goes in as the buffer's capacity and comes back as the length written.
  size_t tamanho = bruta.size();
  if (EVP_PKEY_get_raw_public_key(chave.get(), reinterpret_cast<unsigned char*>(bruta.data()), &tamanho) != 1 ||
      tamanho != kTamanhoChave)
    throw EZelpo(QStringLiteral("a chave pública Ed25519 não pôde ser lida"));
  return bruta;
}

QByteArray TUtilAssinatura::ToAssinatura(const QByteArray& aPublicada) {
  // Raw bytes are tried first and never trimmed, because a signature byte may happen to equal a
  // space. The Base64 of 64 bytes has 88 characters, so the forms cannot be confused.
  if (aPublicada.size() == kTamanhoAssinatura) return aPublicada;
  const auto bytes = DeBase64(aPublicada.trimmed());
  if (bytes && bytes->size() == kTamanhoAssinatura) return *bytes;
  throw EZelpo(QStringLiteral("a assinatura publicada não tem 64 bytes (Ed25519)"));
}

bool TUtilAssinatura::IsAssinaturaValida(const QByteArray& aDados, const QByteArray& aAssinatura,
                                         const QByteArray& aChavePublica) {
  // OpenSSL is told to read 32 key bytes whatever the array holds, so a shorter one has to stop
  // here.
  if (aAssinatura.size() != kTamanhoAssinatura || aChavePublica.size() != kTamanhoChave) return false;
  TChaveOpenSsl chave(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                  reinterpret_cast<const unsigned char*>(aChavePublica.constData()), kTamanhoChave),
      &EVP_PKEY_free);
  if (!chave) return false;
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> contexto(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  // No digest is named because Ed25519 does its own hashing; OpenSSL requires null here.
  if (!contexto || EVP_DigestVerifyInit(contexto.get(), nullptr, nullptr, nullptr, chave.get()) != 1) return false;
  // Compared with 1 because a mismatch gives 0 and other errors may be negative, which would pass
  // as true.
  return EVP_DigestVerify(contexto.get(), reinterpret_cast<const unsigned char*>(aAssinatura.constData()),
                          aAssinatura.size(), reinterpret_cast<const unsigned char*>(aDados.constData()),
                          aDados.size()) == 1;
}

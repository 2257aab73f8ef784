/*
 * Loads a TLS server context from PEM files and creates a self-signed P-256 certificate with its
 * private key. GerarCertificado builds, signs and converts both to PEM in memory before it writes
 * either one, so an OpenSSL failure it detects leaves existing files as they were. Failures come
 * back as false or nullptr with a message in aErro, often taken from OpenSSL's error queue through
 * ErroOpenSsl.
 */
#include "Sim.Certificado.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <QDir>
#include <QFile>
#include <memory>

namespace SimTls {

namespace {
QString ErroOpenSsl() {
  char texto[256] = {0};
  // Takes the oldest entry off this thread's queue, so a second call reports the next error, or
  // the fallback text once the queue is empty.
  const unsigned long e = ERR_get_error();
  if (!e) return QStringLiteral("erro desconhecido do OpenSSL");
  ERR_error_string_n(e, texto, sizeof texto);
  return QString::fromLatin1(texto);
}

bool AdicionarExtensao(X509* aCert, int aNid, const char* aValor) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // Issuer and subject are the same certificate because it signs itself. The "hash" key identifier
  // is computed from the subject's public key, so the key must be set before extensions are added.
  X509V3_set_ctx(&ctx, aCert, aCert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, aNid, aValor);
  if (!ext) return false;
  const bool ok = X509_add_ext(aCert, ext, -1) == 1;
  // X509_add_ext stores its own copy, so the extension is freed whether or not adding it worked.
  X509_EXTENSION_free(ext);
  return ok;
}

bool Gravar(const QString& aArquivo, const QByteArray& aPem, bool aPrivado, QString& aErro) {
  QFile f(aArquivo);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    aErro = QStringLiteral("%1: %2").arg(aArquivo, f.errorString());
    return false;
  }
  // Comes before the write: set afterwards, the key would sit for a moment under the default
  // permissions.
  if (aPrivado) f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  if (f.write(aPem) != aPem.size()) {
    aErro = QStringLiteral("%1: %2").arg(aArquivo, f.errorString());
    return false;
  }
  return true;
}

// Runs a PEM writer into a memory BIO and returns the text, empty on failure. The BIO owns the
// bytes that dados points to, so they are copied out before it is freed.
template <typename T>
QByteArray ToPem(T* aObjeto, int (*aEscrever)(BIO*, T*)) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
  if (!bio || aEscrever(bio.get(), aObjeto) != 1) return {};
  char* dados = nullptr;
  const long tamanho = BIO_get_mem_data(bio.get(), &dados);
  return QByteArray(dados, static_cast<qsizetype>(tamanho));
}

int EscreverCertificado(BIO* aBio, X509* aCert) {
  return PEM_write_bio_X509(aBio, aCert);
}

// Gives the longer OpenSSL call the two-argument shape ToPem expects. The null cipher means the
// key is written without a passphrase.
int EscreverChave(BIO* aBio, EVP_PKEY* aChave) {
  return PEM_write_bio_PrivateKey(aBio, aChave, nullptr, nullptr, 0, nullptr, nullptr);
}
}  // namespace

SSL_CTX* CriarContexto(const QString& aCertificado, const QString& aChave, QString& aErro) {
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  if (!ctx) {
    aErro = ErroOpenSsl();
    return nullptr;
  }
  SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
  const QByteArray cert = QFile::encodeName(aCertificado);
  const QByteArray chave = QFile::encodeName(aChave);
  if (SSL_CTX_use_certificate_chain_file(ctx, cert.constData()) != 1) {
    aErro = QStringLiteral("certificado %1: %2").arg(aCertificado, ErroOpenSsl());
  } else if (SSL_CTX_use_PrivateKey_file(ctx, chave.constData(), SSL_FILETYPE_PEM) != 1) {
    aErro = QStringLiteral("chave %1: %2").arg(aChave, ErroOpenSsl());
  } else if (SSL_CTX_check_private_key(ctx) != 1) {
    aErro = QStringLiteral("a chave não corresponde ao certificado");
  } else {
    return ctx;
  }
  // The three failed checks above all end here, so the context is freed once; on success ownership
  // passes to the caller.
  SSL_CTX_free(ctx);
  return nullptr;
}

bool GerarCertificado(const QString& aPasta, QString& aErro) {
  if (!QDir().mkpath(aPasta)) {
    aErro = QStringLiteral("não foi possível criar %1").arg(aPasta);
    return false;
  }
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> chave(EVP_EC_gen("P-256"), &EVP_PKEY_free);
  std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), &X509_free);
  if (!chave || !cert) {
    aErro = ErroOpenSsl();
    return false;
  }
  unsigned char serial[16];
  RAND_bytes(serial, sizeof serial);
  // Also keeps the serial within 16 bytes: a first byte of 0xff becomes 0x7f, and DER then needs
  // no leading zero byte.
  serial[0] &= 0x7f;  // positive
  BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
  BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
  BN_free(bn);

  // Versions count from zero, so 2 means X.509 v3, the version that allows the extensions added
  // below.
  X509_set_version(cert.get(), 2);
  // Starting an hour in the past lets a client whose clock runs slightly behind accept a fresh
  // certificate.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 60L * 60 * 24 * 3650);
  X509_set_pubkey(cert.get(), chave.get());
  X509_NAME* nome = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(nome, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("zelpo-platform-sim"), -1,
                             -1, 0);
  X509_NAME_add_entry_by_txt(nome, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  X509_set_issuer_name(cert.get(), nome);

  // Extensions go in before X509_sign because the signature covers them. The chain stops at the
  // first one that fails.
  const bool extensoes = AdicionarExtensao(cert.get(), NID_basic_constraints, "critical,CA:TRUE") &&
                         AdicionarExtensao(cert.get(), NID_key_usage, "critical,digitalSignature,keyCertSign") &&
                         AdicionarExtensao(cert.get(), NID_ext_key_usage, "serverAuth") &&
                         AdicionarExtensao(cert.get(), NID_subject_key_identifier, "hash") &&
                         AdicionarExtensao(cert.get(), NID_subject_alt_name, "IP:127.0.0.1,IP:::1,DNS:localhost");
  if (!extensoes || X509_sign(cert.get(), chave.get(), EVP_sha256()) <= 0) {
    aErro = ErroOpenSsl();
    return false;
  }
  const QByteArray pemCert = ToPem<X509>(cert.get(), &EscreverCertificado);
  const QByteArray pemChave = ToPem<EVP_PKEY>(chave.get(), &EscreverChave);
  if (pemCert.isEmpty() || pemChave.isEmpty()) {
    aErro = ErroOpenSsl();
    return false;
  }
  const QDir pasta(aPasta);
  // The certificate is written only once the key has been written.
  return Gravar(pasta.filePath("chave.pem"), pemChave, true, aErro) &&
         Gravar(pasta.filePath("cert.pem"), pemCert, false, aErro);
}

}  // namespace SimTls

/*
 * Makes an Ed25519 key pair in memory with OpenSSL, signs with it and exports its public half.
 * PublicaPem and Assinar rebuild the key from PemPrivada on each call, while PublicaBase64 reads
 * only Publica, so both fields must come from the same Gerar call. The unique_ptr deleters free
 * the OpenSSL objects on a throw too.
 */
#include "Teste.Assinatura.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>
#include <stdexcept>

namespace {
using TChave = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using TBio = std::unique_ptr<BIO, decltype(&BIO_free)>;

QByteArray ToTexto(BIO* aBio) {
  char* dados = nullptr;
  const long tamanho = BIO_get_mem_data(aBio, &dados);
  // The pointer refers to the BIO's own buffer, so the bytes are copied out while the BIO is
  // alive.
  return QByteArray(dados, qsizetype(tamanho));
}

TChave LerPrivada(const QByteArray& aPem) {
  // The BIO reads aPem in place without copying, so aPem must outlive it.
  TBio bio(BIO_new_mem_buf(aPem.constData(), int(aPem.size())), &BIO_free);
  TChave chave(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr), &EVP_PKEY_free);
  if (!chave) throw std::runtime_error("chave de teste ilegível");
  return chave;
}
}  // namespace

TChaveTeste TChaveTeste::Gerar() {
  TChave chave(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), &EVP_PKEY_free);
  if (!chave) throw std::runtime_error("EVP_PKEY_Q_keygen ED25519 falhou");
  TChaveTeste t;
  TBio bio(BIO_new(BIO_s_mem()), &BIO_free);
  // No cipher is given, so the PEM is unencrypted and LerPrivada needs no passphrase.
  PEM_write_bio_PrivateKey(bio.get(), chave.get(), nullptr, nullptr, 0, nullptr, nullptr);
  t.PemPrivada = ToTexto(bio.get());
  t.Publica.resize(32);
  size_t tamanho = 32;
  EVP_PKEY_get_raw_public_key(chave.get(), reinterpret_cast<unsigned char*>(t.Publica.data()), &tamanho);
  return t;
}

QString TChaveTeste::PublicaBase64() const {
  return QString::fromLatin1(Publica.toBase64());
}

QString TChaveTeste::PublicaPem() const {
  const TChave chave = LerPrivada(PemPrivada);
  TBio bio(BIO_new(BIO_s_mem()), &BIO_free);
  PEM_write_bio_PUBKEY(bio.get(), chave.get());
  return QString::fromLatin1(ToTexto(bio.get()));
}

QByteArray TChaveTeste::Assinar(const QByteArray& aDados) const {
  const TChave chave = LerPrivada(PemPrivada);
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> contexto(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  QByteArray assinatura(64, '\0');
  size_t tamanho = 64;
  // The digest stays null because Ed25519 does its own hashing; it also signs the message in one
  // call, not in pieces.
  EVP_DigestSignInit(contexto.get(), nullptr, nullptr, nullptr, chave.get());
  EVP_DigestSign(contexto.get(), reinterpret_cast<unsigned char*>(assinatura.data()), &tamanho,
                 reinterpret_cast<const unsigned char*>(aDados.constData()), aDados.size());
  return assinatura;
}

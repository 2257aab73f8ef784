/*
 * Builds the JSON manifest that lists update files and makes detached Ed25519 signatures over
 * whatever bytes it is given. ToChavePublica and Assinar both parse the PEM text through LerChave
 * on each call, so no key state lives between calls. The OpenSSL objects sit in unique_ptr with
 * their own free functions, so the early returns release them too.
 */
#include "Sim.Assinatura.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace SimAssinatura {

namespace {
using TChave = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

TChave LerChave(const QByteArray& aChavePem, QString& aErro) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(aChavePem.constData(), int(aChavePem.size())),
                                                &BIO_free);
  // A BIO that could not be created counts as a null key, so that failure and a parse error end in
  // the same message below.
  TChave chave(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr, &EVP_PKEY_free);
  if (!chave)
    aErro = QStringLiteral("chave de assinatura não é uma chave privada PEM");
  else if (EVP_PKEY_get_id(chave.get()) != EVP_PKEY_ED25519) {
    aErro = QStringLiteral("chave de assinatura não é Ed25519");
    // Dropping a key of another type leaves the null pointer as the one sign of failure, which is
    // all the callers test.
    chave.reset();
  }
  return chave;
}
}  // namespace

bool ToChavePublica(const QByteArray& aChavePem, QByteArray& aPublica, QString& aErro) {
  const TChave chave = LerChave(aChavePem, aErro);
  if (!chave) return false;
  aPublica.resize(32);
  size_t tamanho = aPublica.size();
  if (EVP_PKEY_get_raw_public_key(chave.get(), reinterpret_cast<unsigned char*>(aPublica.data()), &tamanho) != 1) {
    aErro = QStringLiteral("chave pública não pôde ser extraída");
    return false;
  }
  return true;
}

bool Assinar(const QByteArray& aChavePem, const QByteArray& aDados, QByteArray& aAssinatura, QString& aErro) {
  const TChave chave = LerChave(aChavePem, aErro);
  if (!chave) return false;
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> contexto(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  // An Ed25519 signature is 64 bytes. OpenSSL reads the room available from tamanho and writes the
  // length used back into it.
  aAssinatura.resize(64);
  size_t tamanho = aAssinatura.size();
  // The digest stays null because Ed25519 does its own hashing; it also needs the one-shot
  // EVP_DigestSign, not update and final calls.
  if (!contexto || EVP_DigestSignInit(contexto.get(), nullptr, nullptr, nullptr, chave.get()) != 1 ||
      EVP_DigestSign(contexto.get(), reinterpret_cast<unsigned char*>(aAssinatura.data()), &tamanho,
                     reinterpret_cast<const unsigned char*>(aDados.constData()), aDados.size()) != 1) {
    aErro = QStringLiteral("falha ao assinar");
    return false;
  }
  aAssinatura.resize(qsizetype(tamanho));
  return true;
}

}  // namespace SimAssinatura

QByteArray SimAssinatura::ToManifesto(const std::vector<std::pair<QString, QByteArray>>& aArquivos,
                                      const QString& aVersao, const QString& aPlataforma) {
  const QString plataforma = aPlataforma.isEmpty()
                                 ? QSysInfo::kernelType() + QLatin1Char('-') + QSysInfo::currentCpuArchitecture()
                                 : aPlataforma;
  // Written by hand: the members' order is part of the signed text.
  const auto texto = [](const QString& aValor) {
    // Borrows Qt's string escaping: for abc, toJson gives {"v":"abc"}, mid(5) drops {"v": and
    // chopped(1) drops the closing brace, leaving "abc" with its quotes.
    return QJsonDocument(QJsonObject{{"v", aValor}}).toJson(QJsonDocument::Compact).mid(5).chopped(1);
  };
  QByteArray arquivos;
  for (const auto& [nome, dados] : aArquivos) {
    if (!arquivos.isEmpty()) arquivos += ',';
    arquivos += "{\"arquivo\":" + texto(nome) + ",\"tamanho\":" + QByteArray::number(dados.size()) + ",\"sha256\":\"" +
                QCryptographicHash::hash(dados, QCryptographicHash::Sha256).toHex() + "\"}";
  }
  return "{\"plataforma\":" + texto(plataforma) + ",\"versao\":" + texto(aVersao) + ",\"arquivos\":[" + arquivos + "]}";
}

#pragma once
// The update server's signatures: an Ed25519 detached signature of each update download, made with the
// test key the simulator is given (--chave-assinatura or PUT /__sim/chave-assinatura), as
// `openssl pkeyutl -sign -rawin` would make it: 64 raw bytes.
#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace SimAssinatura {

// The version a download's manifest announces when none was given.
inline constexpr const char* kVersaoPadrao = "999.0.0.0";

// The manifest published beside a download as "<file>.manifesto", the text its "<file>.manifesto.sig"
// signs: {"plataforma":...,"versao":...,"arquivos":[{"arquivo":...,"tamanho":...,"sha256":...},...]} in
// that order, compact, one entry for each of aArquivos (name and bytes) in their order. aPlataforma
// empty: this computer's ("linux-x86_64", "winnt-x86_64", ...).
QByteArray ToManifesto(const std::vector<std::pair<QString, QByteArray>>& aArquivos, const QString& aVersao,
                       const QString& aPlataforma = QString());

// aChavePem: an Ed25519 private key in PEM. False with a message when it is not one.
bool ToChavePublica(const QByteArray& aChavePem, QByteArray& aPublica, QString& aErro);  // the raw 32 bytes
bool Assinar(const QByteArray& aChavePem, const QByteArray& aDados, QByteArray& aAssinatura, QString& aErro);

}  // namespace SimAssinatura

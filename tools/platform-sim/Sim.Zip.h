#pragma once
// ZIP archives in memory (libzip): building the picture archive the store downloads, and listing the
// entries of one the store uploads.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace SimZip {

using TEntradas = std::vector<std::pair<QString, QByteArray>>;

// Entries under exactly the names given (nothing is cleaned: tests build hostile archives with it),
// compressed with Deflate. Raises std::runtime_error on failure.
QByteArray ToZip(const TEntradas& aEntradas);

// The entry names of an archive; false with a message when it is not a readable ZIP.
bool ToNomes(const QByteArray& aZip, QStringList& aNomes, QString& aErro);

}  // namespace SimZip

/*
 * Writes and lists ZIP archives entirely in memory through libzip sources. ToZip fills an archive
 * backed by a growing buffer, closes it and reads the bytes back, throwing on failure; ToNomes
 * opens existing bytes read-only and reports failure by its return value. A source belongs to
 * libzip once the call that takes it succeeds, and this decides who frees it on each error path.
 */
#include "Sim.Zip.h"

#include <zip.h>

#include <memory>
#include <stdexcept>

namespace SimZip {

namespace {
// The message is copied before zip_error_fini, which releases the text it may point to.
[[noreturn]] void Falhar(const QString& aOnde, zip_error_t* aErro) {
  const QString msg = aOnde + QStringLiteral(": ") + QString::fromUtf8(zip_error_strerror(aErro));
  zip_error_fini(aErro);
  throw std::runtime_error(msg.toStdString());
}

// End-of-central-directory record alone: libzip refuses to write an archive without entries.
QByteArray ZipVazio() {
  // Four signature bytes and 18 zeros make the 22-byte record: no entries, no sizes and no
  // comment.
  QByteArray z("PK\x05\x06", 4);
  z.append(18, '\0');
  return z;
}
}  // namespace

QByteArray ToZip(const TEntradas& aEntradas) {
  if (aEntradas.empty()) return ZipVazio();
  zip_error_t erro;
  zip_error_init(&erro);
  zip_source_t* fonte = zip_source_buffer_create(nullptr, 0, 0, &erro);
  if (!fonte) Falhar(QStringLiteral("criar buffer"), &erro);
  zip_t* arquivo = zip_open_from_source(fonte, ZIP_TRUNCATE, &erro);
  if (!arquivo) {
    zip_source_free(fonte);
    Falhar(QStringLiteral("abrir arquivo"), &erro);
  }
  zip_source_keep(fonte);  // we read the result from it after zip_close
  // Owns the extra reference just taken, releasing it on return and on every throw below.
  std::unique_ptr<zip_source_t, decltype(&zip_source_free)> guardaFonte(fonte, &zip_source_free);

  for (const auto& [nome, dados] : aEntradas) {
    // The final 0 leaves the data with the caller. libzip reads it only in zip_close, so aEntradas
    // must stay unchanged until then.
    zip_source_t* s = zip_source_buffer(arquivo, dados.constData(), dados.size(), 0);
    const QByteArray nomeUtf8 = nome.toUtf8();
    const zip_int64_t indice = s ? zip_file_add(arquivo, nomeUtf8.constData(), s, ZIP_FL_ENC_UTF_8) : -1;
    if (indice < 0) {
      // A source that was not added is still ours to free. The error text is copied before
      // zip_discard destroys the archive that holds it.
      if (s) zip_source_free(s);
      const QString msg = QString::fromUtf8(zip_strerror(arquivo));
      zip_discard(arquivo);
      throw std::runtime_error(QStringLiteral("adicionar %1: %2").arg(nome, msg).toStdString());
    }
    zip_set_file_compression(arquivo, static_cast<zip_uint64_t>(indice), ZIP_CM_DEFLATE, 0);
  }
  // A failed close leaves the archive open, so it still has to be discarded.
  if (zip_close(arquivo) != 0) {
    const QString msg = QString::fromUtf8(zip_strerror(arquivo));
    zip_discard(arquivo);
    throw std::runtime_error(QStringLiteral("fechar arquivo: %1").arg(msg).toStdString());
  }

  if (zip_source_open(fonte) != 0) throw std::runtime_error("ler arquivo gerado");
  zip_source_seek(fonte, 0, SEEK_END);
  const zip_int64_t tamanho = zip_source_tell(fonte);
  zip_source_seek(fonte, 0, SEEK_SET);
  QByteArray resultado(static_cast<qsizetype>(tamanho), Qt::Uninitialized);
  const zip_int64_t lido = zip_source_read(fonte, resultado.data(), static_cast<zip_uint64_t>(tamanho));
  zip_source_close(fonte);
  if (lido != tamanho) throw std::runtime_error("ler arquivo gerado");
  return resultado;
}

// The list is emptied first, so after a failed open it holds no names from an earlier call.
bool ToNomes(const QByteArray& aZip, QStringList& aNomes, QString& aErro) {
  aNomes.clear();
  zip_error_t erro;
  zip_error_init(&erro);
  zip_source_t* fonte = zip_source_buffer_create(aZip.constData(), aZip.size(), 0, &erro);
  zip_t* arquivo = fonte ? zip_open_from_source(fonte, ZIP_RDONLY | ZIP_CHECKCONS, &erro) : nullptr;
  if (!arquivo) {
    aErro = QString::fromUtf8(zip_error_strerror(&erro));
    if (fonte) zip_source_free(fonte);
    zip_error_fini(&erro);
    return false;
  }
  const zip_int64_t n = zip_get_num_entries(arquivo, 0);
  for (zip_int64_t i = 0; i < n; ++i)
    aNomes << QString::fromUtf8(zip_get_name(arquivo, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS));
  zip_discard(arquivo);  // also frees the source
  zip_error_fini(&erro);
  return true;
}

}  // namespace SimZip

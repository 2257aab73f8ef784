/*
 * Unpacks in two passes over the entries: the first only adds up declared sizes, the second writes
 * files and counts the real bytes. A problem with the archive as a whole raises EZelpo, while an
 * unsuitable entry is logged and passed over. When the second pass raises, the file being written
 * is removed, but those finished before it stay in the folder.
 */
#include "Importacao.Zip.h"

#include <zip.h>

#include <QDir>
#include <QFile>
#include <memory>

#include "Util.ArquivoPrivado.h"
#include "Util.Caminhos.h"
#include "Util.Excecao.h"
#include "Util.Zip.h"

namespace {

struct TFechaZip {
  void operator()(zip_t* a) const { zip_discard(a); }  // read-only: nothing to write back
};
struct TFechaEntrada {
  void operator()(zip_file_t* a) const { zip_fclose(a); }
};

}  // namespace

void TDescompactadorZip::DoExtrair(const QString& aArquivo, const QString& aPasta, const TEvLinha& aLog,
                                   const TLimitesZip& aLimites) {
  // Calling an empty std::function would raise, so an unset aLog drops the line here.
  auto log = [&](const QString& aLinha) {
    if (aLog) aLog(aLinha);
  };

  int codigo = 0;
  std::unique_ptr<zip_t, TFechaZip> zip(zip_open(QFile::encodeName(aArquivo).constData(), ZIP_RDONLY, &codigo));
  if (!zip) throw EZelpo(QStringLiteral("Não foi possível abrir o arquivo ZIP: ") + ToErroZip(codigo));

  const zip_int64_t total = zip_get_num_entries(zip.get(), 0);
  if (total < 0) throw EZelpo(QStringLiteral("Arquivo ZIP inválido"));
  if (total > aLimites.MaximoEntradas)
    throw EZelpo(
        QStringLiteral("Arquivo ZIP recusado: %1 entradas (limite %2)").arg(total).arg(aLimites.MaximoEntradas));

  // The sizes declared by the archive are checked first so that an archive meant to fill the disk is
  // refused before anything is written; the bytes actually unpacked are counted as well, since the
  // declared sizes are outside input too.
  qint64 declarado = 0;
  for (zip_int64_t i = 0; i < total; ++i) {
    zip_stat_t info;
    // Entries above the single-entry limit are left out of the sum because the second pass skips
    // them: ten entries of 18 MB and one of 600 MB count as 180 MB. With the default limits the
    // sum stays under 20000 x 20 MiB, far inside qint64.
    if (zip_stat_index(zip.get(), static_cast<zip_uint64_t>(i), 0, &info) == 0 && (info.valid & ZIP_STAT_SIZE) &&
        info.size <= static_cast<zip_uint64_t>(aLimites.MaximoEntrada))
      declarado += static_cast<qint64>(info.size);
  }
  if (declarado > aLimites.MaximoTotal)
    throw EZelpo(QStringLiteral("Arquivo ZIP recusado: expande para %1 bytes (limite %2)")
                     .arg(declarado)
                     .arg(aLimites.MaximoTotal));

  // Created only after the checks above, so an archive refused by them leaves no folder behind.
  if (!TArquivoPrivado::DoCriarPasta(aPasta)) throw EZelpo(QStringLiteral("Não foi possível criar a pasta ") + aPasta);
  const QDir pasta(aPasta);

  qint64 extraido = 0;
  QByteArray bloco(64 * 1024, Qt::Uninitialized);
  for (zip_int64_t i = 0; i < total; ++i) {
    const auto indice = static_cast<zip_uint64_t>(i);
    zip_stat_t info;
    if (zip_stat_index(zip.get(), indice, ZIP_FL_ENC_GUESS, &info) != 0 || !(info.valid & ZIP_STAT_NAME))
      throw EZelpo(QStringLiteral("Arquivo ZIP inválido: entrada %1 ilegível").arg(i));
    const QString nome = QString::fromUtf8(info.name);
    if (nome.endsWith(u'/') || nome.endsWith(u'\\')) continue;  // a folder entry: the folder stays flat
    // Must come before filePath, which returns an absolute name unchanged and would leave aPasta.
    if (!TUtilCaminhos::IsNomeArquivoSimples(nome)) {
      log(QStringLiteral("Entrada ignorada do arquivo ZIP (nome inválido): ") + nome);
      continue;
    }
    if ((info.valid & ZIP_STAT_SIZE) && info.size > static_cast<zip_uint64_t>(aLimites.MaximoEntrada)) {
      log(QStringLiteral("Entrada ignorada do arquivo ZIP (maior que %1 bytes): ").arg(aLimites.MaximoEntrada) + nome);
      continue;
    }

    // Declared after the archive handle, so it is closed first, also when an exception leaves the
    // loop.
    std::unique_ptr<zip_file_t, TFechaEntrada> entrada(zip_fopen_index(zip.get(), indice, 0));
    if (!entrada) throw EZelpo(QStringLiteral("Não foi possível ler a entrada ") + nome);
    QFile destino(pasta.filePath(nome));
    if (!TArquivoPrivado::DoAbrir(destino, QIODevice::WriteOnly | QIODevice::Truncate))
      throw EZelpo(QStringLiteral("Não foi possível gravar %1: %2").arg(destino.fileName(), destino.errorString()));

    qint64 tamanho = 0;
    bool grande = false;
    for (;;) {
      const zip_int64_t lidos = zip_fread(entrada.get(), bloco.data(), static_cast<zip_uint64_t>(bloco.size()));
      if (lidos < 0) {
        destino.remove();
        throw EZelpo(QStringLiteral("Não foi possível ler a entrada ") + nome);
      }
      if (lidos == 0) break;
      tamanho += lidos;
      extraido += lidos;
      // Tested before the write, so the file on disk never passes the limit. With 64 KiB blocks,
      // 320 of them make exactly 20 MiB and are accepted; the next one sets grande and is not
      // written.
      if (tamanho > aLimites.MaximoEntrada) {
        // A flag is needed because break leaves only the reading loop; the entry is dropped after
        // it.
        grande = true;
        break;
      }
      if (extraido > aLimites.MaximoTotal) {
        destino.remove();
        throw EZelpo(QStringLiteral("Arquivo ZIP recusado: expande para mais de %1 bytes").arg(aLimites.MaximoTotal));
      }
      if (destino.write(bloco.constData(), lidos) != lidos) {
        // Read before remove(), which resets the file's error.
        const QString erro = destino.errorString();
        destino.remove();
        throw EZelpo(QStringLiteral("Não foi possível gravar %1: %2").arg(destino.fileName(), erro));
      }
    }
    if (grande) {
      destino.remove();
      // Gives the dropped entry's bytes back to the total, so a skipped entry does not use up room
      // meant for the others.
      extraido -= tamanho;
      log(QStringLiteral("Entrada ignorada do arquivo ZIP (maior que %1 bytes): ").arg(aLimites.MaximoEntrada) + nome);
      continue;
    }
    destino.close();
  }
}

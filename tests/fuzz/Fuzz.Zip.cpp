// The picture archive unpacker over arbitrary bytes, as the platform sends the archive. Whatever the
// archive holds (names with "..", absolute names, folders, links, bombs, broken headers), it is either
// refused with EZelpo or unpacked, and nothing appears anywhere but as a plain file directly inside the
// destination folder.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "Fuzz.Comum.h"
#include "Importacao.Zip.h"
#include "Util.Excecao.h"

namespace {

// Every entry under aPasta (hidden ones, links and folders included), as paths relative to it.
QStringList ToConteudo(const QString& aPasta) {
  QStringList itens;
  QDirIterator it(aPasta, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) itens << QDir(aPasta).relativeFilePath(it.next());
  itens.sort();
  return itens;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aDados, size_t aTamanho) {
  // <Pasta>/zip/imagens.zip is the archive, <Pasta>/zip/saida/imagem_temp the destination; the levels in
  // between are there to catch a "../" that climbs one or two folders.
  const QString raiz = TFuzz::Pasta() + QStringLiteral("/zip");
  const QString saida = raiz + QStringLiteral("/saida/imagem_temp");
  const QString arquivo = raiz + QStringLiteral("/imagens.zip");
  QDir(raiz).removeRecursively();
  QDir().mkpath(raiz);
  {
    QFile zip(arquivo);
    const QByteArray bytes = TFuzz::ToBytes(aDados, aTamanho);
    if (!zip.open(QIODevice::WriteOnly) || zip.write(bytes) != bytes.size())
      TFuzz::DoFalhar(QStringLiteral("não foi possível gravar ") + arquivo);
  }
  const QStringList foraAntes = ToConteudo(TFuzz::Pasta());

  TLimitesZip limites;  // small, so a bomb costs little time
  limites.MaximoEntrada = 256 * 1024;
  limites.MaximoTotal = 1024 * 1024;
  limites.MaximoEntradas = 512;
  try {
    TDescompactadorZip::DoExtrair(arquivo, saida, {}, limites);
  } catch (const EZelpo&) {
    // refused or unreadable
  }

  // Inside the destination: plain files only, no folders, no links.
  qint64 total = 0;
  for (const QFileInfo& info : QDir(saida).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                         QDir::NoDotAndDotDot)) {
    if (info.isSymLink() || !info.isFile())
      TFuzz::DoFalhar(QStringLiteral("item que não é um arquivo simples na pasta de destino: ") + info.fileName());
    if (info.size() > limites.MaximoEntrada)
      TFuzz::DoFalhar(QStringLiteral("arquivo acima do limite: %1 (%2 bytes)").arg(info.fileName()).arg(info.size()));
    total += info.size();
  }
  if (total > limites.MaximoTotal) TFuzz::DoFalhar(QStringLiteral("%1 bytes extraídos acima do limite").arg(total));

  // Outside it: exactly what was there before, the destination's own folders aside.
  QStringList foraDepois;
  for (const QString& item : ToConteudo(TFuzz::Pasta()))
    if (!item.startsWith(QStringLiteral("zip/saida/imagem_temp/"))) foraDepois << item;
  foraDepois.removeAll(QStringLiteral("zip/saida"));
  foraDepois.removeAll(QStringLiteral("zip/saida/imagem_temp"));
  if (foraDepois != foraAntes)
    TFuzz::DoFalhar(QStringLiteral("gravado fora da pasta de destino: ") + foraDepois.join(QStringLiteral(", ")));
  return 0;
}

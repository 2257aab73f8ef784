/*
 * Builds an archive in two passes: zip packs the contents under plain provisional names, then
 * zipnote renames the entries inside the archive. A program that does not start, runs out of time
 * or exits with an error raises EZelpo.
 */
#include "Teste.Zip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "Util.Excecao.h"

namespace {
void Executar(const QString& aPrograma, const QStringList& aArgs, const QString& aPasta,
              const QByteArray& aEntrada = {}) {
  QProcess p;
  p.setWorkingDirectory(aPasta);
  p.start(aPrograma, aArgs);
  if (!p.waitForStarted(30000)) throw EZelpo(aPrograma + " não iniciou");
  if (!aEntrada.isEmpty()) p.write(aEntrada);
  // End of input tells zipnote that its notes are complete; otherwise it would wait for more until
  // the time limit.
  p.closeWriteChannel();
  if (!p.waitForFinished(60000) || p.exitCode() != 0)
    throw EZelpo(aPrograma + " falhou: " + QString::fromLocal8Bit(p.readAllStandardError()));
}
}  // namespace

void TTesteZip::Gravar(const QString& aCaminho, const QByteArray& aConteudo) {
  QFile f(aCaminho);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(aConteudo) != aConteudo.size())
    throw EZelpo("não gravou " + aCaminho);
}

QString TTesteZip::Criar(const QString& aZip, const std::vector<std::pair<QString, QByteArray>>& aEntradas) {
  QTemporaryDir temp;
  // Made absolute because zip and zipnote run inside the temporary folder.
  const QString zip = QFileInfo(aZip).absoluteFilePath();
  // zip adds to an archive that already exists, so old entries would remain.
  QFile::remove(zip);
  if (aEntradas.empty()) {
    // An archive without entries: just the end-of-central-directory record.
    Gravar(zip, QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
    return zip;
  }
  QStringList arquivos;
  QByteArray notas;
  for (size_t i = 0; i < aEntradas.size(); ++i) {
    const QString provisorio = QStringLiteral("e%1.bin").arg(i);
    Gravar(temp.filePath(provisorio), aEntradas[i].second);
    arquivos << provisorio;
    // The "@ e0.bin" line selects the entry and the "@=" line after it gives its new name.
    notas += "@ " + provisorio.toUtf8() + "\n@=" + aEntradas[i].first.toUtf8() + "\n@ (comment above this line)\n";
  }
  notas += "@ (zip file comment below this line)\n";
  Executar("zip", QStringList{"-q", "-X", zip} + arquivos, temp.path());
  Executar("zipnote", {"-w", zip}, temp.path(), notas);
  return zip;
}

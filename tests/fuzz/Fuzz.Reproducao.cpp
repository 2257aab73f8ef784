// Runs a fuzz target without libFuzzer: every file given, and every file of every folder given, once,
// in name order. Built with the ordinary compiler, so CI replays each corpus (the cases once found
// included) in the regular and in the sanitized build. A crash or a broken property ends the process
// with the file's name printed last.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

#include "Fuzz.Comum.h"

int main(int argc, char** argv) {
  QStringList arquivos;
  for (int i = 1; i < argc; ++i) {
    const QString caminho = QString::fromLocal8Bit(argv[i]);
    if (QFileInfo(caminho).isDir()) {
      const QDir pasta(caminho);
      for (const QString& nome : pasta.entryList(QDir::Files | QDir::Hidden, QDir::Name))
        arquivos << pasta.absoluteFilePath(nome);
    } else {
      arquivos << caminho;
    }
  }
  if (arquivos.isEmpty()) {
    std::fprintf(stderr, "uso: %s <arquivo ou pasta do corpus>...: nenhuma entrada encontrada\n", argv[0]);
    return 2;
  }
  for (const QString& caminho : arquivos) {
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "não foi possível ler %s\n", qUtf8Printable(caminho));
      return 2;
    }
    const QByteArray dados = arquivo.readAll();
    std::fprintf(stderr, "%s\n", qUtf8Printable(caminho));
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(dados.constData()), static_cast<size_t>(dados.size()));
  }
  std::fprintf(stderr, "%lld entradas sem falha\n", static_cast<long long>(arquivos.size()));
  return 0;
}

/*
 * Keeps the process-wide state in function-local statics, so the first call builds it and later
 * calls reuse it. The first Pasta() call also sets the executable's folder and the key, so it must
 * run before code that needs either; constructing a TNaPasta is enough.
 */
#include "Fuzz.Comum.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "Util.Caminhos.h"
#include "Util.Constantes.h"

void TFuzz::DoIniciarQt() {
  if (QCoreApplication::instance()) return;
  // QCoreApplication keeps a reference to argc and uses argv for its whole life, so both are
  // static too.
  static int argc = 1;
  static char nome[] = "zelpo-fuzz";
  static char* argv[] = {nome, nullptr};
  static QCoreApplication aplicacao(argc, argv);
}

QString TFuzz::Pasta() {
  static const QString pasta = [] {
    const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    // Static so that the folder outlives this lambda; a plain local would delete it on return.
    static QTemporaryDir dir(base + QStringLiteral("/zelpo-fuzz-XXXXXX"));
    if (!dir.isValid()) DoFalhar(QStringLiteral("pasta temporária: ") + dir.errorString());
    TUtilCaminhos::DefinirDiretorioExecutavel(dir.path());
    if (!qEnvironmentVariableIsSet(Constantes::VARIAVEL_CHAVE_CRIPTOGRAFIA)) {
      // Any 94 characters of A-Z, 0-9 and the blank; fixed, so a finding replays the same way.
      QByteArray chave;
      // The pattern has 21 characters: four full rounds give 84, and the last 10 are "ZELPO FUZZ".
      for (int i = 0; i < 94; ++i) chave += "ZELPO FUZZ 0123456789"[i % 21];
      qputenv(Constantes::VARIAVEL_CHAVE_CRIPTOGRAFIA, chave);
    }
    return dir.path();
  }();
  return pasta;
}

TFuzz::TNaPasta::TNaPasta() : FAnterior(QDir::currentPath()) {
  QDir::setCurrent(Pasta());
}

TFuzz::TNaPasta::~TNaPasta() {
  QDir::setCurrent(FAnterior);
}

QByteArray TFuzz::ToBytes(const uint8_t* aDados, size_t aTamanho) {
  // Copies the bytes, so the result doesn't depend on aDados staying alive.
  return QByteArray(reinterpret_cast<const char*>(aDados), static_cast<qsizetype>(aTamanho));
}

void TFuzz::DoFalhar(const QString& aMotivo) {
  std::fprintf(stderr, "FUZZ: propriedade violada: %s\n", qUtf8Printable(aMotivo));
  std::fflush(stderr);
  std::abort();
}

#include "Util.ArquivoPrivado.h"

#include <QDir>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

QFile::Permissions TArquivoPrivado::PermissoesArquivo() {
  return QFile::ReadOwner | QFile::WriteOwner;
}

QFile::Permissions TArquivoPrivado::PermissoesPasta() {
  return QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
}

void TArquivoPrivado::DoRestringirPadrao() {
#ifndef Q_OS_WIN
  ::umask(077);
#endif
}

bool TArquivoPrivado::DoCriarPasta(const QString& aPasta) {
  const QString pasta = QDir::cleanPath(QDir(aPasta).absolutePath());
  if (QFileInfo(pasta).isDir()) return true;
#ifdef Q_OS_WIN
  return QDir().mkpath(pasta);
#else
  // Parents first, each created 0700 by mkdir itself; one made meanwhile by another process is fine.
  const QString pai = QFileInfo(pasta).path();
  if (pai != pasta && !DoCriarPasta(pai)) return false;
  if (::mkdir(QFile::encodeName(pasta).constData(), 0700) != 0 && errno != EEXIST) return false;
  return QFileInfo(pasta).isDir();
#endif
}

bool TArquivoPrivado::DoAbrir(QFile& aArquivo, QIODevice::OpenMode aModo) {
  return aArquivo.open(aModo, PermissoesArquivo());
}

void TArquivoPrivado::DoGarantirArquivo(const QString& aCaminho) {
#ifndef Q_OS_WIN
  // O_EXCL: an existing file (or a planted link) is left as it is; the writer that follows decides.
  const int fd = ::open(QFile::encodeName(aCaminho).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
#else
  Q_UNUSED(aCaminho);
#endif
}

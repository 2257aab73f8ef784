/*
 * Chooses the folder for the user's shared names and turns a name into a socket address inside it.
 * On Unix the runtime folder is taken only if it passes the privacy test; otherwise the data
 * folder is created, narrowed and tested again before use.
 */
#include "Util.PastaPrivada.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "Util.ArquivoPrivado.h"
#include "Util.Excecao.h"

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifndef Q_OS_WIN
// The folder is this user's and nobody else may enter or write: owner, 0700 at most.
bool IsPrivada(const QString& aPasta) {
  struct stat s {};
  // lstat does not follow links, so a symbolic link to a directory is refused.
  if (::lstat(QFile::encodeName(aPasta).constData(), &s) != 0 || !S_ISDIR(s.st_mode)) return false;
  // Mode 0700 leaves 0 under the mask 077; 0750 leaves 050 and is refused.
  return s.st_uid == ::geteuid() && (s.st_mode & 077) == 0;
}
#endif

QString ToPastaDadosUsuario() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
      .filePath(QStringLiteral("MonitorZELPO/run"));
}

}  // namespace

QString TPastaPrivada::Pasta() {
#ifdef Q_OS_WIN
  // The user's profile is already closed to other users.
  const QString pasta = ToPastaDadosUsuario();
  if (!QDir().mkpath(pasta))
    throw EZelpo(QStringLiteral("Não foi possível criar a pasta %1").arg(QDir::toNativeSeparators(pasta)));
  return pasta;
#else
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QFileInfo(runtime).isAbsolute() && IsPrivada(runtime)) return QDir::cleanPath(runtime);
  const QString pasta = ToPastaDadosUsuario();
  if (!TArquivoPrivado::DoCriarPasta(pasta))
    throw EZelpo(QStringLiteral("Não foi possível criar a pasta %1").arg(pasta));
  struct stat s {};
  // Only a real directory owned by this user is narrowed; the test below decides, whatever chmod
  // returned.
  if (::lstat(QFile::encodeName(pasta).constData(), &s) == 0 && S_ISDIR(s.st_mode) && s.st_uid == ::geteuid())
    ::chmod(QFile::encodeName(pasta).constData(), 0700);
  if (!IsPrivada(pasta))
    throw EZelpo(QStringLiteral("A pasta %1 não é exclusiva deste usuário (dono e permissão 0700)").arg(pasta));
  return pasta;
#endif
}

QString TPastaPrivada::ToEndereco(const QString& aNome) {
#ifdef Q_OS_WIN
  return aNome;
#else
  if (QFileInfo(aNome).isAbsolute()) return aNome;
  // Pasta runs on each such call, so this may create the folder or raise EZelpo.
  return QDir(Pasta()).filePath(aNome);
#endif
}

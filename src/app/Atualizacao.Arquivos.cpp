#include "Atualizacao.Arquivos.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

#include "Util.ArquivoPrivado.h"
#include "Util.Caminhos.h"
#include "Util.Excecao.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace {

// Functions rather than constants: the names are also asked for while other files' constants are made.
QString ToSufixo() {
#ifdef Q_OS_WIN
  return QStringLiteral(".exe");
#else
  return QString();
#endif
}
QString ToBase() {
  return QStringLiteral("MonitorZELPO");
}

QString ToNome(const QString& aCaminho) {
  return QFileInfo(aCaminho).fileName();
}

QString ToErroSistema() {
#ifdef Q_OS_WIN
  return QStringLiteral("erro %1").arg(GetLastError());
#else
  return QString::fromLocal8Bit(std::strerror(errno));
#endif
}

// Moves aDe over aPara in one step: at every moment aPara names either the old file or the new one.
// Raises with the system's reason.
void DoSubstituir(const QString& aDe, const QString& aPara) {
#ifdef Q_OS_WIN
  const bool ok =
      MoveFileExW(reinterpret_cast<const wchar_t*>(aDe.utf16()), reinterpret_cast<const wchar_t*>(aPara.utf16()),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
  const bool ok = ::rename(QFile::encodeName(aDe).constData(), QFile::encodeName(aPara).constData()) == 0;
#endif
  if (!ok)
    throw EZelpo(
        QStringLiteral("não foi possível mover %1 para %2 (%3)").arg(ToNome(aDe), ToNome(aPara), ToErroSistema()));
}

// The folder's entries reach the disk too: a rename is only durable once its directory is.
void DoSincronizarPasta(const QString& aArquivo) {
#ifndef Q_OS_WIN
  const int pasta = ::open(QFile::encodeName(QFileInfo(aArquivo).absolutePath()).constData(), O_RDONLY | O_CLOEXEC);
  if (pasta < 0) return;
  ::fsync(pasta);
  ::close(pasta);
#else
  Q_UNUSED(aArquivo);
#endif
}

// aCopia becomes a second name of aOriginal (a hard link), or a copy of it where links cannot be made.
[[maybe_unused]] void DoGuardarCopia(const QString& aOriginal, const QString& aCopia) {
  QFile::remove(aCopia);
#ifndef Q_OS_WIN
  if (::link(QFile::encodeName(aOriginal).constData(), QFile::encodeName(aCopia).constData()) == 0) return;
#else
  if (CreateHardLinkW(reinterpret_cast<const wchar_t*>(aCopia.utf16()),
                      reinterpret_cast<const wchar_t*>(aOriginal.utf16()), nullptr))
    return;
#endif
  // A copy goes through a temporary name, so a half-written backup never carries the backup's name.
  QFile original(aOriginal);
  QSaveFile copia(aCopia);
  if (!original.open(QIODevice::ReadOnly) || !copia.open(QIODevice::WriteOnly) ||
      copia.write(original.readAll()) != original.size() || !copia.commit())
    throw EZelpo(QStringLiteral("não foi possível guardar %1 como %2 (%3)")
                     .arg(ToNome(aOriginal), ToNome(aCopia), copia.errorString()));
  QFile::setPermissions(aCopia, QFile::permissions(aOriginal));
}

constexpr int kTentativasRestauracao = 5;
constexpr int kEsperaRestauracaoMs = 200;

}  // namespace

QString TArquivosAtualizacao::NomeExecutavel() {
  return ToBase() + ToSufixo();
}

TArquivosAtualizacao TArquivosAtualizacao::Atuais() {
  return Em(TUtilCaminhos::PastaAtualizacao());
}

TArquivosAtualizacao TArquivosAtualizacao::Em(const QString& aPasta) {
  TArquivosAtualizacao a;
  a.Executavel = TUtilCaminhos::Juntar(aPasta, NomeExecutavel());
  a.Temporario = TUtilCaminhos::Juntar(aPasta, ToBase() + QStringLiteral("_temp") + ToSufixo());
  a.Backup = TUtilCaminhos::Juntar(aPasta, ToBase() + QStringLiteral("_bkp") + ToSufixo());
  a.MarcaReversao = TUtilCaminhos::Juntar(aPasta, ToBase() + QStringLiteral("_revertido.txt"));
  return a;
}

void TArquivosAtualizacao::DoApagarBackup() const {
  QFile backup(Backup);
  if (backup.exists() && !backup.remove())
    throw EZelpo(QStringLiteral("não foi possível apagar %1 (%2)").arg(ToNome(Backup), backup.errorString()));
}

void TArquivosAtualizacao::DoGravarTemporario(const QByteArray& aBytes) const {
  const auto passo = [this](const char* aPasso) {
    if (AoPassar) AoPassar(aPasso);
  };
  const auto falha = [this](const QString& aMotivo) {
    return EZelpo(QStringLiteral("não foi possível gravar %1 (%2)").arg(ToNome(Temporario), aMotivo));
  };
  // Whatever has the name now (a leftover, or a link planted to make us write elsewhere) goes first:
  // removing a link removes the link, not its target.
  QFile::remove(Temporario);
  passo("temporario-apagado");
#ifndef Q_OS_WIN
  // Created here and now, for the owner only until it is whole; never through a link.
  const int fd = ::open(QFile::encodeName(Temporario).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        S_IRUSR | S_IWUSR);
  if (fd < 0) throw falha(ToErroSistema());
  passo("temporario-criado");
  qsizetype escritos = 0;
  while (escritos < aBytes.size()) {
    const ssize_t n = ::write(fd, aBytes.constData() + escritos, size_t(aBytes.size() - escritos));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const QString motivo = ToErroSistema();
      ::close(fd);
      throw falha(motivo);
    }
    escritos += n;
  }
  passo("temporario-escrito");
  if (::fsync(fd) != 0) {
    const QString motivo = ToErroSistema();
    ::close(fd);
    throw falha(motivo);
  }
  ::close(fd);
#else
  // QSaveFile writes a new temporary file of its own and renames it over the name only when whole.
  QSaveFile temporario(Temporario);
  if (!temporario.open(QIODevice::WriteOnly) || temporario.write(aBytes) != aBytes.size() || !temporario.commit())
    throw falha(temporario.errorString());
#endif
  passo("temporario-gravado");
  // The new executable runs as the one it replaces did (or, in a folder without one, by its owner).
  QFile::Permissions permissoes = QFile::permissions(Executavel);
  if (permissoes == QFile::Permissions())
    permissoes =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
  if (!QFile::setPermissions(Temporario, permissoes))
    throw EZelpo(
        QStringLiteral("não foi possível dar a %1 as permissões de %2").arg(ToNome(Temporario), ToNome(Executavel)));
  DoSincronizarPasta(Temporario);
  passo("temporario-executavel");
}

void TArquivosAtualizacao::DoApagarTemporario() const noexcept {
  QFile::remove(Temporario);
}

void TArquivosAtualizacao::DoInstalar() const {
  const auto passo = [this](const char* aPasso) {
    if (AoPassar) AoPassar(aPasso);
  };
  // A folder without an executable (a first install by hand) has nothing to keep. The executable stays
  // where it is while the backup is made: a second name of the same file, not a move.
#ifdef Q_OS_WIN
  // Windows lets a running executable be renamed but neither replaced nor deleted: it becomes the backup
  // under its new name, and the new one takes the name; should that fail, the backup gets it back.
  const bool tinhaExecutavel = QFileInfo::exists(Executavel);
  if (tinhaExecutavel) {
    DoSubstituir(Executavel, Backup);
    passo("backup-guardado");
  }
  try {
    DoSubstituir(Temporario, Executavel);
  } catch (const std::exception&) {
    if (tinhaExecutavel)
      MoveFileExW(reinterpret_cast<const wchar_t*>(Backup.utf16()),
                  reinterpret_cast<const wchar_t*>(Executavel.utf16()), MOVEFILE_WRITE_THROUGH);
    throw;
  }
#else
  if (QFileInfo::exists(Executavel)) {
    DoGuardarCopia(Executavel, Backup);
    DoSincronizarPasta(Backup);
    passo("backup-guardado");
  }
  DoSubstituir(Temporario, Executavel);
#endif
  passo("executavel-substituido");
  DoSincronizarPasta(Executavel);
  passo("instalado");
}

void TArquivosAtualizacao::DoRestaurarBackup() const {
  if (!QFileInfo::exists(Backup)) throw EZelpo(QStringLiteral("%1 não existe").arg(ToNome(Backup)));
  // The executable being replaced may still be held for a moment by the process that just ended.
  for (int tentativa = 1;; ++tentativa) {
    try {
      DoSubstituir(Backup, Executavel);
      break;
    } catch (const std::exception&) {
      if (tentativa >= kTentativasRestauracao) throw;
      QThread::msleep(kEsperaRestauracaoMs);
    }
  }
  if (AoPassar) AoPassar("backup-restaurado");
  DoSincronizarPasta(Executavel);
}

void TArquivosAtualizacao::DoMarcarReversao(const QString& aMotivo) const noexcept {
  QFile marca(MarcaReversao);
  if (TArquivoPrivado::DoAbrir(marca, QIODevice::WriteOnly | QIODevice::Truncate)) marca.write(aMotivo.toUtf8());
}

std::optional<QString> TArquivosAtualizacao::DoTomarMarcaReversao() const {
  QFile marca(MarcaReversao);
  if (!marca.exists()) return std::nullopt;
  QString motivo;
  if (marca.open(QIODevice::ReadOnly)) motivo = QString::fromUtf8(marca.readAll()).trimmed();
  marca.close();
  marca.remove();
  return motivo;
}

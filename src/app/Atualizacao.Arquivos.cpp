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

#ifndef Q_OS_WIN
// aCopia becomes a second name of aOriginal (a hard link), or a copy of it where links cannot be made.
void DoGuardarCopia(const QString& aOriginal, const QString& aCopia) {
  QFile::remove(aCopia);
  if (::link(QFile::encodeName(aOriginal).constData(), QFile::encodeName(aCopia).constData()) == 0) return;
  // A copy goes through a temporary name, so a half-written backup never carries the backup's name.
  QFile original(aOriginal);
  QSaveFile copia(aCopia);
  if (!original.open(QIODevice::ReadOnly) || !copia.open(QIODevice::WriteOnly) ||
      copia.write(original.readAll()) != original.size() || !copia.commit())
    throw EZelpo(QStringLiteral("não foi possível guardar %1 como %2 (%3)")
                     .arg(ToNome(aOriginal), ToNome(aCopia), copia.errorString()));
  QFile::setPermissions(aCopia, QFile::permissions(aOriginal));
}
#endif

constexpr int kTentativasRestauracao = 5;
constexpr int kEsperaRestauracaoMs = 200;

// One program of the installation during an update: its three names and the prefix of its steps.
struct TTroca {
  QString Executavel;
  QString Temporario;
  QString Backup;
  const char* Prefixo;
};

using TEvPasso = std::function<void(const char*)>;

void DoPassar(const TEvPasso& aAoPassar, const TTroca& aTroca, const char* aPasso) {
  if (aAoPassar) aAoPassar((QByteArray(aTroca.Prefixo) + aPasso).constData());
}

// Writes aBytes as aTroca's temporary file: created here and now, for the owner only until it is
// whole, never through a link, flushed, then given its program's permissions.
void DoGravarTemporario(const TTroca& aTroca, const QByteArray& aBytes, const TEvPasso& aAoPassar) {
  const auto passo = [&](const char* aPasso) { DoPassar(aAoPassar, aTroca, aPasso); };
  const QString& temporario = aTroca.Temporario;
  const auto falha = [&](const QString& aMotivo) {
    return EZelpo(QStringLiteral("não foi possível gravar %1 (%2)").arg(ToNome(temporario), aMotivo));
  };
  // Whatever has the name now (a leftover, or a link planted to make us write elsewhere) goes first:
  // removing a link removes the link, not its target.
  QFile::remove(temporario);
  passo("temporario-apagado");
#ifndef Q_OS_WIN
  const int fd = ::open(QFile::encodeName(temporario).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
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
  QSaveFile arquivo(temporario);
  if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(aBytes) != aBytes.size() || !arquivo.commit())
    throw falha(arquivo.errorString());
#endif
  passo("temporario-gravado");
  // The new program runs as the one it replaces did (or, in a folder without one, by its owner).
  QFile::Permissions permissoes = QFile::permissions(aTroca.Executavel);
  if (permissoes == QFile::Permissions())
    permissoes =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
  if (!QFile::setPermissions(temporario, permissoes))
    throw EZelpo(QStringLiteral("não foi possível dar a %1 as permissões de %2")
                     .arg(ToNome(temporario), ToNome(aTroca.Executavel)));
  DoSincronizarPasta(temporario);
  passo("temporario-executavel");
}

// aTroca's backup moved over its program, retried while the program that just ended may still hold it.
void DoRestaurar(const TTroca& aTroca) {
  for (int tentativa = 1;; ++tentativa) {
    try {
      DoSubstituir(aTroca.Backup, aTroca.Executavel);
      break;
    } catch (const std::exception&) {
      if (tentativa >= kTentativasRestauracao) throw;
      QThread::msleep(kEsperaRestauracaoMs);
    }
  }
  DoSincronizarPasta(aTroca.Executavel);
}

// aTroca's new program takes its name. Windows lets a running program be renamed but neither replaced
// nor deleted, so there the program becomes its own backup first and gets its name back should the new
// one fail to take it; elsewhere the backup is a second name made beforehand.
void DoColocar(const TTroca& aTroca, const TEvPasso& aAoPassar) {
#ifdef Q_OS_WIN
  const bool havia = QFileInfo::exists(aTroca.Executavel);
  if (havia) {
    DoSubstituir(aTroca.Executavel, aTroca.Backup);
    DoPassar(aAoPassar, aTroca, "backup-guardado");
  }
  try {
    DoSubstituir(aTroca.Temporario, aTroca.Executavel);
  } catch (...) {
    if (havia) {
      try {
        DoSubstituir(aTroca.Backup, aTroca.Executavel);
      } catch (const std::exception&) {
      }
    }
    throw;
  }
#else
  (void)aAoPassar;
  DoSubstituir(aTroca.Temporario, aTroca.Executavel);
#endif
}

// A literal, not a QString: other files build names from it while their statics are made.
constexpr QLatin1String kBaseSincronizador("zelpo-sync");

TTroca ToTrocaMonitor(const TArquivosAtualizacao& a) {
  return {a.Executavel, a.Temporario, a.Backup, ""};
}

TTroca ToTrocaSincronizador(const TArquivosAtualizacao& a) {
  return {a.Sincronizador, a.SincronizadorTemporario, a.SincronizadorBackup, "sincronizador-"};
}

}  // namespace

QString TArquivosAtualizacao::NomeExecutavel() {
  return ToBase() + ToSufixo();
}

QString TArquivosAtualizacao::NomeSincronizador() {
  return kBaseSincronizador + ToSufixo();
}

TArquivosAtualizacao TArquivosAtualizacao::Atuais() {
  return Em(TUtilCaminhos::PastaAtualizacao());
}

TArquivosAtualizacao TArquivosAtualizacao::Em(const QString& aPasta) {
  TArquivosAtualizacao a;
  a.Executavel = TUtilCaminhos::Juntar(aPasta, NomeExecutavel());
  a.Temporario = TUtilCaminhos::Juntar(aPasta, ToBase() + QStringLiteral("_temp") + ToSufixo());
  a.Backup = TUtilCaminhos::Juntar(aPasta, ToBase() + QStringLiteral("_bkp") + ToSufixo());
  a.Sincronizador = TUtilCaminhos::Juntar(aPasta, NomeSincronizador());
  a.SincronizadorTemporario = TUtilCaminhos::Juntar(aPasta, kBaseSincronizador + QStringLiteral("_temp") + ToSufixo());
  a.SincronizadorBackup = TUtilCaminhos::Juntar(aPasta, kBaseSincronizador + QStringLiteral("_bkp") + ToSufixo());
  a.MarcaReversao = TUtilCaminhos::Juntar(aPasta, ToBase() + QStringLiteral("_revertido.txt"));
  return a;
}

void TArquivosAtualizacao::DoApagarBackup() const {
  for (const QString& caminho : {Backup, SincronizadorBackup}) {
    QFile backup(caminho);
    if (backup.exists() && !backup.remove())
      throw EZelpo(QStringLiteral("não foi possível apagar %1 (%2)").arg(ToNome(caminho), backup.errorString()));
  }
}

void TArquivosAtualizacao::DoGravarTemporarios(const QByteArray& aExecutavel, const QByteArray& aSincronizador) const {
  DoGravarTemporario(ToTrocaMonitor(*this), aExecutavel, AoPassar);
  DoGravarTemporario(ToTrocaSincronizador(*this), aSincronizador, AoPassar);
}

void TArquivosAtualizacao::DoApagarTemporarios() const noexcept {
  QFile::remove(Temporario);
  QFile::remove(SincronizadorTemporario);
}

void TArquivosAtualizacao::DoInstalar() const {
  const TTroca sincronizador = ToTrocaSincronizador(*this);
  const TTroca monitor = ToTrocaMonitor(*this);
  const bool haviaSincronizador = QFileInfo::exists(Sincronizador);
  // A folder without a program (a first install by hand) has nothing to keep. Each program stays where
  // it is while its backup is made: a second name of the same file, not a move.
#ifndef Q_OS_WIN
  for (const TTroca& troca : {sincronizador, monitor}) {
    if (!QFileInfo::exists(troca.Executavel)) continue;
    DoGuardarCopia(troca.Executavel, troca.Backup);
    DoSincronizarPasta(troca.Backup);
    DoPassar(AoPassar, troca, "backup-guardado");
  }
#endif
  DoColocar(sincronizador, AoPassar);
  DoSincronizarPasta(sincronizador.Executavel);
  DoPassar(AoPassar, sincronizador, "executavel-substituido");
  try {
    DoColocar(monitor, AoPassar);
  } catch (...) {
    // The tray program stays the old one: zelpo-sync goes back to its own old version beside it.
    try {
      if (haviaSincronizador)
        DoRestaurar(sincronizador);
      else
        QFile::remove(sincronizador.Executavel);
    } catch (const std::exception&) {
    }
    throw;
  }
  DoPassar(AoPassar, monitor, "executavel-substituido");
  DoSincronizarPasta(monitor.Executavel);
  DoPassar(AoPassar, monitor, "instalado");
}

void TArquivosAtualizacao::DoRestaurarBackup() const {
  const TTroca monitor = ToTrocaMonitor(*this);
  const TTroca sincronizador = ToTrocaSincronizador(*this);
  if (!QFileInfo::exists(Backup)) throw EZelpo(QStringLiteral("%1 não existe").arg(ToNome(Backup)));
  // The executable being replaced may still be held for a moment by the process that just ended.
  DoRestaurar(monitor);
  DoPassar(AoPassar, monitor, "backup-restaurado");
  if (QFileInfo::exists(SincronizadorBackup)) {
    DoRestaurar(sincronizador);
  } else if (QFileInfo::exists(Sincronizador) && !QFile::remove(Sincronizador)) {
    // The update brought the first zelpo-sync: the installation as it was had none.
    throw EZelpo(QStringLiteral("não foi possível remover %1").arg(ToNome(Sincronizador)));
  }
  DoPassar(AoPassar, sincronizador, "backup-restaurado");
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

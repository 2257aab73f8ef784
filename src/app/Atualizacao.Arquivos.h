#pragma once
// The files of a self-update, all in the executable's folder and named with the platform's executable
// suffix: the executable "MonitorZELPO" (also the name asked of the update server), the download
// "MonitorZELPO_temp" before it takes the executable's place, the previous executable
// "MonitorZELPO_bkp" kept until the next update, and the mark "MonitorZELPO_revertido.txt" left when a
// new executable did not come up and the previous one was put back. On Windows the three programs end
// with ".exe".
//
// There is never a moment without an executable at the program's path, whenever the process is killed
// or the power fails: the download is written exclusively (a planted link is replaced, never followed),
// owner-only until complete, and flushed to disk before any rename; the backup is a hard link (or a copy)
// of the executable, and the new one takes its place with one renaming move that replaces it (POSIX
// rename; MoveFileEx with replace and write-through on Windows); a restore is the same move the other
// way, retried a few times.
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

struct TArquivosAtualizacao {
  QString Executavel;
  QString Temporario;
  QString Backup;
  QString MarcaReversao;

  // "MonitorZELPO" + the platform's executable suffix ("MonitorZELPO.exe" on Windows).
  static QString NomeExecutavel();
  // The names in the executable's folder (TUtilCaminhos::DiretorioExecutavel()).
  static TArquivosAtualizacao Atuais();
  // The names in aPasta.
  static TArquivosAtualizacao Em(const QString& aPasta);

  // Deletes the backup when there is one. Raises EZelpo when it stays.
  void DoApagarBackup() const;
  // Called after each step of writing, installing and restoring with the step's name; a test replays a
  // kill at each one.
  std::function<void(const char* aPasso)> AoPassar;

  // Writes aBytes, unchanged, as a new temporary file (whatever was at its name, a link included, is
  // removed first), flushed to disk, then given the executable's permissions. Raises EZelpo.
  void DoGravarTemporario(const QByteArray& aBytes) const;
  // Deletes the temporary file when there is one; never raises (a leftover is harmless: the next
  // download overwrites it).
  void DoApagarTemporario() const noexcept;
  // The executable kept as the backup (a hard link, or a copy), then the temporary file moved over the
  // executable in one replacing rename. Raises EZelpo saying which step failed and why; the executable
  // is then the one that was there.
  void DoInstalar() const;
  // The backup moved over the executable in one replacing rename, retried a few times. Raises EZelpo.
  void DoRestaurarBackup() const;

  // Leaves the mark of a rolled-back update with its reason; never raises.
  void DoMarcarReversao(const QString& aMotivo) const noexcept;
  // The reason of a rolled-back update, taking the mark away; nothing when there is no mark.
  std::optional<QString> DoTomarMarcaReversao() const;
};

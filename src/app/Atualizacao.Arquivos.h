#pragma once
// The files of a self-update, all in the executable's folder and named with the platform's executable
// suffix. An installation has two programs that share Config.ini, status.json and the run's lock, so
// both are updated together: the tray program "MonitorZELPO" (also the name asked of the update server)
// and the command line "zelpo-sync". Each has its download "<name>_temp" before it takes the program's
// place and its previous version "<name>_bkp" kept until the next update; the mark
// "MonitorZELPO_revertido.txt" is left when a new version did not come up and the previous one was put
// back. On Windows the programs end with ".exe".
//
// There is never a moment without a program at either path, whenever the process is killed or the power
// fails: each download is written exclusively (a planted link is replaced, never followed), owner-only
// until complete, and flushed to disk before any rename; each backup is a hard link (or a copy) of the
// program, and each new one takes its place with one renaming move that replaces it (POSIX rename;
// MoveFileEx with replace and write-through on Windows); a restore is the same move the other way,
// retried a few times. zelpo-sync is replaced first and MonitorZELPO last: the tray program's rename is
// the one that makes the update, and a failed one puts zelpo-sync back.
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

struct TArquivosAtualizacao {
  QString Executavel;  // MonitorZELPO
  QString Temporario;
  QString Backup;
  QString Sincronizador;  // zelpo-sync
  QString SincronizadorTemporario;
  QString SincronizadorBackup;
  QString MarcaReversao;

  // "MonitorZELPO" + the platform's executable suffix ("MonitorZELPO.exe" on Windows).
  static QString NomeExecutavel();
  // "zelpo-sync" + the platform's executable suffix.
  static QString NomeSincronizador();
  // The names in the executable's folder (TUtilCaminhos::DiretorioExecutavel()).
  static TArquivosAtualizacao Atuais();
  // The names in aPasta.
  static TArquivosAtualizacao Em(const QString& aPasta);

  // Deletes the backups when there are. Raises EZelpo when one stays.
  void DoApagarBackup() const;
  // Called after each step of writing, installing and restoring with the step's name (zelpo-sync's
  // steps begin with "sincronizador-"); a test replays a kill at each one.
  std::function<void(const char* aPasso)> AoPassar;

  // Writes aExecutavel and aSincronizador, unchanged, as new temporary files (whatever was at their
  // names, a link included, is removed first), flushed to disk, then given their programs' permissions.
  // Raises EZelpo.
  void DoGravarTemporarios(const QByteArray& aExecutavel, const QByteArray& aSincronizador) const;
  // Deletes the temporary files when there are; never raises (a leftover is harmless: the next download
  // overwrites it).
  void DoApagarTemporarios() const noexcept;
  // Each program kept as its backup (a hard link, or a copy), then each temporary file moved over its
  // program in one replacing rename, zelpo-sync first. Raises EZelpo saying which step failed and why;
  // both programs are then the ones that were there.
  void DoInstalar() const;
  // Each backup moved over its program in one replacing rename, retried a few times, MonitorZELPO first;
  // a zelpo-sync the update brought where there was none is taken away. Raises EZelpo.
  void DoRestaurarBackup() const;

  // Leaves the mark of a rolled-back update with its reason; never raises.
  void DoMarcarReversao(const QString& aMotivo) const noexcept;
  // The reason of a rolled-back update, taking the mark away; nothing when there is no mark.
  std::optional<QString> DoTomarMarcaReversao() const;
};

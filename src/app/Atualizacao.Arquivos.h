#pragma once
// The files of a self-update, all in the executable's folder and named with the platform's executable
// suffix: the executable "MonitorZELPO" (also the name asked of the update server), the download
// "MonitorZELPO_temp" before it takes the executable's place, the previous executable
// "MonitorZELPO_bkp" kept until the next update, and the mark "MonitorZELPO_revertido.txt" left when a
// new executable did not come up and the previous one was put back. On Windows the three programs end
// with ".exe".
//
// The moves never leave the folder without a working executable: a move that fails puts back what was
// there before the error is raised.
#include <QByteArray>
#include <QString>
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
  // Writes aBytes, unchanged, as the temporary file with the executable's permissions. Raises EZelpo.
  void DoGravarTemporario(const QByteArray& aBytes) const;
  // Deletes the temporary file when there is one; never raises (a leftover is harmless: the next
  // download overwrites it).
  void DoApagarTemporario() const noexcept;
  // The executable to the backup, then the temporary file into the executable's place. When a move fails,
  // what was moved goes back and EZelpo says which move failed and why.
  void DoInstalar() const;
  // The backup back into the executable's place (the executable it replaces is deleted). Raises EZelpo.
  void DoRestaurarBackup() const;

  // Leaves the mark of a rolled-back update with its reason; never raises.
  void DoMarcarReversao(const QString& aMotivo) const noexcept;
  // The reason of a rolled-back update, taking the mark away; nothing when there is no mark.
  std::optional<QString> DoTomarMarcaReversao() const;
};

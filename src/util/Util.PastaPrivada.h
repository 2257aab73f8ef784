#pragma once
// Where the names one user's programs share live: the single-instance lock and local socket of the tray
// application and the socket the self-update's watcher knocks on. Never a folder that others may write
// into: in the temporary folder another local user could take the names first (a lock file or socket
// that keeps the program from starting, or a socket that answers in its place).
#include <QString>

class TPastaPrivada {
 public:
  // $XDG_RUNTIME_DIR when it is set and private to this user; otherwise "MonitorZELPO/run" in the
  // user's application data, created (or narrowed) to 0700. Raises EZelpo when the folder belongs to
  // another user or cannot be made private.
  static QString Pasta();
  // A local socket's address for aNome: its path in Pasta() on Unix (an absolute path is kept as it is);
  // on Windows the pipe name itself (pipes have no folder; their server is checked instead).
  static QString ToEndereco(const QString& aNome);
};

#pragma once
// SIGINT (Ctrl+C) and SIGTERM (how systemd stops a service) stop the activity under way cleanly: the
// request in flight is aborted, what was written stays committed, nothing more is confirmed and the
// folder's lock is released. zelpo-sync then exits with 128 + the signal's number (130 and 143). A
// second signal is not waited on: it takes the default action and ends the process at once.
class TCliSinais {
 public:
  // Installs the handlers and the watcher that cancels the activity; undone on destruction.
  TCliSinais();
  ~TCliSinais();
  TCliSinais(const TCliSinais&) = delete;
  TCliSinais& operator=(const TCliSinais&) = delete;

  // The signal received (0 when none).
  static int ToSinalRecebido();
  // 128 + the signal received, 0 when none.
  static int ToSaidaSinal();
};

#pragma once
// The restart after a self-update, and its rollback. The old program, once its window is gone and its
// single instance released, starts the new executable and stays a little longer to watch it: the new
// one has come up when it answers on the single-instance socket (the local socket through which a
// second start asks the first to show its window: "MOSTRAR\n", answered "OK\n", which also brings the
// updated window up). When the new one cannot be started, ends before answering, or does not answer
// in time, it is stopped, the previous executable is put back from the backup and started, and a mark
// is left so that its start shows that the update was rolled back (TAtualizacaoMonitor::DoAvisarReversao).
// When it cannot be put back, one version is still started (the backup where it is, or else the
// executable in place) and the mark says so.
//
// The watcher is the old program on purpose: it is the one known to work.
#include <QString>

struct TResultadoReinicio {
  bool Respondeu = false;  // the new executable came up
  bool Revertida = false;  // the previous executable was put back and started
  QString Motivo;          // why the new one was not taken (empty when it came up)
};

class TVigiaAtualizacao {
 public:
  // How long the new executable has to answer, from its start (it opens the store's database first).
  static constexpr int PrazoPadraoMs = 120000;

  // Starts the executable of TArquivosAtualizacao::Atuais() and watches it as above. aNomeInstancia is
  // the single-instance socket's name. Blocks until the outcome is known.
  static TResultadoReinicio DoReiniciar(const QString& aNomeInstancia, int aPrazoMs = PrazoPadraoMs);

  // Whether a program takes aNomeInstancia (in the user's private folder, TPastaPrivada) and answers "OK"
  // to "MOSTRAR" within aPrazoMs (knocking again while nobody listens yet). With aPid, only that process
  // counts: the answer of any other is taken as no answer (peer credentials on Linux; the pipe's server
  // process on Windows).
  static bool IsRespondendo(const QString& aNomeInstancia, int aPrazoMs, qint64 aPid = 0);
};

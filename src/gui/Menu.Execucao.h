#pragma once
// The window's background work, one piece at a time on a worker of the thread pool: a synchronization
// run or a migration send. The worker reaches the widgets only through calls marshalled to the
// user-interface thread, so waiting for it (at exit) keeps that thread serving events.
#include <QFutureWatcher>
#include <QObject>
#include <functional>

// Closes the calling worker's idle database sessions: the last step of every piece of background work.
void DoFecharSessoesDoTrabalhador();

class TExecucaoMenu : public QObject {
  Q_OBJECT
 public:
  explicit TExecucaoMenu(QObject* aPai = nullptr);
  ~TExecucaoMenu() override;

  // Whether a piece of work started here has not finished yet (its aAoTerminar included).
  bool IsOcupado() const { return FOcupado; }
  // Starts aTrabalho on a worker unless one is still running (then false and nothing starts).
  // aAoTerminar runs on the user-interface thread once aTrabalho has returned. What aTrabalho raises is
  // shown as "ERRO: " + its message.
  bool DoIniciar(const std::function<void()>& aTrabalho, const std::function<void()>& aAoTerminar = {});
  // Returns once the work under way (if any) has finished, processing events meanwhile except user
  // input (a box the worker asks for still takes its answer). aEnquanto, when given, is called at once
  // and then every 50 ms while waiting.
  void DoAguardar(const std::function<void()>& aEnquanto = {});

 private:
  QFutureWatcher<void> FVigia;
  std::function<void()> FAoTerminar;
  bool FOcupado = false;
};

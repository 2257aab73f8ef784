#pragma once
// TVagaAtividade is the one activity — a synchronization run or a migration send — that a process and a
// store folder may have at a time. It takes the process's slot and the lock file ".zelpo-sync.lock" in
// the working directory (a timer run of the tray application, a run started by hand with zelpo-sync and
// a systemd timer never overlap), and holds the activity's cancellation token for as long as it lives.
// The run and the migration take one on the thread they work on; the tray application's "&Fechar" and
// zelpo-sync's signal handling cancel it from their own threads.
#include <QString>
#include <memory>

class QLockFile;
class TCancelamento;

class TVagaAtividade {
 public:
  // Why a slot was not obtained.
  enum class TRecusa {
    Nenhuma,  // obtained
    Processo,  // another activity of this process is under way
    Pasta      // another process holds the folder's lock file
  };

  TVagaAtividade();
  ~TVagaAtividade();
  TVagaAtividade(const TVagaAtividade&) = delete;
  TVagaAtividade& operator=(const TVagaAtividade&) = delete;

  bool IsObtida() const { return FRecusa == TRecusa::Nenhuma; }
  TRecusa Recusa() const { return FRecusa; }
  // The activity's token; already cancelled when the process is shutting down (DoEncerrar).
  const std::shared_ptr<TCancelamento>& Cancelamento() const { return FCancelamento; }

  // Whether an activity is under way in this process.
  static bool IsEmAndamento();
  // Any thread: cancels the activity under way, if there is one. Returns whether there was one.
  static bool DoCancelarEmAndamento();
  // Any thread: cancels the activity under way and every one that would start after it; for a process
  // that is about to exit.
  static void DoEncerrar();

 private:
  TRecusa FRecusa = TRecusa::Processo;
  std::shared_ptr<TCancelamento> FCancelamento;
  std::unique_ptr<QLockFile> FTrava;
};

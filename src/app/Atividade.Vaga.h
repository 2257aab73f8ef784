#pragma once
// Stand-in until the shared activity slot lands on main; removed on merge. Takes the process's slot and
// the working folder's lock file, and holds the activity's cancellation token.
#include <QString>
#include <memory>

class QLockFile;
class TCancelamento;

class TVagaAtividade {
 public:
  TVagaAtividade();
  ~TVagaAtividade();
  TVagaAtividade(const TVagaAtividade&) = delete;
  TVagaAtividade& operator=(const TVagaAtividade&) = delete;

  bool IsObtida() const { return FObtida; }
  const QString& Motivo() const { return FMotivo; }
  const std::shared_ptr<TCancelamento>& Cancelamento() const { return FCancelamento; }

  static bool IsEmAndamento();
  static void DoCancelarEmAndamento();

 private:
  bool FObtida = false;
  QString FMotivo;
  std::unique_ptr<QLockFile> FTrava;
  std::shared_ptr<TCancelamento> FCancelamento;
};

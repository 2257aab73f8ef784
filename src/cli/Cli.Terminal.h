#pragma once
// zelpo-sync's front end: memo lines go to standard output as they happen; message boxes, progress and
// status go to standard error, boxes prefixed by their kind ("ERRO:", "AVISO:", "INFORMAÇÃO:"). The
// migration's status lines are its output: with DoSetStatusNaSaida they go to standard output, always.
// Thread-safe. A confirmation is asked on the terminal only when there is one; otherwise it is "no".
#include <atomic>
#include <mutex>
#include <string>

#include "Util.FrontEnd.h"

class TFrontEndTerminal : public iFrontEnd {
 public:
  explicit TFrontEndTerminal(bool aMostrarProgresso);

  void MostrarErro(const QString& aMensagem) override;
  void MostrarAviso(const QString& aMensagem) override;
  void MostrarInformacao(const QString& aMensagem) override;
  bool Confirmar(const QString& aMensagem) override;
  void RegistrarLog(const QString& aLinha) override;
  void LimparLog() override {}
  void Progresso(const QString& aCaption, int aPosicao, int aMaximo) override;
  void Status(const QString& aTexto) override;
  void CursorOcupado(bool) override {}

  // How many information boxes were shown so far (an account operation's success).
  int Informacoes() const { return FInformacoes; }

  void DoSetStatusNaSaida(bool aNaSaida) { FStatusNaSaida = aNaSaida; }

  // Whether standard error (or input) is a terminal.
  static bool IsTerminalErro();
  static bool IsTerminalEntrada();
  // One line of standard input without its line break; false at the end of the input and as soon as
  // SIGINT or SIGTERM arrives, so that a prompt never outlives the first stop.
  static bool DoLerLinha(std::string& aLinha);

 private:
  void DoEscrever(FILE* aSaida, const QString& aTexto);
  void DoCaixa(const char* aPrefixo, const QString& aMensagem);

  std::mutex FMutex;
  const bool FMostrarProgresso;
  std::atomic<int> FInformacoes{0};
  std::atomic<bool> FStatusNaSaida{false};
};

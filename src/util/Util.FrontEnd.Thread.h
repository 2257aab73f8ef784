#pragma once
// Front ends for one thread's work. A timed run's worker answers TFrontEnd::Atual() with its own front
// end (TFrontEndDaThread) that turns boxes into memo lines (TFrontEndSemCaixas): nobody may be there to
// close a box, and a box must never hold a run that nobody watches.
#include <QString>
#include <memory>
#include <mutex>

#include "Util.FrontEnd.h"

// For work nobody watches (a timed run): its boxes become lines of the memo, so no box ever holds it, and
// a question is answered No. Everything else goes to aBase. Keeps the first box's text: the work's end
// names it.
class TFrontEndSemCaixas : public iFrontEnd {
 public:
  explicit TFrontEndSemCaixas(std::shared_ptr<iFrontEnd> aBase);

  void MostrarErro(const QString& aMensagem) override { DoRegistrarCaixa(aMensagem); }
  void MostrarAviso(const QString& aMensagem) override { DoRegistrarCaixa(aMensagem); }
  void MostrarInformacao(const QString& aMensagem) override { DoRegistrarCaixa(aMensagem); }
  bool Confirmar(const QString& aMensagem) override;
  void RegistrarLog(const QString& aLinha) override { FBase->RegistrarLog(aLinha); }
  void LimparLog() override { FBase->LimparLog(); }
  void Progresso(const QString& aCaption, int aPosicao, int aMaximo) override {
    FBase->Progresso(aCaption, aPosicao, aMaximo);
  }
  void Status(const QString& aTexto) override { FBase->Status(aTexto); }
  void CursorOcupado(bool aOcupado) override { FBase->CursorOcupado(aOcupado); }
  void ProcessarMensagens() override { FBase->ProcessarMensagens(); }

  // The first box the work raised; empty when none.
  QString PrimeiraCaixa() const;

 private:
  void DoRegistrarCaixa(const QString& aMensagem);

  std::shared_ptr<iFrontEnd> FBase;
  mutable std::mutex FMutex;
  QString FPrimeira;
};

// While it lives, TFrontEnd::Atual() answers aFrontEnd on the thread that created it (a timed run's
// worker), and the process's front end everywhere else.
class TFrontEndDaThread {
 public:
  explicit TFrontEndDaThread(std::shared_ptr<iFrontEnd> aFrontEnd);
  ~TFrontEndDaThread();
  TFrontEndDaThread(const TFrontEndDaThread&) = delete;
  TFrontEndDaThread& operator=(const TFrontEndDaThread&) = delete;

 private:
  std::shared_ptr<iFrontEnd> FAnterior;
};

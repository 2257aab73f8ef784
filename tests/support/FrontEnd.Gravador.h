/*
 * Turns front-end calls into entries in lists held in memory: boxes in FCaixas, and memo,
 * progress, status and wait-window text in four string lists. The recording methods append under
 * FMutex and the list readers return copies taken under the same lock, so a test can look at a
 * list while a worker is still adding to it. Order is kept within a list, but nothing ties one
 * list to another, so the order of a status relative to a box is lost.
 */
#pragma once
// A front end for tests: records every box, memo line, progress and status instead of showing them,
// and answers confirmations with a preset answer. Thread-safe, since runs report from a worker.
#include <QString>
#include <QStringList>
#include <mutex>

#include "Util.FrontEnd.h"

class TFrontEndGravador : public iFrontEnd {
 public:
  struct Caixa {
    QString Tipo;  // "ERRO", "AVISO", "INFORMACAO", "CONFIRMACAO"
    QString Mensagem;
  };

  void MostrarErro(const QString& aMensagem) override { Guardar("ERRO", aMensagem); }
  void MostrarAviso(const QString& aMensagem) override { Guardar("AVISO", aMensagem); }
  void MostrarInformacao(const QString& aMensagem) override { Guardar("INFORMACAO", aMensagem); }
  // The question is stored before the answer is returned, so a test can check that it was asked.
  // No event loop runs and the caller is never held up.
  bool Confirmar(const QString& aMensagem) override {
    Guardar("CONFIRMACAO", aMensagem);
    return FRespostaConfirmacao;
  }
  void RegistrarLog(const QString& aLinha) override {
    std::lock_guard<std::mutex> t(FMutex);
    FMemo << aLinha;
  }
  void LimparLog() override {
    std::lock_guard<std::mutex> t(FMutex);
    FMemo.clear();
  }
  void Progresso(const QString& aCaption, int aPosicao, int aMaximo) override {
    std::lock_guard<std::mutex> t(FMutex);
    // A caption "Lendo" at position 3 of 10 is kept as "Lendo|3|10".
    FProgresso << QStringLiteral("%1|%2|%3").arg(aCaption).arg(aPosicao).arg(aMaximo);
  }
  void Status(const QString& aTexto) override {
    std::lock_guard<std::mutex> t(FMutex);
    FStatus << aTexto;
  }
  void CursorOcupado(bool) override {}
  // The wait window: each message shown, and "FECHAR" when it is hidden.
  void MostrarAguarde(const QString& aMensagem) override {
    std::lock_guard<std::mutex> t(FMutex);
    FAguarde << aMensagem;
  }
  void FecharAguarde() override {
    std::lock_guard<std::mutex> t(FMutex);
    FAguarde << QStringLiteral("FECHAR");
  }

  // The copy is a snapshot: boxes stored later show up only in a new call.
  std::vector<Caixa> Caixas() const {
    std::lock_guard<std::mutex> t(FMutex);
    return FCaixas;
  }
  QStringList Memo() const {
    std::lock_guard<std::mutex> t(FMutex);
    return FMemo;
  }
  QStringList ProgressoLinhas() const {
    std::lock_guard<std::mutex> t(FMutex);
    return FProgresso;
  }
  QStringList StatusLinhas() const {
    std::lock_guard<std::mutex> t(FMutex);
    return FStatus;
  }
  QStringList AguardeLinhas() const {
    std::lock_guard<std::mutex> t(FMutex);
    return FAguarde;
  }
  void DefinirRespostaConfirmacao(bool aResposta) { FRespostaConfirmacao = aResposta; }
  void LimparCaixas() {
    std::lock_guard<std::mutex> t(FMutex);
    FCaixas.clear();
  }
  void LimparStatus() {
    std::lock_guard<std::mutex> t(FMutex);
    FStatus.clear();
  }

 private:
  // Takes FMutex itself, and std::mutex is not recursive, so a caller that already holds the lock
  // would deadlock.
  void Guardar(const char* aTipo, const QString& aMensagem) {
    std::lock_guard<std::mutex> t(FMutex);
    FCaixas.push_back({QString::fromLatin1(aTipo), aMensagem});
  }
  // Mutable so that the const readers can lock it.
  mutable std::mutex FMutex;
  std::vector<Caixa> FCaixas;
  QStringList FMemo, FProgresso, FStatus, FAguarde;
  // Confirmations are accepted unless the test chooses otherwise.
  bool FRespostaConfirmacao = true;
};

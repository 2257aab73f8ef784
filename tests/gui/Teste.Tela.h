#pragma once
// What the GUI tests share: a recorder in place of the message boxes, QTRY-style polling that keeps the
// event loop turning (the run's worker waits on it), and a window opened with the GUI front end.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QThread>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "FrontEnd.Caixas.h"
#include "FrontEnd.Gui.h"
#include "Menu.Janela.h"
#include "Teste.Impressao.h"

// Records every box instead of showing it; answers confirmations with a preset answer, or with what
// AoConfirmar decides (it may act on the window while the box would be open).
class TCaixasGravadas : public iCaixasMensagem {
 public:
  struct TCaixa {
    QString Tipo;  // "ERRO", "AVISO", "INFORMACAO", "CONFIRMACAO", "PERGUNTA"
    QString Mensagem;
    QString Detalhes;  // what the box keeps under "Detalhes"
  };

  void Mostrar(TTipoCaixa aTipo, const QString& aMensagem, const QString& aDetalhes = QString()) override;
  bool Confirmar(const QString& aMensagem) override;
  // Recorded as "PERGUNTA"; answered with RespostaAlteracoes.
  TRespostaAlteracoes PerguntarAlteracoes(const QString& aMensagem) override;
  TRespostaAlteracoes RespostaAlteracoes = TRespostaAlteracoes::Cancelar;
  QString EscolherDiretorio(const QString&) override { return {}; }
  // The file chooser's answer, as if the person picked it (empty: cancelled).
  QString EscolherArquivoSalvar(const QString&, const QString&) override { return ArquivoSalvar; }
  QString ArquivoSalvar;

  std::vector<TCaixa> Caixas() const;
  QStringList Mensagens(const QString& aTipo) const;
  void Limpar();

  bool Resposta = true;
  std::function<bool()> AoConfirmar;
  // Called on the user-interface thread once a box was recorded, as if the person acted while it is open.
  std::function<void(const QString&)> AoMostrar;

 private:
  mutable std::mutex FMutex;
  std::vector<TCaixa> FCaixas;
};

// Polls aCondicao while processing events, up to aMs; returns its last value.
bool EsperarAte(const std::function<bool()>& aCondicao, int aMs = 60000);

// The process's GUI front end with recorded boxes, and the main window once opened. Declare it after
// the store (TLojaTeste) so that the window, which holds the store's connection, goes first.
class TTelaTeste {
 public:
  TTelaTeste();
  ~TTelaTeste();

  // Creates the window (its start-up runs, the connection check on its worker included) and, unless told otherwise,
  // shows it as the user opening it from the tray would: clicks reach only a window on the screen.
  TfrmMenu& Abrir(bool aMostrar = true);
  TfrmMenu& Janela() { return *FJanela; }
  void Fechar();  // the window destroyed (it waits for its worker)

  template <typename T>
  T* Achar(const char* aNome) const {
    return FJanela ? FJanela->findChild<T*>(QString::fromLatin1(aNome)) : nullptr;
  }
  QStringList Memo() const;
  QString StatusBarra() const;
  // Waits until no run or send is under way and the worker's end was applied.
  bool EsperarFimAtividade(int aMs = 120000);

  std::shared_ptr<TCaixasGravadas> Caixas = std::make_shared<TCaixasGravadas>();
  std::shared_ptr<TFrontEndGui> FrontEnd;

 private:
  std::unique_ptr<TfrmMenu> FJanela;
};

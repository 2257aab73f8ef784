#pragma once
// The desktop front end of the core (iFrontEnd): the run's memo lines, progress caption and bar, the
// migration page's status line and every message box, applied on the user-interface thread. A call
// from a worker waits until the widget has changed or the box was answered, as a run's steps require;
// a call from the user-interface thread acts at once.
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "FrontEnd.Caixas.h"
#include "Util.FrontEnd.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;

class TFrontEndGui : public QObject, public iFrontEnd {
  Q_OBJECT
 public:
  explicit TFrontEndGui(std::shared_ptr<iCaixasMensagem> aCaixas, QObject* aPai = nullptr);

  // The widgets the core writes to. The window binds them once it has built them; before that (and
  // after they are gone) lines and progress are dropped.
  void DoVincular(QPlainTextEdit* aMemo, QLabel* aCaption, QProgressBar* aBarra, QLabel* aStatus);

  // Runs aAcao on the user-interface thread: directly when called there, otherwise queued with the
  // caller waiting for it to finish. Never call it from a worker while the user-interface thread waits
  // for that worker without processing events.
  static void DoNaTela(const std::function<void()>& aAcao);
  static bool IsThreadTela();

  // A technical message (a driver's words, the layers' tags) opens with the plain sentence of TUtilFalha
  // and keeps the message under "Detalhes"; a plain one is shown as it is.
  void MostrarErro(const QString& aMensagem) override;
  void MostrarErroDetalhado(const QString& aMensagem, const QString& aDetalhes) override;
  void MostrarAviso(const QString& aMensagem) override;
  void MostrarInformacao(const QString& aMensagem) override;
  bool Confirmar(const QString& aMensagem) override;
  void RegistrarLog(const QString& aLinha) override;
  void LimparLog() override;
  void Progresso(const QString& aCaption, int aPosicao, int aMaximo) override;
  void Status(const QString& aTexto) override;
  // The busy pointer only when the statement blocks the user-interface thread; a worker's statements
  // leave the window responsive, so the pointer stays as it is.
  void CursorOcupado(bool aOcupado) override;
  // Paints pending changes without taking user input, so a click cannot re-enter the operation that
  // asked for it. A no-op on a worker.
  void ProcessarMensagens() override;
  QString EscolherDiretorio(const QString& aTitulo) override;
  // The question about unsaved changes (UI thread only: "VOLTAR" on the settings page).
  TRespostaAlteracoes PerguntarAlteracoes(const QString& aMensagem);
  // The file chooser of the boxes (UI thread only: the settings page's dialogs).
  QString EscolherArquivoSalvar(const QString& aTitulo, const QString& aSugestao);
  // The wait window frmAguarde (TfrmAguarde::AguardeProcessamento / Fechar).
  void MostrarAguarde(const QString& aMensagem) override;
  void FecharAguarde() override;

 private:
  void DoCaixa(TTipoCaixa aTipo, const QString& aMensagem, const QString& aDetalhes = QString());

  std::shared_ptr<iCaixasMensagem> FCaixas;
  QPointer<QPlainTextEdit> FMemo;
  QPointer<QLabel> FCaption;
  QPointer<QProgressBar> FBarra;
  QPointer<QLabel> FStatus;
  bool FMemoVazio = true;  // the next line is the memo's first
  int FCursorOcupado = 0;
};

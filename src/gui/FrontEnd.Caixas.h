#pragma once
// The modal dialogs of the desktop front end: message boxes and the folder chooser. The window and
// the core reach them only through TFrontEndGui, which calls them on the user-interface thread; the
// GUI tests put a recorder in their place, so no real box ever waits for a person in a test.
#include <QString>
#include <memory>

class QWidget;

enum class TTipoCaixa { Erro, Aviso, Informacao };
enum class TRespostaAlteracoes { Salvar, Descartar, Cancelar };

class iCaixasMensagem {
 public:
  virtual ~iCaixasMensagem() = default;
  // A box with a single OK button; aDetalhes (when not empty) under its "Detalhes".
  virtual void Mostrar(TTipoCaixa aTipo, const QString& aMensagem, const QString& aDetalhes = QString()) = 0;
  // A confirmation with Yes and No; true for Yes.
  virtual bool Confirmar(const QString& aMensagem) = 0;
  // Unsaved changes: "Salvar", "Descartar" or "Cancelar" (also when the box is closed).
  virtual TRespostaAlteracoes PerguntarAlteracoes(const QString& aMensagem) = 0;
  // A folder, or an empty text when cancelled.
  virtual QString EscolherDiretorio(const QString& aTitulo) = 0;
  // A file to write, aSugestao proposed; an empty text when cancelled. Replacing a file is confirmed.
  virtual QString EscolherArquivoSalvar(const QString& aTitulo, const QString& aSugestao) = 0;
};

// The real dialogs, over the application's active window.
class TCaixasMensagemQt : public iCaixasMensagem {
 public:
  static std::shared_ptr<iCaixasMensagem> New();
  void Mostrar(TTipoCaixa aTipo, const QString& aMensagem, const QString& aDetalhes = QString()) override;
  bool Confirmar(const QString& aMensagem) override;
  TRespostaAlteracoes PerguntarAlteracoes(const QString& aMensagem) override;
  QString EscolherDiretorio(const QString& aTitulo) override;
  QString EscolherArquivoSalvar(const QString& aTitulo, const QString& aSugestao) override;

 private:
  static QWidget* ToDono();
};

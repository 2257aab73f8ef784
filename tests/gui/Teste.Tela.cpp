/*
 * Stands in for the user of the main window: boxes are recorded and answered from preset fields or
 * callbacks, and waiting is done by polling a condition while events are processed. TTelaTeste
 * installs its front end for the whole process on construction, opens the window on request and
 * undoes both at the end.
 */
#include "Teste.Tela.h"

#include <QPlainTextEdit>
#include <QStatusBar>

#include "Sistema.Formulario.Aguarde.h"

void TCaixasGravadas::Mostrar(TTipoCaixa aTipo, const QString& aMensagem, const QString& aDetalhes) {
  const char* tipo = aTipo == TTipoCaixa::Erro ? "ERRO" : aTipo == TTipoCaixa::Aviso ? "AVISO" : "INFORMACAO";
  {
    std::lock_guard<std::mutex> t(FMutex);
    FCaixas.push_back({QString::fromLatin1(tipo), aMensagem, aDetalhes});
  }
  // Called after the lock is released: the callback may read Caixas(), which takes the same
  // non-recursive mutex.
  if (AoMostrar) AoMostrar(aMensagem);
}

bool TCaixasGravadas::Confirmar(const QString& aMensagem) {
  {
    std::lock_guard<std::mutex> t(FMutex);
    FCaixas.push_back({QStringLiteral("CONFIRMACAO"), aMensagem});
  }
  // AoConfirmar, when set, takes precedence over Resposta.
  return AoConfirmar ? AoConfirmar() : Resposta;
}

TRespostaAlteracoes TCaixasGravadas::PerguntarAlteracoes(const QString& aMensagem) {
  {
    std::lock_guard<std::mutex> t(FMutex);
    FCaixas.push_back({QStringLiteral("PERGUNTA"), aMensagem});
  }
  return RespostaAlteracoes;
}

std::vector<TCaixasGravadas::TCaixa> TCaixasGravadas::Caixas() const {
  std::lock_guard<std::mutex> t(FMutex);
  return FCaixas;
}

QStringList TCaixasGravadas::Mensagens(const QString& aTipo) const {
  QStringList mensagens;
  for (const auto& c : Caixas())
    if (c.Tipo == aTipo) mensagens << c.Mensagem;
  return mensagens;
}

void TCaixasGravadas::Limpar() {
  std::lock_guard<std::mutex> t(FMutex);
  FCaixas.clear();
}

bool EsperarAte(const std::function<bool()>& aCondicao, int aMs) {
  QElapsedTimer relogio;
  relogio.start();
  while (!aCondicao()) {
    // Tested once more after the time is up, so a condition met during the last pause still
    // counts.
    if (relogio.elapsed() > aMs) return aCondicao();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
  return true;
}

TTelaTeste::TTelaTeste() : FrontEnd(std::make_shared<TFrontEndGui>(Caixas)) {
  TFrontEnd::Definir(FrontEnd);
}

TTelaTeste::~TTelaTeste() {
  // The window goes first, since it was built on the front end that is withdrawn last.
  Fechar();
  TfrmAguarde::Liberar();
  TFrontEnd::Definir(nullptr);
}

TfrmMenu& TTelaTeste::Abrir(bool aMostrar) {
  FJanela = std::make_unique<TfrmMenu>(FrontEnd);
  // The start's connection check runs on a worker; its box (if any) belongs to the start.
  EsperarAte([this] { return !FJanela->IsVerificandoConexao(); });
  if (aMostrar) FJanela->DoMostrarJanela();
  return *FJanela;
}

void TTelaTeste::Fechar() {
  FJanela.reset();
}

QStringList TTelaTeste::Memo() const {
  auto* memo = Achar<QPlainTextEdit>("mmLog");
  // An empty memo gives a list with one empty string; only a missing window or memo gives an empty
  // list.
  return memo ? memo->toPlainText().split(QLatin1Char('\n')) : QStringList();
}

QString TTelaTeste::StatusBarra() const {
  return FJanela ? FJanela->statusBar()->currentMessage() : QString();
}

bool TTelaTeste::EsperarFimAtividade(int aMs) {
  return EsperarAte([this] { return !FJanela->IsAtividadeEmAndamento(); }, aMs);
}

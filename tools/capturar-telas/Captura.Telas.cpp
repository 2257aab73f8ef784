// zelpo-capturar-telas <pasta-de-saida>: in the current working folder (a Config.ini pointing at a
// store and a platform, the device paired), opens the main window as the program does, runs one
// general synchronization, and saves the general page with the finished run's memo, the settings page,
// the migration page (group "Produtos" ticked and sent) and the wait window as PNG files. Message boxes are
// written to standard error instead of waiting for a person. Exits 0 when every picture was saved.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QThread>
#include <QToolButton>
#include <cstdio>

#include "FrontEnd.Caixas.h"
#include "FrontEnd.Gui.h"
#include "Menu.Janela.h"
#include "Sistema.Formulario.Aguarde.h"

namespace {
class TCaixasNoTerminal : public iCaixasMensagem {
 public:
  void Mostrar(TTipoCaixa, const QString& aMensagem) override { DoEscrever(aMensagem); }
  bool Confirmar(const QString& aMensagem) override {
    DoEscrever(aMensagem);
    return false;
  }
  QString EscolherDiretorio(const QString&) override { return {}; }

 private:
  static void DoEscrever(const QString& aTexto) { std::fprintf(stderr, "caixa: %s\n", aTexto.toUtf8().constData()); }
};

void DoProcessar(int aMs) {
  QElapsedTimer relogio;
  relogio.start();
  while (relogio.elapsed() < aMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
}

bool DoSalvar(QWidget* aJanela, const QString& aArquivo) {
  DoProcessar(300);  // let the window system map and paint it
  const bool salvo = aJanela->grab().save(aArquivo, "PNG", 0);
  std::fprintf(stderr, "%s %s\n", salvo ? "salvo" : "FALHOU", aArquivo.toUtf8().constData());
  return salvo;
}
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("MonitorZELPO"));
  if (argc < 2) {
    std::fprintf(stderr, "uso: zelpo-capturar-telas <pasta-de-saida>\n");
    return 64;
  }
  const QDir saida(QString::fromLocal8Bit(argv[1]));
  auto frontEnd = std::make_shared<TFrontEndGui>(std::make_shared<TCaixasNoTerminal>());
  TFrontEnd::Definir(frontEnd);
  TfrmAguarde::Criar();
  int falhas = 0;
  {
    TfrmMenu janela(frontEnd);
    janela.DoMostrarJanela();
    DoProcessar(500);

    janela.findChild<QToolButton*>(QStringLiteral("btnMenuSincronizacaoGeral"))->click();
    QElapsedTimer limite;
    limite.start();
    while (janela.IsAtividadeEmAndamento() && limite.elapsed() < 300000) DoProcessar(50);
    janela.lblTempoClick();  // the countdown running, in the window's purple
    if (!DoSalvar(&janela, saida.filePath(QStringLiteral("geral.png")))) ++falhas;

    janela.findChild<QToolButton*>(QStringLiteral("btnMenuConfiguracao"))->click();
    if (!DoSalvar(&janela, saida.filePath(QStringLiteral("configuracao.png")))) ++falhas;
    janela.imgVoltarClick();

    janela.findChild<QToolButton*>(QStringLiteral("btnMenuMigracao"))->click();
    janela.findChild<QCheckBox*>(QStringLiteral("ckbProdutos"))->click();
    janela.findChild<QPushButton*>(QStringLiteral("AdvGlowButton1"))->click();  // the send, to its status line
    limite.restart();
    while (janela.IsAtividadeEmAndamento() && limite.elapsed() < 300000) DoProcessar(50);
    if (!DoSalvar(&janela, saida.filePath(QStringLiteral("migracao.png")))) ++falhas;
    janela.sImage6Click();

    TfrmAguarde::AguardeProcessamento(QStringLiteral("Processando ..."));
    if (!DoSalvar(TfrmAguarde::frmAguarde(), saida.filePath(QStringLiteral("aguarde.png")))) ++falhas;
    TfrmAguarde::Fechar();
  }
  TfrmAguarde::Liberar();
  TFrontEnd::Definir(nullptr);
  return falhas == 0 ? 0 : 1;
}

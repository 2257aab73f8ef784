// zelpo-capturar-telas <pasta-de-saida>: first opens the window in an empty folder (the first start
// without Config.ini), then, in the current working folder (a Config.ini pointing at a store and a
// platform, the device paired), opens the main window as the program does, runs one general
// synchronization, and saves as PNG files the tray's badges (bandeja-estados.png), the general page with
// the finished run's memo and the tray's line, the settings page with its database group, the migration
// page (group "Produtos" ticked and sent; then sent with the units refused, and the general page amber
// after it), a send under way
// (its button reading "Cancelar envio", the platform holding the request through the simulator's fault
// plan at ZELPO_SIM_URL), the one box of a send with the platform out of reach, the Portuguese
// confirmation of "Encerrar Monitor" and the wait window. Message boxes are written to standard error
// instead of waiting for a person; those to be pictured are shown over the window, photographed and
// answered No. Exits 0 when every picture was saved.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <cstdio>

#include "FrontEnd.Caixas.h"
#include "FrontEnd.Gui.h"
#include "Menu.Bandeja.h"
#include "Menu.Diagnostico.h"
#include "Menu.Janela.h"
#include "Menu.Traducao.h"
#include "Sistema.Formulario.Aguarde.h"
#include "Util.Ini.h"

namespace {
void DoProcessar(int aMs);

// Boxes go to standard error; while Foto names a file, the next box is shown for real over the main
// window (as the program shows it), the screen around the window is saved there, and it is answered No.
class TCaixasNoTerminal : public iCaixasMensagem {
 public:
  void Mostrar(TTipoCaixa aTipo, const QString& aMensagem, const QString& aDetalhes = QString()) override {
    DoEscrever(aDetalhes.isEmpty() ? aMensagem : aMensagem + QStringLiteral(" | Detalhes: ") + aDetalhes);
    DoFotografar(aTipo == TTipoCaixa::Erro    ? QMessageBox::Critical
                 : aTipo == TTipoCaixa::Aviso ? QMessageBox::Warning
                                              : QMessageBox::Information,
                 aTipo == TTipoCaixa::Erro    ? QStringLiteral("Erro")
                 : aTipo == TTipoCaixa::Aviso ? QStringLiteral("Atenção")
                                              : QStringLiteral("Informação"),
                 aMensagem, QMessageBox::Ok, aDetalhes);
  }
  bool Confirmar(const QString& aMensagem) override {
    DoEscrever(aMensagem);
    DoFotografar(QMessageBox::Question, QStringLiteral("Confirmação"), aMensagem, QMessageBox::Yes | QMessageBox::No);
    return false;
  }
  TRespostaAlteracoes PerguntarAlteracoes(const QString& aMensagem) override {
    DoEscrever(aMensagem);
    return TRespostaAlteracoes::Cancelar;
  }
  QString EscolherDiretorio(const QString&) override { return {}; }
  QString EscolherArquivoSalvar(const QString&, const QString&) override { return {}; }

  QString Foto;
  QWidget* Janela = nullptr;
  bool Salvo = false;

 private:
  void DoFotografar(QMessageBox::Icon aIcone, const QString& aTitulo, const QString& aTexto,
                    QMessageBox::StandardButtons aBotoes, const QString& aDetalhes = QString()) {
    if (Foto.isEmpty() || !Janela) return;
    QMessageBox caixa(aIcone, aTitulo, aTexto, aBotoes, Janela);
    if (!aDetalhes.isEmpty()) caixa.setDetailedText(aDetalhes);
    caixa.setWindowModality(Qt::NonModal);
    caixa.show();
    DoProcessar(600);
    const QRect area = Janela->frameGeometry();
    Salvo = QGuiApplication::primaryScreen()
                ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                .save(Foto, "PNG", 0);
    std::fprintf(stderr, "%s %s\n", Salvo ? "salvo" : "FALHOU", Foto.toUtf8().constData());
    Foto.clear();
    caixa.close();
  }
  static void DoEscrever(const QString& aTexto) { std::fprintf(stderr, "caixa: %s\n", aTexto.toUtf8().constData()); }
};

// One call of the simulator's control API (its fault plan), waited for.
void DoControle(const QByteArray& aMetodo, const QString& aCaminho, const QByteArray& aCorpo = {}) {
  const QString base = qEnvironmentVariable("ZELPO_SIM_URL");
  if (base.isEmpty()) return;
  QNetworkAccessManager rede;
  QNetworkRequest pedido(QUrl(base + aCaminho));
  pedido.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
  QNetworkReply* resposta = rede.sendCustomRequest(pedido, aMetodo, aCorpo);
  QEventLoop laco;
  QObject::connect(resposta, &QNetworkReply::finished, &laco, &QEventLoop::quit);
  QTimer::singleShot(10000, &laco, &QEventLoop::quit);
  laco.exec();
  resposta->deleteLater();
}

void DoProcessar(int aMs) {
  QElapsedTimer relogio;
  relogio.start();
  while (relogio.elapsed() < aMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
}

bool DoSalvar(QWidget* aJanela, const QString& aArquivo) {
  aJanela->repaint();
  DoProcessar(300);  // let the window system map and paint it
  const bool salvo = aJanela->grab().save(aArquivo, "PNG", 0);
  std::fprintf(stderr, "%s %s\n", salvo ? "salvo" : "FALHOU", aArquivo.toUtf8().constData());
  return salvo;
}

void DoEsperarFim(TfrmMenu& aJanela) {
  QElapsedTimer limite;
  limite.start();
  while (aJanela.IsAtividadeEmAndamento() && limite.elapsed() < 300000) DoProcessar(50);
}

// The tray's five badges at their real sizes (16 and 22 pixels), the same magnified four times with
// no smoothing (to judge every pixel), and the hint a person reads when hovering over each.
bool DoSalvarEstadosBandeja(const QString& aArquivo) {
  struct TLinha {
    TEstadoBandeja Estado;
    QString Dica;
  };
  const std::vector<TLinha> linhas = {
      {TEstadoBandeja::Neutro, QStringLiteral("Nenhuma situação registrada ainda")},
      {TEstadoBandeja::Verde, QStringLiteral("Última sincronização sem erros: 14:32")},
      {TEstadoBandeja::Azul, QStringLiteral("Sincronização em andamento desde 14:35")},
      {TEstadoBandeja::Ambar, QStringLiteral("1 cadastro(s) com erro: MESAS (sincronização das 14:32)")},
      {TEstadoBandeja::Vermelho,
       QStringLiteral("3 falhas seguidas: Sem conexão com a Internet ! (última concluída: 14:32)")},
  };
  constexpr int kAltura = 100;
  QImage imagem(760, kAltura * int(linhas.size()) + 10, QImage::Format_ARGB32);
  imagem.fill(QColor(240, 240, 240));
  QPainter p(&imagem);
  for (size_t i = 0; i < linhas.size(); ++i) {
    const int y = 10 + int(i) * kAltura;
    int x = 10;
    for (int lado : {16, 22}) {
      const QPixmap icone = TBandejaMenu::ToImagem(linhas[i].Estado, lado);
      p.fillRect(QRect(x - 3, y + 30 - 3, lado + 6, lado + 6), QColor(40, 40, 40));  // a dark panel
      p.drawPixmap(x, y + 30, icone);
      p.drawPixmap(x + lado + 10, y + 30, icone);  // a light panel
      x += 2 * lado + 24;
    }
    for (int lado : {16, 22}) {
      p.drawPixmap(x, y, TBandejaMenu::ToImagem(linhas[i].Estado, lado).scaled(lado * 4, lado * 4));
      x += lado * 4 + 12;
    }
    const QRect dica(x, y + 20, imagem.width() - x - 10, 58);
    p.fillRect(dica, QColor(255, 255, 225));
    p.setPen(QColor(120, 120, 120));
    p.drawRect(dica.adjusted(0, 0, -1, -1));
    p.setPen(Qt::black);
    p.drawText(dica.adjusted(6, 3, -6, -3), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
               QStringLiteral("Monitor ZELPO Online\n") + linhas[i].Dica);
    p.setPen(QColor(90, 90, 90));
    p.drawText(QRect(x, y, dica.width(), 18), Qt::AlignLeft, TBandejaMenu::ToNome(linhas[i].Estado));
  }
  p.end();
  const bool salvo = imagem.save(aArquivo, "PNG", 0);
  std::fprintf(stderr, "%s %s\n", salvo ? "salvo" : "FALHOU", aArquivo.toUtf8().constData());
  return salvo;
}

template <typename T>
T* Achar(QWidget& aJanela, const char* aNome) {
  return aJanela.findChild<T*>(QString::fromLatin1(aNome));
}
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("MonitorZELPO"));
  TTraducaoQt::DoInstalar(app);
  if (argc < 2) {
    std::fprintf(stderr, "uso: zelpo-capturar-telas <pasta-de-saida>\n");
    return 64;
  }
  const QDir saida(QString::fromLocal8Bit(argv[1]));
  auto caixas = std::make_shared<TCaixasNoTerminal>();
  auto frontEnd = std::make_shared<TFrontEndGui>(caixas);
  TFrontEnd::Definir(frontEnd);
  TfrmAguarde::Criar();
  int falhas = DoSalvarEstadosBandeja(saida.filePath(QStringLiteral("bandeja-estados.png"))) ? 0 : 1;
  auto foto = [&](QWidget* aJanela, const char* aNome) {
    if (!DoSalvar(aJanela, saida.filePath(QString::fromLatin1(aNome)))) ++falhas;
  };
  auto fotoDaCaixa = [&](TfrmMenu& aJanela, const char* aNome, const std::function<void()>& aAcao) {
    caixas->Janela = &aJanela;
    caixas->Foto = saida.filePath(QString::fromLatin1(aNome));
    caixas->Salvo = false;
    aAcao();
    if (!caixas->Salvo) {
      std::fprintf(stderr, "FALHOU %s (nenhuma caixa)\n", aNome);
      ++falhas;
    }
    caixas->Foto.clear();
  };

  {
    // The first start in a folder without Config.ini: the general page says what is missing and where.
    const QString pastaLoja = QDir::currentPath();
    QTemporaryDir vazia;
    QDir::setCurrent(vazia.path());
    {
      TfrmMenu janela(frontEnd);
      janela.DoMostrarJanela();
      DoProcessar(500);
      foto(&janela, "primeiro-inicio.png");
    }
    QDir::setCurrent(pastaLoja);
  }
  {
    TfrmMenu janela(frontEnd);
    janela.DoMostrarJanela();
    DoProcessar(500);

    Achar<QToolButton>(janela, "btnMenuSincronizacaoGeral")->click();
    DoEsperarFim(janela);
    janela.lblTempoClick();  // the countdown running, in the window's purple
    foto(&janela, "geral.png");

    Achar<QToolButton>(janela, "btnMenuConfiguracao")->click();
    foto(&janela, "configuracao.png");

    // "Diagnóstico": the dialog over the settings page once every line is in, as the screen shows both.
    Achar<QPushButton>(janela, "btnDiagnostico")->click();
    if (auto* dialogo = janela.findChild<TDialogoDiagnostico*>(QStringLiteral("dlgDiagnostico"))) {
      QElapsedTimer limite;
      limite.start();
      while (dialogo->IsOcupado() && limite.elapsed() < 120000) DoProcessar(50);
      DoProcessar(500);
      const QRect area = janela.frameGeometry();
      const QString arquivo = saida.filePath(QStringLiteral("diagnostico.png"));
      const bool salvo = QGuiApplication::primaryScreen()
                             ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                             .save(arquivo, "PNG", 0);
      std::fprintf(stderr, "%s %s\n", salvo ? "salvo" : "FALHOU", arquivo.toUtf8().constData());
      if (!salvo) ++falhas;
      dialogo->close();
      DoProcessar(300);
    } else {
      std::fprintf(stderr, "FALHOU diagnostico.png (nenhum diálogo)\n");
      ++falhas;
    }
    janela.imgVoltarClick();

    Achar<QToolButton>(janela, "btnMenuMigracao")->click();
    Achar<QCheckBox>(janela, "ckbProdutos")->click();
    auto* enviar = Achar<QPushButton>(janela, "AdvGlowButton1");
    enviar->click();  // the send, to its status line
    DoEsperarFim(janela);
    foto(&janela, "migracao.png");

    // The platform refuses the units: "Finalizado !" and, under it, the register that failed.
    DoControle("POST", QStringLiteral("/__sim/falhas"),
               R"({"metodo":"POST","caminho":"/api/unidades","status":500,"corpo":"falha interna","vezes":0})");
    enviar->click();
    DoEsperarFim(janela);
    foto(&janela, "migracao-erros.png");
    DoControle("DELETE", QStringLiteral("/__sim/falhas"));
    // The general page (and the tray) now amber, naming the send's failed register.
    janela.sImage6Click();
    foto(&janela, "geral-envio-com-erro.png");
    Achar<QToolButton>(janela, "btnMenuMigracao")->click();

    // A send under way: the platform holds the units until the picture is taken, then "Cancelar envio".
    DoControle("POST", QStringLiteral("/__sim/falhas"),
               R"({"metodo":"POST","caminho":"/api/unidades","tipo":"atraso","atraso_ms":60000,"vezes":0})");
    enviar->click();
    DoProcessar(1500);
    foto(&janela, "envio-cancelar.png");
    enviar->click();
    DoControle("DELETE", QStringLiteral("/__sim/falhas"));
    DoControle("POST", QStringLiteral("/__sim/falhas/liberar"));
    DoEsperarFim(janela);

    // The platform out of reach: one box for the whole list.
    const QString url = TUtilIni::doLeString(QStringLiteral("ZELPO_ONLINE"), QStringLiteral("URL_LOCAL"), QString());
    TUtilIni::doGravaString(QStringLiteral("ZELPO_ONLINE"), QStringLiteral("URL_LOCAL"),
                            QStringLiteral("http://127.0.0.1:1/api"));
    for (const char* grupo : {"ckbCadastros", "ckbCadastrosVenda", "ckbCadastrosAuxiliares"})
      Achar<QCheckBox>(janela, grupo)->click();
    fotoDaCaixa(janela, "envio-plataforma-fora.png", [&] {
      enviar->click();
      DoEsperarFim(janela);
    });
    TUtilIni::doGravaString(QStringLiteral("ZELPO_ONLINE"), QStringLiteral("URL_LOCAL"), url);
    janela.sImage6Click();

    // "Encerrar Monitor": the confirmation in Portuguese (answered No).
    fotoDaCaixa(janela, "confirmacao.png", [&] { Achar<QToolButton>(janela, "btnMenuSair")->click(); });

    TfrmAguarde::AguardeProcessamento(QStringLiteral("Processando ..."));
    foto(TfrmAguarde::frmAguarde(), "aguarde.png");
    TfrmAguarde::Fechar();
  }
  TfrmAguarde::Liberar();
  TFrontEnd::Definir(nullptr);
  return falhas == 0 ? 0 : 1;
}

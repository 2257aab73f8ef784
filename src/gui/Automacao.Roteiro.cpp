#include "Automacao.Roteiro.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QSpinBox>
#include <QSystemTrayIcon>
#include <QTimer>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <unistd.h>
#else
#include <windows.h>

#include <thread>
#endif

#include "Menu.Bandeja.h"
#include "Menu.Clicavel.h"
#include "Menu.Contagem.h"
#include "Menu.Geral.h"
#include "Menu.Janela.h"
#include "Util.Relogio.h"

namespace {
constexpr int kEsperaCaixaMs = 30000;
constexpr int kEsperaObjetoMs = 120000;
constexpr int kPassoMs = 50;

QObject* ToObjeto(const QString& aNome) {
  // Widgets of every window (the tray menu has no parent) and the actions they hold.
  for (QWidget* w : QApplication::allWidgets()) {
    if (w->objectName() == aNome) return w;
    for (QAction* a : w->actions())
      if (a->objectName() == aNome) return a;
  }
  return nullptr;
}

TfrmMenu* ToJanela() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* j = qobject_cast<TfrmMenu*>(w)) return j;
  return nullptr;
}
}  // namespace

const char* TRoteiroAutomacao::Variavel() {
  return "MONITORZELPO_AUTOMACAO";
}

bool TRoteiroAutomacao::IsAtivo() {
  return qEnvironmentVariableIsSet(Variavel());
}

TRoteiroAutomacao* TRoteiroAutomacao::Instalar(QObject* aPai) {
  if (!IsAtivo()) return nullptr;
  const QStringList opcoes = qEnvironmentVariable(Variavel()).split(QLatin1Char(','), Qt::SkipEmptyParts);
  if (opcoes.contains(QStringLiteral("bandeja"))) TBandejaMenu::DefinirDisponivel(true);
  if (opcoes.contains(QStringLiteral("sem-bandeja"))) TBandejaMenu::DefinirDisponivel(false);
  return new TRoteiroAutomacao(aPai);
}

TRoteiroAutomacao::TRoteiroAutomacao(QObject* aPai) : QObject(aPai) {
  qApp->installEventFilter(this);
#ifdef Q_OS_UNIX
  FLeitor = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
  connect(FLeitor, &QSocketNotifier::activated, this, &TRoteiroAutomacao::DoLer);
#else
  // Windows has no notifier for a pipe or a console: a thread of its own reads, the event loop takes the
  // lines. It lives as long as the process (the object does too: the application owns it).
  std::thread([this] {
    char bloco[4096];
    while (std::fgets(bloco, sizeof bloco, stdin)) {
      const QByteArray lidos(bloco);
      QMetaObject::invokeMethod(
          this, [this, lidos] { DoReceber(lidos); }, Qt::QueuedConnection);
    }
  }).detach();
#endif
  DoEscrever(QStringLiteral("PRONTO"));
}

void TRoteiroAutomacao::DoLer() {
#ifdef Q_OS_UNIX
  char bloco[4096];
  const ssize_t lidos = ::read(STDIN_FILENO, bloco, sizeof bloco);
  if (lidos <= 0) {
    FLeitor->setEnabled(false);  // end of input: nothing more will come
    return;
  }
  DoReceber(QByteArray(bloco, int(lidos)));
#endif
}

void TRoteiroAutomacao::DoReceber(const QByteArray& aBloco) {
  FPendente.append(aBloco);
  int fim;
  while ((fim = FPendente.indexOf('\n')) >= 0) {
    const QString linha = QString::fromUtf8(FPendente.left(fim)).trimmed();
    FPendente.remove(0, fim + 1);
    if (linha.isEmpty()) continue;
    FFila << linha;
    if (!FAguardando) {
      FAguardando = true;
      QTimer::singleShot(0, this, &TRoteiroAutomacao::DoProximo);
    }
  }
}

// Each command from the event loop, in order. The next one is scheduled before a command runs, so one that
// opens a box lets the next run in the box's own loop; "esperar", "responder" and "salvar-como" hold the
// rest until they have ended.
void TRoteiroAutomacao::DoProximo() {
  if (FFila.isEmpty()) {
    FAguardando = false;
    return;
  }
  const QString linha = FFila.takeFirst();
  const QString comando = linha.section(QLatin1Char(' '), 0, 0);
  const QString argumento = linha.section(QLatin1Char(' '), 1).trimmed();
  if (comando == QLatin1String("esperar")) return DoEsperar(linha, argumento, kEsperaObjetoMs / kPassoMs);
  if (comando == QLatin1String("responder")) return DoResponder(linha, argumento.toLower(), kEsperaCaixaMs / kPassoMs);
  if (comando == QLatin1String("salvar-como")) return DoSalvarComo(linha, argumento, kEsperaCaixaMs / kPassoMs);
  QTimer::singleShot(0, this, &TRoteiroAutomacao::DoProximo);
  DoExecutar(linha);
}

void TRoteiroAutomacao::DoExecutar(const QString& aLinha) {
  const QString comando = aLinha.section(QLatin1Char(' '), 0, 0);
  const QString argumento = aLinha.section(QLatin1Char(' '), 1).trimmed();
  if (comando == QLatin1String("estado")) {
    TfrmMenu* janela = ToJanela();
    // The tray's badge and its hint's line, as a person hovering over the icon would read them.
    DoEscrever(QStringLiteral("ESTADO atividade=%1 bandeja=%2 dica=%3")
                   .arg(janela && janela->IsAtividadeEmAndamento() ? 1 : 0)
                   .arg(janela ? TBandejaMenu::ToNome(janela->Bandeja()->Estado()) : QStringLiteral("neutro"))
                   .arg(janela ? janela->Bandeja()->trycn()->toolTip().section(QLatin1Char('\n'), 1) : QString()));
    DoEscrever(QStringLiteral("OK ") + aLinha);
    return;
  }
  if (comando == QLatin1String("relogio")) {
    // Frozen at its first use, so only these commands move it; the tick runs at once, as the one-second
    // timer would run it.
    static bool fixado = false;
    if (!fixado) TRelogio::Fixar(TRelogio::Agora());
    fixado = true;
    TRelogio::Avancar(argumento.toLongLong());
    if (TfrmMenu* janela = ToJanela()) janela->Contagem()->TimerCronometroTimer();
    DoEscrever(QStringLiteral("OK ") + aLinha);
    return;
  }
  if (comando == QLatin1String("contagem")) {
    TfrmMenu* janela = ToJanela();
    if (!janela) {
      DoEscrever(QStringLiteral("ERRO %1: janela não encontrada").arg(aLinha));
      return;
    }
    // The countdown and the general page's line under it, as a person reads them.
    DoEscrever(QStringLiteral("CONTAGEM ativa=%1 automatico=%2 tempo=%3 saude=%4")
                   .arg(janela->Contagem()->IsAtivo() ? 1 : 0)
                   .arg(janela->Contagem()->Tag())
                   .arg(janela->tsAbaGeral->lblTempo->text(), janela->tsAbaGeral->lblSaude->text()));
    DoEscrever(QStringLiteral("OK ") + aLinha);
    return;
  }
  QObject* alvo = ToObjeto(argumento.section(QLatin1Char(' '), 0, 0));
  if (!alvo) {
    DoEscrever(QStringLiteral("ERRO %1: objeto não encontrado").arg(aLinha));
    return;
  }
  if (comando == QLatin1String("clicar")) {
    if (auto* botao = qobject_cast<QAbstractButton*>(alvo)) {
      if (!botao->isEnabled()) {
        DoEscrever(QStringLiteral("ERRO %1: desativado").arg(aLinha));
        return;
      }
      botao->click();
    } else if (auto* acao = qobject_cast<QAction*>(alvo)) {
      acao->trigger();
    } else if (auto* rotulo = qobject_cast<TRotuloClicavel*>(alvo)) {
      emit rotulo->Clicado();
    } else {
      DoEscrever(QStringLiteral("ERRO %1: não é clicável").arg(aLinha));
      return;
    }
  } else if (comando == QLatin1String("digitar")) {
    // What a person types replaces the field's text, as select-all and typing would.
    const QString texto = argumento.section(QLatin1Char(' '), 1);
    if (auto* campo = qobject_cast<QLineEdit*>(alvo)) {
      campo->setText(texto);
      emit campo->textEdited(texto);
    } else if (auto* numero = qobject_cast<QSpinBox*>(alvo)) {
      numero->setValue(texto.toInt());
    } else {
      DoEscrever(QStringLiteral("ERRO %1: não é um campo de texto").arg(aLinha));
      return;
    }
  } else if (comando == QLatin1String("escolher")) {
    // The item whose text starts with the rest of the line ("escolher cbTipoBanco SQLite").
    const QString texto = argumento.section(QLatin1Char(' '), 1);
    auto* lista = qobject_cast<QComboBox*>(alvo);
    int indice = -1;
    for (int i = 0; lista && i < lista->count() && indice < 0; ++i)
      if (lista->itemText(i).startsWith(texto)) indice = i;
    if (indice < 0) {
      DoEscrever(QStringLiteral("ERRO %1: item não encontrado").arg(aLinha));
      return;
    }
    lista->setCurrentIndex(indice);
  } else if (comando == QLatin1String("fechar") && alvo->isWidgetType()) {
    static_cast<QWidget*>(alvo)->close();
  } else {
    DoEscrever(QStringLiteral("ERRO %1: comando desconhecido").arg(aLinha));
    return;
  }
  DoEscrever(QStringLiteral("OK ") + aLinha);
}

QMessageBox* TRoteiroAutomacao::ToCaixaAberta() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* caixa = qobject_cast<QMessageBox*>(w); caixa && caixa->isVisible()) return caixa;
  return nullptr;
}

void TRoteiroAutomacao::DoTerminarEspera(const QString& aResposta) {
  DoEscrever(aResposta);
  QTimer::singleShot(0, this, &TRoteiroAutomacao::DoProximo);  // the commands it held
}

void TRoteiroAutomacao::DoResponder(const QString& aLinha, const QString& aBotao, int aTentativas) {
  QMessageBox* caixa = ToCaixaAberta();
  if (!caixa) {
    if (aTentativas <= 0)
      DoTerminarEspera(QStringLiteral("ERRO %1: nenhuma caixa aberta").arg(aLinha));
    else
      QTimer::singleShot(kPassoMs, this, [=, this] { DoResponder(aLinha, aBotao, aTentativas - 1); });
    return;
  }
  const QMessageBox::StandardButton padrao = aBotao == QLatin1String("sim")         ? QMessageBox::Yes
                                             : aBotao == QLatin1String("nao")       ? QMessageBox::No
                                             : aBotao == QLatin1String("salvar")    ? QMessageBox::Save
                                             : aBotao == QLatin1String("descartar") ? QMessageBox::Discard
                                             : aBotao == QLatin1String("cancelar")  ? QMessageBox::Cancel
                                                                                    : QMessageBox::Ok;
  QAbstractButton* botao = caixa->button(padrao);
  if (!botao) {
    DoTerminarEspera(QStringLiteral("ERRO %1: a caixa não tem esse botão").arg(aLinha));
    return;
  }
  // Answered before the click: the click may end the program.
  DoTerminarEspera(QStringLiteral("OK ") + aLinha);
  botao->click();
}

void TRoteiroAutomacao::DoEsperar(const QString& aLinha, const QString& aObjeto, int aTentativas) {
  QObject* alvo = ToObjeto(aObjeto);
  auto* widget = alvo && alvo->isWidgetType() ? static_cast<QWidget*>(alvo) : nullptr;
  const bool pronto = widget && widget->isVisible() && widget->isEnabled();
  if (pronto || aTentativas <= 0) {
    DoTerminarEspera(pronto ? QStringLiteral("OK ") + aLinha
                            : QStringLiteral("ERRO %1: %2")
                                  .arg(aLinha, widget ? QStringLiteral("continua desativado")
                                                      : QStringLiteral("objeto não encontrado")));
    return;
  }
  QTimer::singleShot(kPassoMs, this, [=, this] { DoEsperar(aLinha, aObjeto, aTentativas - 1); });
}

void TRoteiroAutomacao::DoSalvarComo(const QString& aLinha, const QString& aArquivo, int aTentativas) {
  QFileDialog* dialogo = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) dialogo = d;
  if (!dialogo) {
    if (aTentativas <= 0)
      DoTerminarEspera(QStringLiteral("ERRO %1: nenhum seletor de arquivo aberto").arg(aLinha));
    else
      QTimer::singleShot(kPassoMs, this, [=, this] { DoSalvarComo(aLinha, aArquivo, aTentativas - 1); });
    return;
  }
  // Answered before the choice: what the choice starts may take the rest of the event loop's attention.
  DoTerminarEspera(QStringLiteral("OK ") + aLinha);
  dialogo->selectFile(aArquivo);
  // Through QDialog: QFileDialog keeps its accept (which reads the chosen name) protected.
  static_cast<QDialog*>(dialogo)->accept();
}

bool TRoteiroAutomacao::eventFilter(QObject* aObjeto, QEvent* aEvento) {
  if (aEvento->type() == QEvent::Show)
    if (auto* caixa = qobject_cast<QMessageBox*>(aObjeto)) {
      QStringList botoes;
      for (QAbstractButton* b : caixa->buttons()) botoes << b->text().remove(QLatin1Char('&'));
      QString linha =
          QStringLiteral("CAIXA %1: %2 [%3]").arg(caixa->windowTitle(), caixa->text(), botoes.join(QLatin1Char('|')));
      if (!caixa->detailedText().isEmpty()) linha += QStringLiteral(" Detalhes: ") + caixa->detailedText();
      DoEscrever(linha.replace(QLatin1Char('\n'), QLatin1Char(' ')));
    }
  return QObject::eventFilter(aObjeto, aEvento);
}

void TRoteiroAutomacao::DoEscrever(const QString& aLinha) {
  const QByteArray bytes = aLinha.toUtf8() + '\n';
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
  std::fflush(stdout);
}

#include "Menu.Execucao.h"

#include <QEventLoop>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include "Conexao.Pool.h"
#include "Util.Excecao.h"
#include "Util.FrontEnd.h"

void DoFecharSessoesDoTrabalhador() {
  // A pool thread lives on idle after its work and may end only when the program does; its database
  // sessions are closed here, on their own thread, rather than by the thread's end during the
  // program's static clean-up, when Qt's SQL registry may already be gone.
  TPoolConexoes::Instancia().DoFecharOciosasDaThread();
}

TExecucaoMenu::TExecucaoMenu(QObject* aPai) : QObject(aPai) {
  connect(&FVigia, &QFutureWatcher<void>::finished, this, [this] {
    auto aoTerminar = std::move(FAoTerminar);
    FAoTerminar = nullptr;
    FOcupado = false;
    if (aoTerminar) aoTerminar();
  });
}

TExecucaoMenu::~TExecucaoMenu() {
  DoAguardar();
}

bool TExecucaoMenu::DoIniciar(const std::function<void()>& aTrabalho, const std::function<void()>& aAoTerminar) {
  if (IsOcupado()) return false;
  FAoTerminar = aAoTerminar;
  FOcupado = true;
  FVigia.setFuture(QtConcurrent::run(QThreadPool::globalInstance(), [aTrabalho] {
    try {
      aTrabalho();
    } catch (const std::exception& e) {
      TFrontEnd::Atual()->MostrarErro(QStringLiteral("ERRO: ") + ToMensagem(e));
    } catch (...) {
      TFrontEnd::Atual()->MostrarErro(QStringLiteral("ERRO: erro desconhecido"));
    }
    DoFecharSessoesDoTrabalhador();
  }));
  return true;
}

void TExecucaoMenu::DoAguardar(const std::function<void()>& aEnquanto) {
  if (!IsOcupado()) return;
  // The watcher's own handler (connected first) clears FOcupado before the loop is told to quit.
  QEventLoop laco;
  connect(&FVigia, &QFutureWatcher<void>::finished, &laco, &QEventLoop::quit);
  QTimer lembrete;
  if (aEnquanto) {
    connect(&lembrete, &QTimer::timeout, &laco, aEnquanto);
    lembrete.start(50);
    aEnquanto();
  }
  laco.exec(QEventLoop::ExcludeUserInputEvents);
}

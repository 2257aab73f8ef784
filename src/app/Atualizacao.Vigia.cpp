#include "Atualizacao.Vigia.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>

#include "Atualizacao.Arquivos.h"
#include "Log.Texto.h"
#include "Util.Excecao.h"
#include "Util.PastaPrivada.h"
#include "Util.Processo.h"

#if defined(Q_OS_LINUX)
#include <sys/socket.h>
#elif defined(Q_OS_WIN)
#include <windows.h>
#endif

namespace {

const QByteArray kPedido = QByteArrayLiteral("MOSTRAR\n");
const QByteArray kResposta = QByteArrayLiteral("OK\n");
// Between two knocks on a socket that is not there yet.
constexpr int kIntervaloMs = 100;
// How long one round of knocking lasts before the watcher looks again whether the program has ended.
constexpr int kTentativaMs = 1000;

void DoRegistrar(const QString& aTexto) {
  try {
    TLogTexto::New()
        ->Diretorio(QStringLiteral("atualizacao"))
        ->NomeArquivo(QStringLiteral("log_REVERSAO_") + TLogTexto::ToCarimboHora() + QStringLiteral(".txt"))
        ->DataHoraLinha(true)
        ->GravarLog(aTexto);
  } catch (const std::exception&) {
    // The mark still tells the next start; a log that cannot be written changes nothing here.
  }
}

// Whether the other end of aSocket is process aPid: the program started, not one that took its name.
bool IsDoProcesso(const QLocalSocket& aSocket, qint64 aPid) {
#if defined(Q_OS_LINUX)
  ucred credenciais{};
  socklen_t tamanho = sizeof credenciais;
  if (::getsockopt(int(aSocket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credenciais, &tamanho) != 0) return false;
  return credenciais.pid == pid_t(aPid);
#elif defined(Q_OS_WIN)
  ULONG servidor = 0;
  if (!GetNamedPipeServerProcessId(reinterpret_cast<HANDLE>(aSocket.socketDescriptor()), &servidor)) return false;
  return qint64(servidor) == aPid;
#else
  // No portable peer check here; the socket's private folder is what keeps others out.
  Q_UNUSED(aSocket);
  Q_UNUSED(aPid);
  return true;
#endif
}

}  // namespace

bool TVigiaAtualizacao::IsRespondendo(const QString& aNomeInstancia, int aPrazoMs, qint64 aPid) {
  const QString endereco = TPastaPrivada::ToEndereco(aNomeInstancia);
  const QDeadlineTimer prazo(aPrazoMs);
  do {
    QLocalSocket socket;
    socket.connectToServer(endereco);
    if (socket.waitForConnected(int(prazo.remainingTime()))) {
      if (aPid > 0 && !IsDoProcesso(socket, aPid)) return false;
      socket.write(kPedido);
      if (!socket.waitForBytesWritten(int(prazo.remainingTime()))) return false;
      while (!socket.canReadLine() && socket.waitForReadyRead(int(prazo.remainingTime()))) {
      }
      return socket.canReadLine() && socket.readLine() == kResposta;
    }
    // Not listening yet: a program that is starting takes the socket soon after it begins.
    QThread::msleep(kIntervaloMs);
  } while (!prazo.hasExpired());
  return false;
}

TResultadoReinicio TVigiaAtualizacao::DoReiniciar(const QString& aNomeInstancia, int aPrazoMs) {
  const TArquivosAtualizacao arquivos = TArquivosAtualizacao::Atuais();
  TResultadoReinicio resultado;
  try {
    auto processo = TProcesso::Iniciar(arquivos.Executavel);
    const QDeadlineTimer prazo(aPrazoMs);
    for (;;) {
      int codigo = 0;
      if (processo->IsEncerrado(codigo)) {
        resultado.Motivo = QStringLiteral("a nova versão terminou (código %1) antes de responder").arg(codigo);
        break;
      }
      if (IsRespondendo(aNomeInstancia, int(qMin<qint64>(kTentativaMs, prazo.remainingTime())), processo->Pid())) {
        resultado.Respondeu = true;
        return resultado;
      }
      if (prazo.hasExpired()) {
        processo->DoEncerrar();
        resultado.Motivo =
            QStringLiteral("a nova versão não respondeu em %1 segundos e foi encerrada").arg(aPrazoMs / 1000.0);
        break;
      }
    }
  } catch (const std::exception& e) {
    resultado.Motivo = QStringLiteral("a nova versão não pôde ser iniciada (%1)").arg(ToMensagem(e));
  }

  QString iniciar = arquivos.Executavel;
  try {
    arquivos.DoRestaurarBackup();
    resultado.Revertida = true;
    arquivos.DoMarcarReversao(resultado.Motivo);
    DoRegistrar(QStringLiteral("Atualização desfeita: %1; versão anterior restaurada").arg(resultado.Motivo));
  } catch (const std::exception& e) {
    // The old one could not be put back: one version must still run. The backup is started where it is
    // when there is one (it is the one known to work), otherwise the new executable again; the next
    // start says so.
    if (QFileInfo::exists(arquivos.Backup)) iniciar = arquivos.Backup;
    const QString motivo =
        QStringLiteral("%1; a versão anterior não foi restaurada (%2); iniciada: %3")
            .arg(resultado.Motivo, ToMensagem(e), QFileInfo(iniciar).fileName());
    arquivos.DoMarcarReversao(motivo);
    DoRegistrar(QStringLiteral("Atualização não confirmada: ") + motivo);
  }
  try {
    TProcesso::Iniciar(iniciar);
  } catch (const std::exception& e) {
    DoRegistrar(QStringLiteral("%1 não pôde ser iniciado: %2").arg(QFileInfo(iniciar).fileName(), ToMensagem(e)));
  }
  return resultado;
}

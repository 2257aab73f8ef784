/*
 * Starts a program without waiting for it, then lets the caller poll for its end or force it.
 * Iniciar fills the platform data in F, which the other methods use. Once the end is seen,
 * IsEncerrado keeps the exit code and answers from it without asking the system again. Destroying
 * the object does not stop a process that is still running.
 */
#include "Util.Processo.h"

#include <QDir>
#include <QFile>

#include "Util.Excecao.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <errno.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/wait.h>

#include <vector>

extern char** environ;
#endif

#ifdef Q_OS_WIN

struct TProcesso::TDados {
  PROCESS_INFORMATION Info{};
  bool Encerrado = false;
  int Codigo = 0;
};

namespace {
// One argument as the C runtime splits a command line: quoted, with backslashes before a quote doubled.
QString ToArgumentoCitado(const QString& aArgumento) {
  QString citado = QStringLiteral("\"");
  int barras = 0;
  for (QChar c : aArgumento) {
    if (c == u'\\') {
      ++barras;
      continue;
    }
    // Backslashes count as escapes only before a quote: one backslash and a quote become three
    // backslashes and the quote (1 * 2 + 1), while before any other character the run stays as it
    // was.
    citado += QString(c == u'"' ? barras * 2 + 1 : barras, u'\\');
    barras = 0;
    citado += c;
  }
  // A trailing run is doubled, or its last backslash would escape the closing quote.
  citado += QString(barras * 2, u'\\');
  return citado + u'"';
}
}  // namespace

std::unique_ptr<TProcesso> TProcesso::Iniciar(const QString& aPrograma, const QStringList& aArgumentos) {
  const QString programa = QDir::toNativeSeparators(aPrograma);
  QString linha = ToArgumentoCitado(programa);
  for (const QString& a : aArgumentos) linha += QLatin1Char(' ') + ToArgumentoCitado(a);
  // CreateProcessW may write into the command line, so it needs a modifiable buffer of its own.
  std::wstring linhaW = linha.toStdWString();
  STARTUPINFOW inicio{};
  inicio.cb = sizeof(inicio);
  inicio.dwFlags = STARTF_USESHOWWINDOW;
  inicio.wShowWindow = SW_SHOWNORMAL;
  std::unique_ptr<TProcesso> processo(new TProcesso());
  processo->F = std::make_unique<TDados>();
  if (!CreateProcessW(reinterpret_cast<const wchar_t*>(programa.utf16()), linhaW.data(), nullptr, nullptr, FALSE,
                      CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &inicio, &processo->F->Info))
    throw EZelpo(QStringLiteral("Não foi possível iniciar %1 (erro %2)").arg(programa).arg(GetLastError()));
  return processo;
}

TProcesso::~TProcesso() {
  if (!F) return;
  // Closing the handles releases them only; the process itself goes on.
  CloseHandle(F->Info.hThread);
  CloseHandle(F->Info.hProcess);
}

qint64 TProcesso::Pid() const {
  return F->Info.dwProcessId;
}

bool TProcesso::IsEncerrado(int& aCodigo) {
  // A timeout of 0 makes this a poll. While the process runs, aCodigo receives 0, so it means
  // something only when the result is true.
  if (!F->Encerrado && WaitForSingleObject(F->Info.hProcess, 0) == WAIT_OBJECT_0) {
    DWORD codigo = 0;
    GetExitCodeProcess(F->Info.hProcess, &codigo);
    F->Encerrado = true;
    F->Codigo = static_cast<int>(codigo);
  }
  aCodigo = F->Codigo;
  return F->Encerrado;
}

void TProcesso::DoEncerrar() {
  int codigo = 0;
  if (IsEncerrado(codigo)) return;
  TerminateProcess(F->Info.hProcess, 1);
  // Termination is asynchronous; the wait makes sure the final call finds the process ended and
  // stores its code.
  WaitForSingleObject(F->Info.hProcess, INFINITE);
  IsEncerrado(codigo);
}

#else

struct TProcesso::TDados {
  pid_t Pid = -1;
  bool Encerrado = false;
  int Codigo = 0;
};

namespace {
// Exit code 3 stays 3, while death by SIGKILL (9) gives 137, as shells report it.
int ToCodigo(int aStatus) {
  if (WIFEXITED(aStatus)) return WEXITSTATUS(aStatus);
  if (WIFSIGNALED(aStatus)) return 128 + WTERMSIG(aStatus);
  return -1;
}
}  // namespace

std::unique_ptr<TProcesso> TProcesso::Iniciar(const QString& aPrograma, const QStringList& aArgumentos) {
  std::vector<QByteArray> textos{QFile::encodeName(aPrograma)};
  for (const QString& a : aArgumentos) textos.push_back(a.toLocal8Bit());
  std::vector<char*> argv;
  // The pointers refer to the buffers in textos, so that list must be complete before this loop
  // and outlive posix_spawn.
  for (QByteArray& t : textos) argv.push_back(t.data());
  argv.push_back(nullptr);

  // The new process starts clean of whatever the starter blocks or ignores, in a process group of its own
  // so that a stop of the starter's group (a terminal's Ctrl+C) leaves it running.
  posix_spawnattr_t atributos;
  posix_spawnattr_init(&atributos);
  sigset_t vazio, padrao;
  sigemptyset(&vazio);
  sigemptyset(&padrao);
  // Ignored signals stay ignored across exec, so they must be reset to default explicitly.
  for (int sinal : {SIGINT, SIGTERM, SIGPIPE, SIGCHLD, SIGHUP}) sigaddset(&padrao, sinal);
  posix_spawnattr_setsigmask(&atributos, &vazio);
  posix_spawnattr_setsigdefault(&atributos, &padrao);
  // Group 0 means a new group whose id is the child's own pid.
  posix_spawnattr_setpgroup(&atributos, 0);
  posix_spawnattr_setflags(&atributos, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

  pid_t pid = -1;
  // posix_spawn returns the error number itself rather than setting errno. It takes argv[0] as a
  // path and does not search PATH.
  const int erro = posix_spawn(&pid, argv[0], nullptr, &atributos, argv.data(), environ);
  posix_spawnattr_destroy(&atributos);
  if (erro != 0)
    throw EZelpo(
        QStringLiteral("Não foi possível iniciar %1: %2").arg(aPrograma, QString::fromLocal8Bit(strerror(erro))));

  std::unique_ptr<TProcesso> processo(new TProcesso());
  processo->F = std::make_unique<TDados>();
  processo->F->Pid = pid;
  return processo;
}

TProcesso::~TProcesso() {
  int codigo = 0;
  if (F) IsEncerrado(codigo);  // a process that has ended leaves no zombie behind
}

qint64 TProcesso::Pid() const {
  return F->Pid;
}

bool TProcesso::IsEncerrado(int& aCodigo) {
  if (!F->Encerrado) {
    int status = 0;
    pid_t r;
    do {
      // With WNOHANG, 0 means still running, and neither branch below applies.
      r = waitpid(F->Pid, &status, WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == F->Pid) {
      F->Encerrado = true;
      F->Codigo = ToCodigo(status);
    } else if (r < 0) {  // not ours to wait for any more (reaped elsewhere): it has ended
      F->Encerrado = true;
      F->Codigo = -1;
    }
  }
  aCodigo = F->Codigo;
  return F->Encerrado;
}

void TProcesso::DoEncerrar() {
  // After the process has been reaped its pid may belong to another one, so no signal may be sent
  // then.
  if (F->Encerrado) return;
  kill(F->Pid, SIGKILL);
  int status = 0;
  pid_t r;
  do {
    // This wait blocks until the killed process is reaped; -1 is stored if it could not be waited
    // for.
    r = waitpid(F->Pid, &status, 0);
  } while (r < 0 && errno == EINTR);
  F->Encerrado = true;
  F->Codigo = r == F->Pid ? ToCodigo(status) : -1;
}

#endif

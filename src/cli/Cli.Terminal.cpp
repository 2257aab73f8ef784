#include "Cli.Terminal.h"

#include <unistd.h>

#include <QString>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <poll.h>
#endif
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <string>

#include "Cli.Sinais.h"

namespace {
// Message boxes break lines with CR LF; a terminal wants LF.
QString ToTextoTerminal(QString aTexto) {
  aTexto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  aTexto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return aTexto;
}
}  // namespace

TFrontEndTerminal::TFrontEndTerminal(bool aMostrarProgresso) : FMostrarProgresso(aMostrarProgresso) {}

bool TFrontEndTerminal::IsTerminalErro() {
  return ::isatty(STDERR_FILENO) == 1;
}
bool TFrontEndTerminal::IsTerminalEntrada() {
  return ::isatty(STDIN_FILENO) == 1;
}

bool TFrontEndTerminal::DoLerLinha(std::string& aLinha) {
  // The read restarts after a signal (see Cli.Sinais.cpp), so the wait looks at the signal flag itself.
  constexpr int kIntervaloMs = 50;
  aLinha.clear();
#ifdef Q_OS_WIN
  // A pipe is looked at before each read, so a stop is seen while nothing comes; a console's read ends
  // by itself at Ctrl+C.
  const HANDLE entrada = GetStdHandle(STD_INPUT_HANDLE);
  const bool isPipe = GetFileType(entrada) == FILE_TYPE_PIPE;
  for (;;) {
    if (TCliSinais::ToSinalRecebido() != 0) return false;
    DWORD disponivel = 0;
    if (isPipe && PeekNamedPipe(entrada, nullptr, 0, nullptr, &disponivel, nullptr) && disponivel == 0) {
      Sleep(kIntervaloMs);
      continue;
    }
    char c = 0;
    DWORD lidos = 0;
    if (!ReadFile(entrada, &c, 1, &lidos, nullptr) || lidos == 0) {
      if (TCliSinais::ToSinalRecebido() != 0 || aLinha.empty()) return false;
      break;  // a last line without its line break
    }
    if (c == '\n') break;
    aLinha.push_back(c);
  }
#else
  for (;;) {
    if (TCliSinais::ToSinalRecebido() != 0) return false;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    const int n = ::poll(&p, 1, kIntervaloMs);
    if (n < 0 && errno != EINTR) return false;
    if (n <= 0) continue;
    char c = 0;
    // A byte at a time: whatever follows the line stays in the input for whoever reads next.
    const ssize_t lidos = ::read(STDIN_FILENO, &c, 1);
    if (lidos < 0 && errno == EINTR) continue;
    if (lidos <= 0) {
      if (aLinha.empty()) return false;
      break;  // a last line without its line break
    }
    if (c == '\n') break;
    aLinha.push_back(c);
  }
#endif
  if (!aLinha.empty() && aLinha.back() == '\r') aLinha.pop_back();
  return true;
}

void TFrontEndTerminal::DoEscrever(FILE* aSaida, const QString& aTexto) {
  const QByteArray bytes = aTexto.toUtf8();
  std::lock_guard<std::mutex> trava(FMutex);
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), aSaida);
  std::fflush(aSaida);
}

void TFrontEndTerminal::DoCaixa(const char* aPrefixo, const QString& aMensagem) {
  const QString prefixo = QString::fromUtf8(aPrefixo);
  QString texto = ToTextoTerminal(aMensagem);
  // Several core messages already begin with their kind ("ERRO: ..."); do not say it twice.
  if (!texto.startsWith(prefixo)) texto = prefixo + QLatin1Char(' ') + texto;
  DoEscrever(stderr, texto + QLatin1Char('\n'));
}

void TFrontEndTerminal::MostrarErro(const QString& aMensagem) {
  DoCaixa("ERRO:", aMensagem);
}

void TFrontEndTerminal::MostrarAviso(const QString& aMensagem) {
  DoCaixa("AVISO:", aMensagem);
}

void TFrontEndTerminal::MostrarInformacao(const QString& aMensagem) {
  ++FInformacoes;
  DoCaixa("INFORMAÇÃO:", aMensagem);
}

bool TFrontEndTerminal::Confirmar(const QString& aMensagem) {
  if (!IsTerminalEntrada() || !IsTerminalErro()) {
    DoCaixa("CONFIRMAÇÃO:", aMensagem + QStringLiteral(" -> não (sem terminal)"));
    return false;
  }
  DoEscrever(stderr, QStringLiteral("CONFIRMAÇÃO: %1 [s/N] ").arg(ToTextoTerminal(aMensagem)));
  std::string resposta;
  std::lock_guard<std::mutex> trava(FMutex);
  if (!DoLerLinha(resposta)) return false;
  const QString r = QString::fromStdString(resposta).trimmed().toLower();
  return r == QLatin1String("s") || r == QLatin1String("sim");
}

void TFrontEndTerminal::RegistrarLog(const QString& aLinha) {
  DoEscrever(stdout, ToTextoTerminal(aLinha) + QLatin1Char('\n'));
}

void TFrontEndTerminal::Progresso(const QString& aCaption, int aPosicao, int aMaximo) {
  if (!FMostrarProgresso) return;
  DoEscrever(stderr, QStringLiteral("[%1/%2] %3\n").arg(aPosicao).arg(aMaximo).arg(aCaption));
}

void TFrontEndTerminal::Status(const QString& aTexto) {
  if (FStatusNaSaida) {
    DoEscrever(stdout, ToTextoTerminal(aTexto) + QLatin1Char('\n'));
    return;
  }
  if (!FMostrarProgresso) return;
  DoEscrever(stderr, ToTextoTerminal(aTexto) + QLatin1Char('\n'));
}

#include "Cli.Terminal.h"

#include <unistd.h>

#include <QString>
#include <cstdio>
#include <iostream>
#include <string>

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
  if (!std::getline(std::cin, resposta)) return false;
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

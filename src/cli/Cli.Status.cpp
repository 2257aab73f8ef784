/*
 * Prints the health state saved on disk, as JSON or as text, and reports the diagnosis in the exit
 * status. The state is read once and the diagnosis derived from that reading; both output forms
 * draw on it, and a missing state is still diagnosed and printed.
 */
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "Cli.Comandos.h"
#include "Cli.Terminal.h"
#include "Saude.Estado.h"

namespace {
const char* ToRotulo(TSituacaoSaude aSituacao) {
  switch (aSituacao) {
    case TSituacaoSaude::Saudavel:
      return "OK";
    case TSituacaoSaude::Degradada:
      return "WARNING";
    case TSituacaoSaude::Falhando:
      return "CRITICAL";
    case TSituacaoSaude::Desconhecida:
      break;
  }
  return "UNKNOWN";
}
}  // namespace

int DoComandoStatus(const TArgumentos& aArgs, TFrontEndTerminal& aTerminal) {
  const std::optional<QJsonObject> estado = TEstadoSaude::Ler();
  const TDiagnosticoSaude diagnostico = TEstadoSaude::ToDiagnosticoAtual(estado);
  if (aArgs.Json) {
    // The file as it is: a monitoring system parses it itself. Without one it still gets an object to
    // parse, saying the state and why, never an empty answer.
    QByteArray texto;
    // The raw file is read again only when the state was read; a failed open or a blank file
    // leaves texto empty and falls to the object built below.
    if (estado) {
      QFile arquivo(TEstadoSaude::ToCaminho());
      if (arquivo.open(QIODevice::ReadOnly)) texto = arquivo.readAll().trimmed();
    }
    if (texto.isEmpty())
      texto =
          QJsonDocument(QJsonObject{{QStringLiteral("situacao"), QString::fromLatin1(ToRotulo(diagnostico.Situacao))},
                                    {QStringLiteral("motivo"), diagnostico.Motivo}})
              .toJson(QJsonDocument::Compact);
    aTerminal.RegistrarLog(QString::fromUtf8(texto));
  } else {
    aTerminal.RegistrarLog(
        QStringLiteral("%1 - %2").arg(QString::fromLatin1(ToRotulo(diagnostico.Situacao)), diagnostico.Motivo));
    // The last character is cut because RegistrarLog adds its own line feed.
    if (estado) aTerminal.RegistrarLog(TEstadoSaude::ToTexto(*estado).chopped(1));
  }
  // The enum's numbers are the exit codes, so renumbering TSituacaoSaude changes what callers of
  // the command see.
  return static_cast<int>(diagnostico.Situacao);
}

#include <QFile>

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
    // The file as it is: a monitoring system parses it itself.
    if (estado) {
      QFile arquivo(TEstadoSaude::ToCaminho());
      if (arquivo.open(QIODevice::ReadOnly)) aTerminal.RegistrarLog(QString::fromUtf8(arquivo.readAll()).trimmed());
    }
  } else {
    aTerminal.RegistrarLog(
        QStringLiteral("%1 - %2").arg(QString::fromLatin1(ToRotulo(diagnostico.Situacao)), diagnostico.Motivo));
    if (estado) aTerminal.RegistrarLog(TEstadoSaude::ToTexto(*estado).chopped(1));
  }
  return static_cast<int>(diagnostico.Situacao);
}

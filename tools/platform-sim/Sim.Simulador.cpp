/*
 * Answers requests from the control API or from the platform, applying a planned fault where one
 * matches. Atender journals the request and draws its fault in one locked step, waits out any
 * delay unlocked, builds the answer, then locks again to store the outcome under the same journal
 * number. DoAtenderPlataforma and DoAtenderControle take the mutex themselves, so they must be
 * called without it held.
 */
#include "Sim.Simulador.h"

#include <QJsonDocument>
#include <cstdio>

#include "Sim.Controle.h"
#include "Sim.Plataforma.h"

// FInicial copies the argument before FEstado moves from it. This depends on FInicial being
// declared first, since members are initialised in declaration order.
TSimulador::TSimulador(TEstado aInicial, bool aVerboso)
    : FInicial(aInicial), FEstado(std::move(aInicial)), FVerboso(aVerboso) {}

TResposta TSimulador::Atender(const TRequisicao& aReq, iEspera& aEspera) {
  const QString caminho = aReq.Caminho();
  // Control requests leave here, so they are neither journalled nor hit by faults. A path such as
  // "/__simx" does not match and goes on to the platform.
  if (caminho == QLatin1String("/__sim") || caminho.startsWith(QLatin1String("/__sim/")))
    return DoAtenderControle(aReq);

  qint64 seq;
  std::optional<TFalha> falha;
  quint64 liberacoes;
  {
    // Taken with the journal entry: a release sent after the entry was seen ends this request's delay.
    std::lock_guard<std::mutex> trava(FMutex);
    seq = FDiario.Registrar(aReq);
    const int q = aReq.Alvo.indexOf('?');
    falha = FFalhas.Tomar(QString::fromLatin1(aReq.Metodo), caminho,
                          q < 0 ? QString() : QString::fromUtf8(aReq.Alvo.mid(q + 1)));
    liberacoes = FFalhas.ToLiberacoes();
  }
  const QString nomeFalha = falha ? TFalha::ToNome(falha->Tipo) : QString();
  // Any change from the count taken at registration ends the delay, even one made before the wait
  // has begun.
  const auto liberada = [this, liberacoes] { return FFalhas.ToLiberacoes() != liberacoes; };

  if (falha && falha->AtrasoMs > 0 && !aEspera.Aguardar(falha->AtrasoMs, liberada)) {
    // The client gave up (or we are stopping): like a hung server, the request never gets handled.
    std::lock_guard<std::mutex> trava(FMutex);
    FDiario.DefinirResultado(seq, 0, nomeFalha + QStringLiteral(" (cliente desistiu)"));
    DoRegistrarSaida(aReq, 0, nomeFalha);
    TResposta r;
    r.Modo = TResposta::Modo::Abandono;
    return r;
  }

  TResposta resp;
  if (!falha) {
    resp = DoAtenderPlataforma(aReq);
  } else {
    switch (falha->Tipo) {
      // The delay has already passed above, so only the normal answer remains.
      case TFalha::Tipo::Atraso:
        resp = DoAtenderPlataforma(aReq);
        break;
      case TFalha::Tipo::Status:
        resp = TResposta::Binario(falha->Status, falha->Corpo, falha->ContentType);
        // With no type given, a body such as {"a":1} parses and is sent as JSON, while plain words
        // or an empty body are sent as text.
        if (resp.ContentType.isEmpty())
          resp.ContentType = QJsonDocument::fromJson(falha->Corpo).isNull() ? "text/plain; charset=utf-8"
                                                                            : "application/json; charset=utf-8";
        break;
      case TFalha::Tipo::NaoJson:
        resp = TResposta::Binario(
            falha->Status,
            falha->TemCorpo ? falha->Corpo : QByteArray("<html><body><h1>Erro interno</h1></body></html>"),
            falha->ContentType.isEmpty() ? QByteArray("text/html; charset=utf-8") : falha->ContentType);
        break;
      case TFalha::Tipo::Queda:
        resp.Modo = TResposta::Modo::Queda;
        break;
      case TFalha::Tipo::Gotejamento:
        // Without a body of its own the fault only alters the delivery: the platform still handles
        // the request in full.
        resp = falha->TemCorpo
                   ? TResposta::Binario(falha->Status, falha->Corpo,
                                        falha->ContentType.isEmpty() ? QByteArray("application/json; charset=utf-8")
                                                                     : falha->ContentType)
                   : DoAtenderPlataforma(aReq);
        resp.Modo = TResposta::Modo::Gotejamento;
        resp.IntervaloMs = falha->IntervaloMs;
        break;
      case TFalha::Tipo::Truncado:
        if (falha->TemCorpo) {
          resp = TResposta::Binario(
              falha->Status, falha->Corpo,
              falha->ContentType.isEmpty() ? QByteArray("application/json; charset=utf-8") : falha->ContentType);
        } else {
          resp = DoAtenderPlataforma(aReq);
        }
        resp.Modo = TResposta::Modo::Truncado;
        break;
    }
  }

  // A dropped connection sends no status, so 0 is journalled. Truncated and dripped answers do
  // send their head and keep theirs.
  const int status = resp.Modo == TResposta::Modo::Queda ? 0 : resp.Status;
  std::lock_guard<std::mutex> trava(FMutex);
  FDiario.DefinirResultado(seq, status, nomeFalha);
  DoRegistrarSaida(aReq, status, nomeFalha);
  return resp;
}

TResposta TSimulador::DoAtenderPlataforma(const TRequisicao& aReq) {
  // Held for the whole handling, so platform requests run one at a time against FEstado.
  std::lock_guard<std::mutex> trava(FMutex);
  TPlataforma plataforma(FEstado);
  return plataforma.Atender(aReq);
}

TResposta TSimulador::DoAtenderControle(const TRequisicao& aReq) {
  std::lock_guard<std::mutex> trava(FMutex);
  TControle controle(FInicial, FEstado, FDiario, FFalhas);
  return controle.Atender(aReq);
}

// Both callers hold FMutex, which keeps lines from different connections whole and in
// journal-result order.
void TSimulador::DoRegistrarSaida(const TRequisicao& aReq, int aStatus, const QString& aFalha) const {
  if (!FVerboso) return;
  std::fprintf(stderr, "%s %s %s -> %d%s\n", qPrintable(aReq.Hora.toString(Qt::ISODateWithMs)), aReq.Metodo.constData(),
               aReq.Alvo.constData(), aStatus,
               aFalha.isEmpty() ? "" : qPrintable(QStringLiteral(" [falha: %1]").arg(aFalha)));
  std::fflush(stderr);
}

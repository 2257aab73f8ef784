/*
 * Keeps a bounded, numbered log of requests: Registrar opens an entry and returns its number,
 * DefinirResultado completes that entry by number, and ToJson lists entries in arrival order.
 */
#include "Sim.Diario.h"

#include <QJsonObject>

qint64 TDiario::Registrar(const TRequisicao& aReq) {
  // At the cap the oldest entry goes; a later DefinirResultado for its number changes nothing.
  if (FEntradas.size() >= KMaxEntradas) FEntradas.pop_front();
  FEntradas.push_back({FProximo, aReq, -1, {}});
  return FProximo++;
}

void TDiario::DefinirResultado(qint64 aSeq, int aStatus, const QString& aFalha) {
  for (auto i = FEntradas.rbegin(); i != FEntradas.rend(); ++i)
    if (i->Seq == aSeq) {
      i->Status = aStatus;
      i->Falha = aFalha;
      return;
    }
}

void TDiario::Limpar() {
  // FProximo keeps counting, so an aDesde taken before the clearing still selects only newer
  // entries.
  FEntradas.clear();
}

QJsonArray TDiario::ToJson(qint64 aDesde) const {
  QJsonArray lista;
  for (const TEntrada& e : FEntradas) {
    if (e.Seq <= aDesde) continue;
    QJsonArray cabecalhos;
    // Name and value pairs in an array keep the order and repeated names, which an object would
    // lose.
    for (const auto& [nome, valor] : e.Req.Cabecalhos)
      cabecalhos.append(QJsonArray{QString::fromLatin1(nome), QString::fromUtf8(valor)});
    lista.append(QJsonObject{
        {"seq", e.Seq},
        {"hora", e.Req.Hora.toString(Qt::ISODateWithMs)},
        {"metodo", QString::fromLatin1(e.Req.Metodo)},
        {"alvo", QString::fromUtf8(e.Req.Alvo)},
        {"caminho", e.Req.Caminho()},
        {"cabecalhos", cabecalhos},
        {"corpo", QString::fromUtf8(e.Req.Corpo)},
        {"corpo_base64", QString::fromLatin1(e.Req.Corpo.toBase64())},
        {"tamanho", e.Req.Corpo.size()},
        {"status", e.Status},
        {"falha", e.Falha},
    });
  }
  return lista;
}

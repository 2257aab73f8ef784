#pragma once
// The journal of every request the platform side received (the control API's own calls excluded):
// method, target, headers in the order sent, body byte for byte, time, and how it was answered.
#include <QJsonArray>
#include <deque>

#include "Sim.Http.h"

class TDiario {
 public:
  // Records a request on arrival (so that a request left hanging still shows); returns its number.
  qint64 Registrar(const TRequisicao& aReq);
  // Notes how the request was answered: status (0 when no answer was written) and the fault applied.
  void DefinirResultado(qint64 aSeq, int aStatus, const QString& aFalha);
  void Limpar();
  QJsonArray ToJson(qint64 aDesde = 0) const;  // entries whose number is greater than aDesde

 private:
  struct TEntrada {
    qint64 Seq = 0;
    TRequisicao Req;
    int Status = -1;  // -1 while being handled
    QString Falha;
  };
  static constexpr std::size_t KMaxEntradas = 20000;
  std::deque<TEntrada> FEntradas;
  qint64 FProximo = 1;
};

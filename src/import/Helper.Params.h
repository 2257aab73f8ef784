#pragma once
// Parameter-list helpers of the importer: adding an entry whose value is converted to its declared type,
// and the two conventions for the platform's "status" member (situation 4/3, active flag 1/0).
#include <QDate>
#include <QString>
#include <QVariant>

#include "Util.Params.h"

class THelperParams {
 public:
  // Appends aNome with the declared type aTipo; the value is converted to that type (an integer into a
  // Boolean: 0 false, anything else true; a time of day into a date-time: that time on the zero date).
  // A null value stays null.
  static TParam& DoAdicionar(TParams& aParams, const QString& aNome, TFieldType aTipo, const QVariant& aValor);
  static QVariant ToValorDoTipo(TFieldType aTipo, const QVariant& aValor);

  // "status" compared exactly, case-sensitively, with "ATIVO".
  static bool IsAtivo(const QString& aStatus) { return aStatus == QLatin1String("ATIVO"); }
  static int ToSituacao(const QString& aStatus) { return IsAtivo(aStatus) ? 4 : 3; }
  static int ToFlagAtivo(const QString& aStatus) { return IsAtivo(aStatus) ? 1 : 0; }
};

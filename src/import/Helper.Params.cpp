/*
 * Adds database parameters whose values already have their declared type. DoAdicionar passes each
 * value through ToValorDoTipo, which chooses the conversion by the declared type and, in some
 * cases, by the type the value arrived with.
 */
#include "Helper.Params.h"

#include <QDateTime>
#include <QTime>

#include "Dataset.RecordSet.h"
#include "Util.Excecao.h"

TParam& THelperParams::DoAdicionar(TParams& aParams, const QString& aNome, TFieldType aTipo, const QVariant& aValor) {
  return aParams.Add(aNome, aTipo, ToValorDoTipo(aTipo, aValor));
}

QVariant THelperParams::ToValorDoTipo(TFieldType aTipo, const QVariant& aValor) {
  if (!aValor.isValid() || aValor.isNull()) return QVariant();
  const int origem = aValor.typeId();
  if (IsTipoTexto(aTipo)) {
    // A member that is present is written as text even when empty (or JSON null): a null QString would
    // reach the database as NULL.
    const QString texto = aValor.toString();
    return texto.isNull() ? QStringLiteral("") : texto;
  }
  if (IsTipoInteiro(aTipo)) {
    if (origem == QMetaType::Bool) return aValor.toBool() ? 1 : 0;
    return aValor.toInt();
  }
  if (IsTipoFracao(aTipo)) return aValor.toDouble();
  switch (aTipo) {
    case TFieldType::ftBoolean:
      if (origem == QMetaType::Bool) return aValor;
      return aValor.toLongLong() != 0;
    case TFieldType::ftTime:
      if (origem == QMetaType::QDateTime) return aValor.toDateTime().time();
      return aValor.toTime();
    case TFieldType::ftDateTime:
    case TFieldType::ftTimeStamp:
      // A time carries no date, so the date part of DataHoraZero is supplied.
      if (origem == QMetaType::QTime) return QDateTime(TRecordSet::DataHoraZero().date(), aValor.toTime());
      return aValor.toDateTime();
    case TFieldType::ftDate:
      return aValor.toDate();
    case TFieldType::ftBlob:
    case TFieldType::ftBytes:
      return aValor.toByteArray();
    default:
      // A type with no conversion above raises instead of passing the value on unconverted.
      throw EZelpo(QStringLiteral("Tipo de parâmetro não suportado para \"%1\"").arg(aValor.toString()));
  }
}

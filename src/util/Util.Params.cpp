/*
 * Sorts field types into text, integer and fraction families and keeps the parameter list. Lookup
 * and removal scan from the front, so of two entries with one name the first added wins. The
 * raising lookup builds on FindParam, and the const overloads reuse the non-const ones.
 */
#include "Util.Params.h"
#include "Util.Excecao.h"

bool IsTipoTexto(TFieldType aTipo) {
  return aTipo == TFieldType::ftString || aTipo == TFieldType::ftWideString || aTipo == TFieldType::ftMemo ||
         aTipo == TFieldType::ftWideMemo;
}

bool IsTipoInteiro(TFieldType aTipo) {
  return aTipo == TFieldType::ftSmallint || aTipo == TFieldType::ftShortint || aTipo == TFieldType::ftInteger ||
         aTipo == TFieldType::ftWord || aTipo == TFieldType::ftLargeint;
}

bool IsTipoFracao(TFieldType aTipo) {
  return aTipo == TFieldType::ftFloat || aTipo == TFieldType::ftCurrency || aTipo == TFieldType::ftBCD ||
         aTipo == TFieldType::ftFMTBcd || aTipo == TFieldType::ftExtended;
}

TParam* TParams::FindParam(const QString& aNome) {
  for (auto& p : FItens)
    if (p.Name().compare(aNome, Qt::CaseInsensitive) == 0) return &p;
  return nullptr;
}

const TParam* TParams::FindParam(const QString& aNome) const {
  // The cast only shares the search: nothing is modified, and the result is const again for the
  // caller.
  return const_cast<TParams*>(this)->FindParam(aNome);
}

TParam& TParams::ParamByName(const QString& aNome) {
  if (auto p = FindParam(aNome)) return *p;
  throw EZelpo(QStringLiteral("Parameter '%1' not found").arg(aNome));
}

const TParam& TParams::ParamByName(const QString& aNome) const {
  return const_cast<TParams*>(this)->ParamByName(aNome);
}

TParam& TParams::Add(const QString& aNome, TFieldType aTipo, const QVariant& aValor) {
  FItens.emplace_back(aNome, aTipo, aValor);
  // The reference points into the vector, so a later Add or Remove may invalidate it.
  return FItens.back();
}

bool TParams::Remove(const QString& aNome) {
  for (auto it = FItens.begin(); it != FItens.end(); ++it) {
    if (it->Name().compare(aNome, Qt::CaseInsensitive) == 0) {
      FItens.erase(it);
      // Returning at once matters, since erase has invalidated the iterator.
      return true;
    }
  }
  return false;
}

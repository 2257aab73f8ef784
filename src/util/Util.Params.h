#pragma once
// The parameter list: an ordered list of named, typed values that may be null. Statements bind it by
// name, Save reads and changes its key entry, the SQL trace logs it entry by entry.
#include <QString>
#include <QVariant>
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <vector>

enum class TFieldType {
  ftUnknown,
  ftString, ftWideString, ftMemo, ftWideMemo,
  ftSmallint, ftShortint, ftInteger, ftWord, ftLargeint,
  ftBoolean,
  ftFloat, ftCurrency, ftBCD, ftFMTBcd, ftExtended,
  ftDate, ftTime, ftDateTime, ftTimeStamp,
  ftBlob, ftBytes, ftGuid
};

bool IsTipoTexto(TFieldType aTipo);    // string, wide string, memo, wide memo
bool IsTipoInteiro(TFieldType aTipo);  // small/short/integer/word/large
bool IsTipoFracao(TFieldType aTipo);   // float, currency, BCD, FMT BCD, extended

class TParam {
public:
  TParam(const QString& aNome, TFieldType aTipo, const QVariant& aValor = {})
      : FNome(aNome), FTipo(aTipo), FValor(aValor) {}

  const QString& Name() const { return FNome; }
  TFieldType DataType() const { return FTipo; }
  void SetDataType(TFieldType aTipo) { FTipo = aTipo; }

  // A null value is an invalid or null QVariant.
  bool IsNull() const { return !FValor.isValid() || FValor.isNull(); }
  const QVariant& Value() const { return FValor; }
  void SetValue(const QVariant& aValor) { FValor = aValor; }
  void Clear() { FValor = QVariant(); }

  QString AsString() const { return IsNull() ? QString() : FValor.toString(); }
  qint64 AsInteger() const { return IsNull() ? 0 : FValor.toLongLong(); }
  double AsFloat() const { return IsNull() ? 0.0 : FValor.toDouble(); }
  bool AsBoolean() const { return IsNull() ? false : FValor.toBool(); }

private:
  QString FNome;
  TFieldType FTipo;
  QVariant FValor;
};

class TParams {
public:
  int Count() const { return static_cast<int>(FItens.size()); }
  bool IsEmpty() const { return FItens.empty(); }
  TParam& Items(int i) { return FItens.at(static_cast<size_t>(i)); }
  const TParam& Items(int i) const { return FItens.at(static_cast<size_t>(i)); }

  // nullptr when no entry has that name (names compare without regard to case, like the engines do).
  TParam* FindParam(const QString& aNome);
  const TParam* FindParam(const QString& aNome) const;
  // Raises EZelpo "Parameter 'x' not found" when missing.
  TParam& ParamByName(const QString& aNome);
  const TParam& ParamByName(const QString& aNome) const;

  // Appends an entry (duplicates are not merged: callers add each name once).
  TParam& Add(const QString& aNome, TFieldType aTipo, const QVariant& aValor = {});
  TParam& AddString(const QString& aNome, const QString& aValor) { return Add(aNome, TFieldType::ftString, aValor); }
  TParam& AddInteger(const QString& aNome, qint64 aValor) { return Add(aNome, TFieldType::ftInteger, aValor); }
  TParam& AddFloat(const QString& aNome, double aValor) { return Add(aNome, TFieldType::ftFloat, aValor); }
  TParam& AddBoolean(const QString& aNome, bool aValor) { return Add(aNome, TFieldType::ftBoolean, aValor); }
  TParam& AddDateTime(const QString& aNome, const QDateTime& aValor) { return Add(aNome, TFieldType::ftDateTime, aValor); }
  TParam& AddBlob(const QString& aNome, const QByteArray& aValor) { return Add(aNome, TFieldType::ftBlob, aValor); }
  TParam& AddNull(const QString& aNome, TFieldType aTipo) { return Add(aNome, aTipo, QVariant()); }

  // Removes the entry with that name; false when there was none.
  bool Remove(const QString& aNome);
  void Clear() { FItens.clear(); }

  std::vector<TParam>::iterator begin() { return FItens.begin(); }
  std::vector<TParam>::iterator end() { return FItens.end(); }
  std::vector<TParam>::const_iterator begin() const { return FItens.begin(); }
  std::vector<TParam>::const_iterator end() const { return FItens.end(); }

private:
  std::vector<TParam> FItens;
};

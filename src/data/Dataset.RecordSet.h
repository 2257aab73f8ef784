#pragma once
// The in-memory record set: field definitions, rows of values and a cursor. Datasets fill it from a
// query; the exporter and the main window read it row by row. Reading follows the usual field rules:
// a null reads as 0, empty text, false or the zero date-time (30/12/1899 00:00:00).
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <vector>

#include "Util.Params.h"

class TRecordSet;

// One field of a record set, read at the record set's current row.
class TCampo {
 public:
  TCampo(const TRecordSet* aRecordSet, int aIndice) : FRecordSet(aRecordSet), FIndice(aIndice) {}

  const QString& FieldName() const;
  TFieldType DataType() const;
  int Index() const { return FIndice; }

  QVariant Value() const;  // a null QVariant when null or when the record set has no rows
  bool IsNull() const;
  int AsInteger() const;      // raises EZelpo when the value is not a number or does not fit
  qint64 AsLargeInt() const;  // raises EZelpo when the value is not a number
  double AsFloat() const;     // raises EZelpo when the value is not a number
  QString AsString() const;
  bool AsBoolean() const;
  QDateTime AsDateTime() const;  // raises EZelpo when a text is not a date

 private:
  const TRecordSet* FRecordSet;
  int FIndice;
};

class TRecordSet {
 public:
  struct TDefinicao {
    QString Nome;
    TFieldType Tipo = TFieldType::ftUnknown;
    bool SomenteLeitura = false;
    bool Obrigatorio = false;
  };

  // The zero of the date-time scale, which a null date-time reads as.
  static QDateTime DataHoraZero();

  // Replaces the whole content.
  void Clear();
  void DoDefinirCampos(std::vector<TDefinicao> aCampos);
  void DoAdicionarLinha(std::vector<QVariant> aLinha);  // one value per field
  // Marks every field writable and not required (the flags only; nothing here enforces them).
  void DoLiberarCampos();

  int FieldCount() const { return static_cast<int>(FCampos.size()); }
  int RecordCount() const { return static_cast<int>(FLinhas.size()); }
  bool IsEmpty() const { return FLinhas.empty(); }
  const TDefinicao& Definicao(int aIndice) const;

  // Cursor. After Next on the last row Eof is true and the last row stays current.
  void First();
  void Next();
  void Prior();
  void Last();
  bool Eof() const { return FEof; }
  bool Bof() const { return FBof; }
  int RecNo() const { return FLinhas.empty() ? 0 : FPosicao + 1; }  // 1-based; 0 when empty

  TCampo Fields(int aIndice) const;                // raises EZelpo for a position out of range
  TCampo FieldByName(const QString& aNome) const;  // raises EZelpo when missing (names ignore case)
  int IndexOf(const QString& aNome) const;         // -1 when missing

  // The value of field aCampo at the current row; null when there are no rows.
  QVariant ToValor(int aCampo) const;
  // The same without a copy, valid until the record set changes (the field readers use it: a body of
  // tens of thousands of rows reads millions of values).
  const QVariant& ValorAtual(int aCampo) const;

 private:
  std::vector<TDefinicao> FCampos;
  std::vector<std::vector<QVariant>> FLinhas;
  int FPosicao = 0;
  bool FEof = true;
  bool FBof = true;
};

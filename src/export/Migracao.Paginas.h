#pragma once
// A register read a page at a time in the order of its key: each page is the register's filter and
// "key > the last key read" (a bound parameter), ordered by the key and limited to the rows asked for.
// Only the page in hand is in memory, whatever the table's size; the key, not an offset, marks the place,
// so gaps in the keys and rows written back between pages change nothing. The lots of products and
// customers and the product pictures are read this way.
#include <QString>
#include <memory>

#include "Dataset.RecordSet.h"

class iConexao;
struct TRegistroExportacao;

// What a register's rows are read from: its table, or the join it names.
const QString& ToOrigem(const TRegistroExportacao& aRegistro);

class TPaginasRegistro {
 public:
  TPaginasRegistro(std::shared_ptr<iConexao> aConexao, const TRegistroExportacao& aRegistro);

  // The rows the register's filter selects now (errors carry the load tag).
  int ToContar();
  // The next page of at most aLinhas rows into aPagina, its cursor on the first row; false when none was
  // left (errors carry the load tag).
  bool DoLer(TRecordSet& aPagina, int aLinhas);
  // The last page came back short of the rows asked: no row was left then.
  bool IsFim() const { return FFim; }

 private:
  std::shared_ptr<iConexao> FConexao;
  const TRegistroExportacao& FRegistro;
  bool FLida = false;  // a row was read: FUltima holds the last key
  qint64 FUltima = 0;
  bool FFim = false;
};

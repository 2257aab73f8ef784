#pragma once
// Turns a parameter entry into the value a Qt driver binds, following the entry's declared type: a
// null binds as a typed NULL, Booleans as 1/0 where the database has no Boolean type (and as text
// "1"/"0" for PostgreSQL, which accepts that for boolean and integer columns alike), dates and
// times in the form each database reads without time-zone shifts, blobs as bytes.
#include <QVariant>

#include "Conexao.Drivers.h"
#include "Util.Params.h"

class TVinculo {
 public:
  // Raises EZelpo when a value cannot be read as its declared type (e.g. "abc" for an integer).
  static QVariant ToValor(const TParam& aParam, TDriverQt aDriver);
};

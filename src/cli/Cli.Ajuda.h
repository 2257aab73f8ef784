#pragma once
// The help texts of zelpo-sync: the general one and one per command.
#include <QString>

class TCliAjuda {
 public:
  static QString ToAjuda(const QString& aComando);  // empty: the general help
};

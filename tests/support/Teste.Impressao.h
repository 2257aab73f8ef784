#pragma once
// Makes GoogleTest print QString and QByteArray values as readable text in failure messages.
#include <QByteArray>
#include <QString>
#include <ostream>

inline void PrintTo(const QString& aTexto, std::ostream* aSaida) {
  *aSaida << '"' << aTexto.toStdString() << '"';
}
inline void PrintTo(const QByteArray& aBytes, std::ostream* aSaida) {
  *aSaida << '"' << aBytes.toStdString() << '"';
}

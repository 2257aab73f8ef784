#pragma once
// Builds test archives with the real `zip` tool; entry names that a file system cannot hold ("../x",
// "/tmp/x") are given afterwards with `zipnote`, the way a hostile archive would carry them.
#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

class TTesteZip {
 public:
  // Creates aZip with one entry per pair (entry name, content) and returns its path. Raises on failure.
  static QString Criar(const QString& aZip, const std::vector<std::pair<QString, QByteArray>>& aEntradas);
  static void Gravar(const QString& aCaminho, const QByteArray& aConteudo);
};

#pragma once
// Splits a multipart/form-data body into its parts (the store's picture upload).
#include <QByteArray>
#include <QString>
#include <vector>

struct TParteMultipart {
  QString Nome;         // the form field name
  QString NomeArquivo;  // the file name, when the part is a file
  QByteArray ContentType;
  QByteArray Dados;
};

// False when aContentType carries no boundary or the body is not well formed.
bool ToPartesMultipart(const QByteArray& aCorpo, const QByteArray& aContentType, std::vector<TParteMultipart>& aPartes);

#pragma once
// TArrayJsonFluxo reads one array member of a JSON document element by element: the importer receives
// answers of hundreds of megabytes and must never hold one as a tree beside its bytes. It walks the text
// with the steps of TJsonValor's own reader (Util.Json.cpp), so it accepts, refuses and decodes exactly
// what TJsonValor::Parse does.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "Util.Json.h"

class iLeituraJsonFluxo;

// Construction reads the whole document once without building it (malformed text raises EZelpo as Parse
// does, so nothing is taken from a document that would not parse), finds the first member aMembro of the
// top-level object and counts its elements; aResumo, when given, gets each element in order reduced to the
// members named in aMembrosResumo (the first of each name; an element that is not an object comes whole).
// Proximo then decodes the elements one at a time, each the value Parse gives for it. The text is held,
// shared and not copied, until the reader is destroyed.
class TArrayJsonFluxo {
 public:
  using TEvResumo = std::function<void(TJsonValor aResumo)>;
  // UTF-8 bytes as received (a byte order mark or invalid UTF-8 is read as its decoded text, as ParseUtf8
  // reads it), or text.
  TArrayJsonFluxo(QByteArray aBytes, const QString& aMembro, const QStringList& aMembrosResumo = {},
                  const TEvResumo& aResumo = {});
  TArrayJsonFluxo(QString aTexto, const QString& aMembro, const QStringList& aMembrosResumo = {},
                  const TEvResumo& aResumo = {});
  ~TArrayJsonFluxo();
  TArrayJsonFluxo(const TArrayJsonFluxo&) = delete;
  TArrayJsonFluxo& operator=(const TArrayJsonFluxo&) = delete;

  bool IsObjeto() const;    // the document is an object
  bool IsArray() const;     // ... whose member aMembro is an array
  qsizetype Count() const;  // elements of that array
  // The next element; false after the last.
  bool Proximo(TJsonValor& aElemento);

 private:
  std::unique_ptr<iLeituraJsonFluxo> FLeitura;
};

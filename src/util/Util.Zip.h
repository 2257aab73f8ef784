#pragma once
// libzip's text for one of its error codes. Header only: the layers that read and write archives (the
// importer's and the exporter's pictures) link libzip; the rest of util does not need it.
#include <zip.h>

#include <QString>

inline QString ToErroZip(int aCodigo) {
  zip_error_t erro;
  zip_error_init_with_code(&erro, aCodigo);
  const QString texto = QString::fromUtf8(zip_error_strerror(&erro));
  zip_error_fini(&erro);
  return texto;
}

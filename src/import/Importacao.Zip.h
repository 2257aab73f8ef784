#pragma once
// Unpacks the picture archive that the platform sends into one flat folder, treating it as outside input:
// an entry whose name holds a folder part, "..", an absolute path or a drive is never written (it is skipped
// with a log line), folder entries are skipped, an entry above the size limit is skipped, and an archive
// that would expand beyond the total limit or holds too many entries is refused as a whole.
#include <QString>
#include <QtGlobal>
#include <functional>

struct TLimitesZip {
  qint64 MaximoEntrada = 20LL * 1024 * 1024;  // bytes of one unpacked entry
  qint64 MaximoTotal = 500LL * 1024 * 1024;   // bytes of all unpacked entries
  qint64 MaximoEntradas = 20000;              // entries in the archive
};

class TDescompactadorZip {
 public:
  using TEvLinha = std::function<void(const QString&)>;

  // Extracts the files of aArquivo into aPasta (created when missing). Raises EZelpo when the archive
  // cannot be read or is refused; skipped entries are reported through aLog.
  static void DoExtrair(const QString& aArquivo, const QString& aPasta, const TEvLinha& aLog,
                        const TLimitesZip& aLimites = {});
};

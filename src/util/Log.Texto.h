#pragma once
// Text log files under the "Log" folder (TUtilCaminhos::PastaLog). Callers create one iLog per block,
// set the sub-folder and file name, write and drop it; no file stays open between writes. Every write
// first removes files older than the retention from every folder of the log, then, when the block would
// take the whole log past its ceiling ([PARAMETROS] LIMITE_LOG_MB), the oldest files until it fits
// (never the file being written), and says so in a line of that file.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <variant>

#include "Util.Params.h"

// A part of a log entry: text, or bytes already in the file's encoding (UTF-8) written as they are.
using TParteLog = std::variant<QString, QByteArray>;

class iLog {
 public:
  virtual ~iLog() = default;
  virtual std::shared_ptr<iLog> Diretorio(const QString& aValue) = 0;
  virtual std::shared_ptr<iLog> NomeArquivo(const QString& aValue) = 0;
  virtual std::shared_ptr<iLog> DataHoraLinha(bool aValue) = 0;
  virtual std::shared_ptr<iLog> DiasManterLog(int aDiasManter) = 0;
  virtual std::shared_ptr<iLog> LimpaLog(const QString& aPasta) = 0;
  virtual std::shared_ptr<iLog> GravarLog(const QString& aConteudo) = 0;
  // One entry made of consecutive parts, written without joining them first (request blocks carry
  // whole answers of tens of megabytes).
  virtual std::shared_ptr<iLog> GravarLogPartes(const QStringList& aPartes) = 0;
  virtual std::shared_ptr<iLog> GravarLogPartesMistas(const QList<TParteLog>& aPartes) = 0;
  virtual std::shared_ptr<iLog> GravarLogParams(const TParams* aParametros) = 0;
};

class TLogTexto : public iLog, public std::enable_shared_from_this<TLogTexto> {
 public:
  static std::shared_ptr<iLog> New();

  std::shared_ptr<iLog> Diretorio(const QString& aValue) override;
  std::shared_ptr<iLog> NomeArquivo(const QString& aValue) override;
  std::shared_ptr<iLog> DataHoraLinha(bool aValue) override;
  std::shared_ptr<iLog> DiasManterLog(int aDiasManter) override;
  std::shared_ptr<iLog> LimpaLog(const QString& aPasta) override;
  std::shared_ptr<iLog> GravarLog(const QString& aConteudo) override;
  std::shared_ptr<iLog> GravarLogPartes(const QStringList& aPartes) override;
  std::shared_ptr<iLog> GravarLogPartesMistas(const QList<TParteLog>& aPartes) override;
  std::shared_ptr<iLog> GravarLogParams(const TParams* aParametros) override;

  // The hourly stamp of log file names: "ddMMyyyyhh" of the clock's current local time.
  static QString ToCarimboHora();
  static QString ToCarimboHora(const QDateTime& aMomento);
  // The folder a log with this sub-folder writes to ("<Log>/<sub>/").
  static QString ToPastaLog(const QString& aDiretorio);
  // The ceiling of the whole log in bytes, from the settings; 0 when there is none.
  static qint64 ToLimiteBytes();

 private:
  // Writes each entry (its parts in order), with its own date-time prefix when set and a line end,
  // preparing the folder and opening the file once.
  void DoGravarEntradas(const QList<QList<TParteLog>>& aEntradas);
  // The retention over every folder of the log, then the ceiling for aBytesNovos more in aArquivo.
  // Returns the line that tells what the ceiling removed (empty when nothing was).
  QString DoLimparTudo(const QString& aArquivo, qint64 aBytesNovos);

  bool FDataHoraLinha = false;
  QString FDiretorio;
  QString FNomeArquivo;
  int FDiasManterLog = 10;
};

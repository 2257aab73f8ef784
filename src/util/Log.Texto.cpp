#include "Log.Texto.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <algorithm>
#include <vector>

#include "Util.ArquivoPrivado.h"
#include "Util.Caminhos.h"
#include "Util.Constantes.h"
#include "Util.Excecao.h"
#include "Util.Ini.h"
#include "Util.Relogio.h"

namespace {

// The users' password column: its value never reaches a log, not even its length.
const QString CAMPO_SENHA_USUARIO = QStringLiteral("usu_004");
const QString VALOR_MASCARADO = QStringLiteral("********");

// Numbers and dates are written the way the stores' regional settings show them (comma decimal
// separator, day/month/year), whatever the locale of the machine running the program.
QString ToNumeroLocal(double aValor) {
  QString texto = QString::asprintf("%.15g", aValor);
  texto.replace(QLatin1Char('.'), QLatin1Char(','));
  return texto;
}

// Any other value as the regional settings would show it.
QString ToTextoVariante(const QVariant& aValor) {
  switch (aValor.typeId()) {
    case QMetaType::QTime:
      return aValor.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDate:
      return aValor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
      return aValor.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case QMetaType::Double:
    case QMetaType::Float:
      return ToNumeroLocal(aValor.toDouble());
    default:
      return aValor.toString();
  }
}

QString ToTextoParametro(const TParam& aParam) {
  if (aParam.Name().compare(CAMPO_SENHA_USUARIO, Qt::CaseInsensitive) == 0) return VALOR_MASCARADO;
  const TFieldType tipo = aParam.DataType();
  if (IsTipoTexto(tipo)) return aParam.AsString();
  if (tipo == TFieldType::ftBlob) return QStringLiteral("Campo Blob");
  // A null shows as null: a 0, "False" or 30/12/1899 in its place would tell the reader a value that
  // was never bound.
  if (aParam.IsNull()) return QStringLiteral("Vazio");
  if (IsTipoInteiro(tipo)) return QString::number(aParam.AsInteger());
  if (tipo == TFieldType::ftBoolean) return aParam.AsBoolean() ? QStringLiteral("True") : QStringLiteral("False");
  if (IsTipoFracao(tipo)) return ToNumeroLocal(aParam.AsFloat());
  if (tipo == TFieldType::ftDate || tipo == TFieldType::ftDateTime || tipo == TFieldType::ftTimeStamp) {
    const QVariant& v = aParam.Value();
    const QDate data = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
    return data.toString(QStringLiteral("dd/MM/yyyy"));
  }
  return ToTextoVariante(aParam.Value());
}

QString ToMegabytes(qint64 aBytes) {
  return QString::number(double(aBytes) / (1024.0 * 1024.0), 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
}

}  // namespace

std::shared_ptr<iLog> TLogTexto::New() {
  return std::make_shared<TLogTexto>();
}

std::shared_ptr<iLog> TLogTexto::Diretorio(const QString& aValue) {
  FDiretorio = aValue;
  return shared_from_this();
}

std::shared_ptr<iLog> TLogTexto::NomeArquivo(const QString& aValue) {
  FNomeArquivo = aValue;
  return shared_from_this();
}

std::shared_ptr<iLog> TLogTexto::DataHoraLinha(bool aValue) {
  FDataHoraLinha = aValue;
  return shared_from_this();
}

std::shared_ptr<iLog> TLogTexto::DiasManterLog(int aDiasManter) {
  FDiasManterLog = aDiasManter;
  return shared_from_this();
}

QString TLogTexto::ToCarimboHora() {
  return ToCarimboHora(TRelogio::Agora());
}

QString TLogTexto::ToCarimboHora(const QDateTime& aMomento) {
  return aMomento.toString(QStringLiteral("ddMMyyyyHH"));
}

QString TLogTexto::ToPastaLog(const QString& aDiretorio) {
  const QString pasta = TUtilCaminhos::PastaLog();
  if (aDiretorio.isEmpty()) return pasta;
  return TUtilCaminhos::Juntar(TUtilCaminhos::Juntar(pasta, aDiretorio), QString());
}

qint64 TLogTexto::ToLimiteBytes() {
  const int mb = TUtilIni::doLeInteger(Constantes::SECAO_PARAMETROS, Constantes::CHAVE_LIMITE_LOG_MB,
                                       Constantes::PADRAO_LIMITE_LOG_MB);
  return mb > 0 ? qint64(mb) * 1024 * 1024 : 0;
}

QString TLogTexto::DoLimparTudo(const QString& aArquivo, qint64 aBytesNovos) {
  // Every folder of the log, the one written to included, loses its files past the retention.
  const QString raiz = TUtilCaminhos::PastaLog();
  LimpaLog(raiz);
  QDirIterator pastas(raiz, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                      QDirIterator::Subdirectories);
  while (pastas.hasNext()) LimpaLog(pastas.next());

  const qint64 limite = ToLimiteBytes();
  if (limite <= 0) return QString();
  struct TArquivo {
    QString Caminho;
    QDateTime Modificado;
    qint64 Tamanho;
  };
  std::vector<TArquivo> outros;
  qint64 total = aBytesNovos;
  const QString alvo = QFileInfo(aArquivo).absoluteFilePath();
  QDirIterator arquivos(raiz, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
  while (arquivos.hasNext()) {
    const QFileInfo info = arquivos.nextFileInfo();
    total += info.size();
    if (info.absoluteFilePath() != alvo) outros.push_back({info.absoluteFilePath(), info.lastModified(), info.size()});
  }
  if (total <= limite) return QString();

  std::sort(outros.begin(), outros.end(),
            [](const TArquivo& a, const TArquivo& b) { return a.Modificado < b.Modificado; });
  int removidos = 0;
  qint64 liberados = 0;
  for (const TArquivo& a : outros) {
    if (total <= limite) break;
    // One that cannot be deleted (held open elsewhere) is passed over: the line being written matters more.
    if (!QFile::remove(a.Caminho)) continue;
    total -= a.Tamanho;
    liberados += a.Tamanho;
    ++removidos;
  }
  if (removidos == 0) return QString();
  return QStringLiteral("Limite da pasta Log (%1 MB) atingido: %2 arquivo(s) mais antigo(s) removido(s), %3 MB.")
      .arg(limite / (1024 * 1024))
      .arg(removidos)
      .arg(ToMegabytes(liberados));
}

std::shared_ptr<iLog> TLogTexto::LimpaLog(const QString& aPasta) {
  if (aPasta.isEmpty()) return shared_from_this();
  QDir pasta(aPasta);
  if (!pasta.exists()) return shared_from_this();

  const QDateTime limite(TRelogio::Agora().date().addDays(-FDiasManterLog), QTime(23, 59, 59, 0));
  // Runs before every line: an unsorted walk with one status call per file keeps it cheap.
  QDirIterator arquivos(aPasta, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  while (arquivos.hasNext()) {
    const QFileInfo info = arquivos.nextFileInfo();
    if (info.lastModified() > limite) continue;
    // One old file that cannot be deleted (held open elsewhere) stays until a later clean-up; the line
    // being written matters more.
    QFile::remove(info.absoluteFilePath());
  }
  return shared_from_this();
}

std::shared_ptr<iLog> TLogTexto::GravarLog(const QString& aConteudo) {
  return GravarLogPartes({aConteudo});
}

std::shared_ptr<iLog> TLogTexto::GravarLogPartes(const QStringList& aPartes) {
  return GravarLogPartesMistas(QList<TParteLog>(aPartes.begin(), aPartes.end()));
}

std::shared_ptr<iLog> TLogTexto::GravarLogPartesMistas(const QList<TParteLog>& aPartes) {
  DoGravarEntradas({aPartes});
  return shared_from_this();
}

void TLogTexto::DoGravarEntradas(const QList<QList<TParteLog>>& aEntradas) {
  const QString pasta = ToPastaLog(FDiretorio);
  if (!QFileInfo(pasta).isDir() && !TArquivoPrivado::DoCriarPasta(pasta))
    throw EZelpo(QStringLiteral("Não foi possível criar a pasta de log %1").arg(pasta));

  const QString caminho = pasta + FNomeArquivo;
  qint64 bytesNovos = 0;
  for (const QList<TParteLog>& entrada : aEntradas) {
    for (const TParteLog& parte : entrada)
      bytesNovos += std::visit([](const auto& aParte) { return qint64(aParte.size()); }, parte);
    bytesNovos += 2;
  }
  const QString aviso = FNomeArquivo.isEmpty() ? QString() : DoLimparTudo(caminho, bytesNovos);

  QFile arquivo(caminho);
  if (FNomeArquivo.isEmpty() || !TArquivoPrivado::DoAbrir(arquivo, QIODevice::WriteOnly | QIODevice::Append))
    throw EZelpo(
        QStringLiteral("Não foi possível abrir o arquivo de log %1: %2")
            .arg(caminho, FNomeArquivo.isEmpty() ? QStringLiteral("nome do arquivo vazio") : arquivo.errorString()));

  // The entry is encoded piece by piece into one buffer and written when the buffer fills, so a large
  // entry never exists twice in memory; the encoder keeps a character split between pieces whole.
  constexpr qsizetype kPedaco = 256 * 1024;
  QStringEncoder codificador(QStringConverter::System);
  QByteArray buffer;
  bool ok = true;
  const auto descarregar = [&] {
    if (buffer.size() >= kPedaco) {
      ok = ok && arquivo.write(buffer) == buffer.size();
      buffer.clear();
    }
  };
  const auto gravar = [&](QStringView aTexto) {
    for (qsizetype i = 0; ok && i < aTexto.size(); i += kPedaco) {
      buffer += codificador.encode(aTexto.mid(i, kPedaco));
      descarregar();
    }
  };
  // Bytes go to the file straight from where they are, after what the buffer already holds.
  const auto gravarBytes = [&](const QByteArray& aBytes) {
    if (!ok || aBytes.isEmpty()) return;
    if (!buffer.isEmpty()) ok = arquivo.write(buffer) == buffer.size();
    buffer.clear();
    ok = ok && arquivo.write(aBytes) == aBytes.size();
  };
  if (!aviso.isEmpty()) gravar(aviso + QStringLiteral("\r\n"));
  for (const QList<TParteLog>& entrada : aEntradas) {
    if (FDataHoraLinha) {
      const QDateTime agora = TRelogio::Agora();
      gravar(agora.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - ") +
             agora.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" - "));
    }
    for (const TParteLog& parte : entrada) {
      if (const auto* texto = std::get_if<QString>(&parte))
        gravar(*texto);
      else
        gravarBytes(std::get<QByteArray>(parte));
    }
    gravar(u"\r\n");
  }
  if (ok && !buffer.isEmpty()) ok = arquivo.write(buffer) == buffer.size();
  if (!ok || !arquivo.flush())
    throw EZelpo(
        QStringLiteral("Não foi possível gravar no arquivo de log %1: %2").arg(caminho, arquivo.errorString()));
}

std::shared_ptr<iLog> TLogTexto::GravarLogParams(const TParams* aParametros) {
  if (!aParametros || aParametros->IsEmpty()) return shared_from_this();
  // One entry per parameter and the separator, written with one opening of the file.
  QList<QList<TParteLog>> entradas;
  for (const TParam& p : *aParametros)
    entradas.append({QStringLiteral("PARAM [") + p.Name() + QStringLiteral("] -> ") + ToTextoParametro(p)});
  entradas.append({QString(34, QLatin1Char('-')) + QStringLiteral("\r\n")});
  DoGravarEntradas(entradas);
  return shared_from_this();
}

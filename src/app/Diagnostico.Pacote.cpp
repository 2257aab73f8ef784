#include "Diagnostico.Pacote.h"

#include <zip.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <list>
#include <memory>

#include "Diagnostico.Verificacoes.h"
#include "Log.Texto.h"
#include "Saude.Estado.h"
#include "Util.Base64.h"
#include "Util.Constantes.h"
#include "Util.Criptografia.h"
#include "Util.Excecao.h"
#include "Util.Ini.h"
#include "Util.Json.h"
#include "Util.Plataforma.h"
#include "Util.Relogio.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Shorter secrets are not hunted for in the files: blanking every occurrence of two or three letters would
// garble the logs past use. Config.ini masks them by their key whatever their length.
constexpr qsizetype kTamanhoMinimoSegredo = 4;

QByteArray ToLido(const QString& aCaminho) {
  QFile arquivo(aCaminho);
  if (!arquivo.open(QIODevice::ReadOnly)) return {};
  return arquivo.readAll();
}

// A stored value decrypted, or empty when it cannot be.
QString ToDecifrado(const QString& aSecao, const QString& aChave) {
  try {
    return TUtilCriptografia::doDescriptografar(TUtilIni::doLeString(aSecao, aChave, QString()).trimmed());
  } catch (const std::exception&) {
    return {};
  }
}

struct TFechaZip {
  void operator()(zip_t* a) const { zip_discard(a); }  // only reached when the archive was not closed
};
struct TLiberaFonte {
  void operator()(zip_source_t* a) const { zip_source_free(a); }
};

// The archive built in memory, so that the file on disk is created owner-only and never holds a partial zip.
QByteArray ToZip(const std::vector<std::pair<QString, QByteArray>>& aEntradas) {
  zip_error_t erro;
  zip_error_init(&erro);
  std::unique_ptr<zip_source_t, TLiberaFonte> memoria(zip_source_buffer_create(nullptr, 0, 0, &erro));
  if (!memoria) throw EZelpo(QString::fromUtf8(zip_error_strerror(&erro)));
  zip_source_keep(memoria.get());  // the archive's close would free it; its bytes are read after
  std::unique_ptr<zip_t, TFechaZip> zip(zip_open_from_source(memoria.get(), ZIP_TRUNCATE, &erro));
  if (!zip) {
    zip_source_free(memoria.get());  // the reference kept above
    throw EZelpo(QString::fromUtf8(zip_error_strerror(&erro)));
  }
  zip_error_fini(&erro);
  const auto falha = [&](const QString& aNome) {
    return EZelpo(QStringLiteral("%1: %2").arg(aNome, QString::fromUtf8(zip_strerror(zip.get()))));
  };
  for (const auto& [nome, bytes] : aEntradas) {
    // The entries' bytes live in aEntradas until the archive is closed below.
    zip_source_t* fonte = zip_source_buffer(zip.get(), bytes.constData(), zip_uint64_t(bytes.size()), 0);
    if (!fonte) throw falha(nome);
    const zip_int64_t indice = zip_file_add(zip.get(), nome.toUtf8().constData(), fonte, ZIP_FL_ENC_UTF_8);
    if (indice < 0) {
      zip_source_free(fonte);
      throw falha(nome);
    }
    if (zip_set_file_compression(zip.get(), zip_uint64_t(indice), ZIP_CM_DEFLATE, 0) != 0) throw falha(nome);
  }
  if (zip_close(zip.get()) != 0) throw EZelpo(QString::fromUtf8(zip_strerror(zip.get())));
  zip.release();

  zip_stat_t info;
  zip_stat_init(&info);
  QByteArray saida;
  if (zip_source_stat(memoria.get(), &info) != 0 || zip_source_open(memoria.get()) != 0)
    throw EZelpo(QString::fromUtf8(zip_error_strerror(zip_source_error(memoria.get()))));
  saida.resize(qsizetype(info.size));
  const zip_int64_t lidos = zip_source_read(memoria.get(), saida.data(), info.size);
  zip_source_close(memoria.get());
  if (lidos < 0 || zip_uint64_t(lidos) != info.size)
    throw EZelpo(QString::fromUtf8(zip_error_strerror(zip_source_error(memoria.get()))));
  return saida;
}

}  // namespace

QStringList TPacoteSuporte::ToSegredos() {
  const QString& online = Constantes::SECAO_ZELPO_ONLINE;
  const QString& conexao = Constantes::SECAO_CONEXAO;
  QStringList claros;
  const QString hash = ToDecifrado(online, Constantes::CHAVE_HASH);
  const QString senhaProxy = ToDecifrado(online, Constantes::CHAVE_PROXY_SENHA);
  claros << hash << hash.trimmed() << senhaProxy;
  // The proxy's Basic credentials, "user:password", as they go in Proxy-Authorization.
  const QString usuarioProxy = TUtilIni::doLeString(online, Constantes::CHAVE_PROXY_USUARIO, QString()).trimmed();
  if (!usuarioProxy.isEmpty() && !senhaProxy.isEmpty()) claros << usuarioProxy + QLatin1Char(':') + senhaProxy;
  // The database password is stored encrypted only for the first engine; either form may be the clear one.
  const QString senhaBanco = TUtilIni::doLeString(conexao, QStringLiteral("SENHA"), QString());
  claros << senhaBanco << ToDecifrado(conexao, QStringLiteral("SENHA"));
  // A password written into an address ("https://user:password@host/"), encoded as there and decoded.
  for (const QString& chave : {Constantes::CHAVE_URL_LOCAL, Constantes::CHAVE_URL_PRODUCAO, Constantes::CHAVE_URL_BETA,
                               Constantes::CHAVE_URL_DESENVOLVIMENTO, Constantes::CHAVE_URL_ATUALIZACAO,
                               Constantes::CHAVE_URL_INTERNET, Constantes::CHAVE_PROXY}) {
    const QUrl url(TUtilIni::doLeString(online, chave, QString()).trimmed());
    claros << url.password(QUrl::FullyEncoded) << url.password(QUrl::FullyDecoded);
  }
  try {
    claros << TUtilCriptografia::ToChave();
  } catch (const std::exception&) {
  }
  QStringList segredos;
  for (const QString& s : claros) {
    if (s.size() < kTamanhoMinimoSegredo || segredos.contains(s)) continue;
    segredos << ToFormas(s);
  }
  // The device token as it goes in "X-Token", line breaks and all.
  segredos << TUtilPlataforma::ToToken(hash);
  segredos.removeAll(QString());
  segredos.removeDuplicates();
  // The longest first: a secret that contains another is replaced whole.
  std::sort(segredos.begin(), segredos.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
  return segredos;
}

QStringList TPacoteSuporte::ToFormas(const QString& aSegredo) {
  // Base64, as the token is sent (CR LF every 76 characters) and on one line.
  const QString base64 = QString::fromLatin1(aSegredo.toUtf8().toBase64());
  // Inside a JSON string: the program's writer escapes ", \ and / and the control characters.
  const QString json = ToJsonEscapado(aSegredo);
  QString jsonSemBarra = json;
  jsonSemBarra.replace(QStringLiteral("\\/"), QStringLiteral("/"));
  // Percent-encoded, as an address or a form carries it: upper- or lower-case digits, a blank as %20 or +.
  const QString porcento = QString::fromLatin1(QUrl::toPercentEncoding(aSegredo));
  QString porcentoMinusculo = porcento;
  for (qsizetype i = 0; i + 2 < porcentoMinusculo.size(); ++i)
    if (porcentoMinusculo[i] == QLatin1Char('%')) {
      porcentoMinusculo[i + 1] = porcentoMinusculo[i + 1].toLower();
      porcentoMinusculo[i + 2] = porcentoMinusculo[i + 2].toLower();
    }
  QString formulario = porcento;
  formulario.replace(QStringLiteral("%20"), QStringLiteral("+"));
  QStringList formas = {
      aSegredo, TUtilBase64::ToBase64(aSegredo), base64, json, jsonSemBarra, porcento, porcentoMinusculo, formulario};
  formas.removeDuplicates();
  return formas;
}

QByteArray TPacoteSuporte::ToConfigMascarado(const QByteArray& aTexto) {
  static const QRegularExpression segredo(QStringLiteral("HASH|SENHA|PASSWORD|CHAVE|TOKEN|SECRET"),
                                          QRegularExpression::CaseInsensitiveOption);
  const QByteArray mascara = TUtilPlataforma::Mascara.toLatin1();
  QList<QByteArray> linhas = aTexto.split('\n');
  for (QByteArray& linha : linhas) {
    const qsizetype igual = linha.indexOf('=');
    if (igual <= 0) continue;
    const QByteArray chave = linha.left(igual).trimmed();
    if (chave.startsWith(';') || chave.startsWith('#') || chave.startsWith('[')) continue;
    if (!segredo.match(QString::fromLatin1(chave)).hasMatch()) continue;
    const bool cr = linha.endsWith('\r');
    if (linha.mid(igual + 1).trimmed().isEmpty()) continue;
    linha = linha.left(igual + 1) + mascara + (cr ? "\r" : "");
  }
  return linhas.join('\n');
}

QByteArray TPacoteSuporte::ToMascaradoPorNome(const QByteArray& aBytes) {
  // Byte for byte through Latin-1: the files may be UTF-8 or 8-bit text, and only the masked values change.
  static const QString nomes =
      QStringLiteral("[^\"\\\\\\]\\r\\n]*(?:HASH|SENHA|PASSWORD|CHAVE|TOKEN|SECRET)[^\"\\\\\\]\\r\\n]*");
  // A JSON member: "<name>" : "<value>".
  static const QRegularExpression membro(QStringLiteral("(\"%1\"\\s*:\\s*)\"(?:[^\"\\\\]|\\\\.)*\"").arg(nomes),
                                         QRegularExpression::CaseInsensitiveOption);
  // A parameter of the SQL trace: PARAM [<name>] -> <value>.
  static const QRegularExpression parametro(QStringLiteral("(PARAM \\[%1\\] -> )[^\\r\\n]*").arg(nomes),
                                            QRegularExpression::CaseInsensitiveOption);
  QString texto = QString::fromLatin1(aBytes);
  const QString mascara = TUtilPlataforma::Mascara;
  texto.replace(membro, QStringLiteral("\\1\"") + mascara + QLatin1Char('"'));
  texto.replace(parametro, QStringLiteral("\\1") + mascara);
  return TUtilPlataforma::ToSemSenhaUrl(texto).toLatin1();
}

QByteArray TPacoteSuporte::ToSemSegredos(QByteArray aBytes, const QStringList& aSegredos) {
  const QByteArray mascara = TUtilPlataforma::Mascara.toLatin1();
  for (const QString& s : aSegredos) {
    aBytes.replace(s.toUtf8(), mascara);
    // The logs are 8-bit text in the system's code page: an accented password is one byte a letter there.
    const QByteArray oitoBits = s.toLatin1();
    if (oitoBits != s.toUtf8() && QString::fromLatin1(oitoBits) == s) aBytes.replace(oitoBits, mascara);
  }
  return ToMascaradoPorNome(aBytes);
}

std::vector<std::pair<QString, QByteArray>> TPacoteSuporte::ToEntradas(const TResultadoDiagnostico& aDiagnostico) {
  const QStringList segredos = ToSegredos();
  std::vector<std::pair<QString, QByteArray>> entradas;
  entradas.emplace_back(QStringLiteral("diagnostico.txt"), ToSemSegredos(aDiagnostico.ToTexto().toUtf8(), segredos));
  if (QFileInfo::exists(TEstadoSaude::ToCaminho()))
    entradas.emplace_back(QStringLiteral("status.json"), ToSemSegredos(ToLido(TEstadoSaude::ToCaminho()), segredos));
  if (QFileInfo::exists(TUtilIni::ToCaminhoArquivo()))
    entradas.emplace_back(Constantes::ARQUIVO_CONFIG,
                          ToSemSegredos(ToConfigMascarado(ToLido(TUtilIni::ToCaminhoArquivo())), segredos));

  const QString pastaLog = TLogTexto::ToPastaLog(QString());
  const QDateTime limite = TRelogio::Agora().addDays(-DiasLog);
  QDirIterator arquivos(pastaLog, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  std::vector<std::pair<QString, QByteArray>> logs;
  while (arquivos.hasNext()) {
    const QFileInfo arquivo(arquivos.next());
    // The key file never belongs in a bundle, wherever someone may have put it.
    if (arquivo.fileName().compare(Constantes::ARQUIVO_CHAVE_CRIPTOGRAFIA, Qt::CaseInsensitive) == 0) continue;
    if (arquivo.isSymLink() || arquivo.lastModified() < limite) continue;
    const QString relativo = QDir(pastaLog).relativeFilePath(arquivo.filePath());
    logs.emplace_back(QStringLiteral("Log/") + QDir::fromNativeSeparators(relativo),
                      ToSemSegredos(ToLido(arquivo.filePath()), segredos));
  }
  std::sort(logs.begin(), logs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& log : logs) entradas.push_back(std::move(log));
  return entradas;
}

void TPacoteSuporte::DoGravar(const QString& aArquivo, const TResultadoDiagnostico& aDiagnostico) {
  const QByteArray zip = ToZip(ToEntradas(aDiagnostico));
  const QString caminho = QDir::toNativeSeparators(aArquivo);
  const auto falha = [&](const QString& aMotivo) {
    return EZelpo(QStringLiteral("Não foi possível gravar o pacote de suporte %1: %2").arg(caminho, aMotivo));
  };
  // Only a regular file of this user is replaced: a link planted at the name (pointing at a file to
  // overwrite), a folder or a device, or someone else's file is refused and left as it is.
  const QFileInfo destino(aArquivo);
  if (destino.isSymLink() || (destino.exists() && !destino.isFile()))
    throw falha(QStringLiteral("o destino existe e não é um arquivo comum"));
#ifndef Q_OS_WIN
  struct stat info {};
  if (::lstat(QFile::encodeName(aArquivo).constData(), &info) == 0 &&
      (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()))
    throw falha(QStringLiteral("o destino existe e não é um arquivo comum deste usuário"));
#endif
  // Written whole to a new owner-only file beside it (created exclusively, never through a link), flushed
  // to disk, then renamed over the name: the name never holds a partial zip, and the rename replaces a
  // link planted meanwhile instead of following it.
  QTemporaryFile temporario(QDir(destino.absolutePath()).filePath(QStringLiteral(".pacote-suporte-XXXXXX")));
  if (!temporario.open()) throw falha(temporario.errorString());
  if (!temporario.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
      temporario.write(zip) != zip.size() || !temporario.flush())
    throw falha(temporario.errorString());
#ifndef Q_OS_WIN
  if (::fsync(temporario.handle()) != 0) throw falha(QString::fromLocal8Bit(std::strerror(errno)));
#endif
  const QString nomeTemporario = temporario.fileName();
  temporario.close();
#ifdef Q_OS_WIN
  const bool movido = MoveFileExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(nomeTemporario).utf16()),
                                  reinterpret_cast<const wchar_t*>(caminho.utf16()),
                                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  const QString motivo = QStringLiteral("erro %1").arg(GetLastError());
#else
  const bool movido =
      ::rename(QFile::encodeName(nomeTemporario).constData(), QFile::encodeName(aArquivo).constData()) == 0;
  const QString motivo = QString::fromLocal8Bit(std::strerror(errno));
#endif
  if (!movido) throw falha(motivo);  // the temporary file is removed with its object
  temporario.setAutoRemove(false);
}

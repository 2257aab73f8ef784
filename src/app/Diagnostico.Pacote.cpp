#include "Diagnostico.Pacote.h"

#include <zip.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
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
#include "Util.Plataforma.h"
#include "Util.Relogio.h"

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
  claros << hash << hash.trimmed() << ToDecifrado(online, Constantes::CHAVE_PROXY_SENHA);
  // The database password is stored encrypted only for the first engine; either form may be the clear one.
  const QString senhaBanco = TUtilIni::doLeString(conexao, QStringLiteral("SENHA"), QString());
  claros << senhaBanco << ToDecifrado(conexao, QStringLiteral("SENHA"));
  try {
    claros << TUtilCriptografia::ToChave();
  } catch (const std::exception&) {
  }
  QStringList segredos;
  for (const QString& s : claros) {
    if (s.size() < kTamanhoMinimoSegredo || segredos.contains(s)) continue;
    segredos << s << TUtilBase64::ToBase64(s) << QString::fromLatin1(s.toUtf8().toBase64());
  }
  // The device token as it goes in "X-Token", line breaks and all.
  segredos << TUtilPlataforma::ToToken(hash);
  segredos.removeAll(QString());
  segredos.removeDuplicates();
  // The longest first: a secret that contains another is replaced whole.
  std::sort(segredos.begin(), segredos.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
  return segredos;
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

QByteArray TPacoteSuporte::ToSemSegredos(QByteArray aBytes, const QStringList& aSegredos) {
  const QByteArray mascara = TUtilPlataforma::Mascara.toLatin1();
  for (const QString& s : aSegredos) {
    aBytes.replace(s.toUtf8(), mascara);
    // The logs are 8-bit text in the system's code page: an accented password is one byte a letter there.
    const QByteArray oitoBits = s.toLatin1();
    if (oitoBits != s.toUtf8() && QString::fromLatin1(oitoBits) == s) aBytes.replace(oitoBits, mascara);
  }
  return aBytes;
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
  QFile arquivo(aArquivo);
  const QFileDevice::Permissions dono = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  const auto falha = [&] {
    return EZelpo(
        QStringLiteral("Não foi possível gravar o pacote de suporte %1: %2").arg(caminho, arquivo.errorString()));
  };
  // An existing file is narrowed before it is truncated and written; a new one is created owner-only.
  if (arquivo.exists() && !arquivo.setPermissions(dono)) throw falha();
  if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate, dono) || arquivo.write(zip) != zip.size() ||
      !arquivo.flush())
    throw falha();
  arquivo.close();
}

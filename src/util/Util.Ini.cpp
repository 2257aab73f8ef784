#include "Util.Ini.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "Util.ArquivoPrivado.h"
#include "Util.Caminhos.h"
#include "Util.Constantes.h"
#include "Util.Excecao.h"
#include "Util.Relogio.h"

// The file is handled as raw 8-bit lines so that every line we do not change is written back byte for
// byte; only the lines we parse are decoded (local 8-bit code page) and only the line we write is encoded.

namespace {

constexpr int TAMANHO_MAXIMO_VALOR = 2047;

// Serialises read-modify-write cycles inside this process so two threads saving different keys at the
// same time cannot lose one of the updates.
std::mutex gMutexGravacao;

struct TLinhaIni {
  QByteArray Texto;  // without its line end
  QByteArray Fim;    // "\r\n", "\n" or empty for a last line without one
};

std::vector<TLinhaIni> ToLinhas(const QByteArray& aConteudo) {
  std::vector<TLinhaIni> linhas;
  qsizetype inicio = 0;
  while (inicio < aConteudo.size()) {
    qsizetype fim = aConteudo.indexOf('\n', inicio);
    if (fim < 0) {
      linhas.push_back({aConteudo.mid(inicio), QByteArray()});
      break;
    }
    QByteArray texto = aConteudo.mid(inicio, fim - inicio);
    QByteArray terminador("\n");
    if (texto.endsWith('\r')) {
      texto.chop(1);
      terminador = "\r\n";
    }
    linhas.push_back({texto, terminador});
    inicio = fim + 1;
  }
  return linhas;
}

QString ToTexto(const QByteArray& aLinha, bool aPrimeira) {
  QByteArray bytes = aLinha;
  // A UTF-8 byte order mark some editors add must not become part of the first section's name.
  if (aPrimeira && bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  return QString::fromLocal8Bit(bytes);
}

// The section name when the line opens a section.
std::optional<QString> ToSecao(const QString& aLinha) {
  const QString t = aLinha.trimmed();
  if (!t.startsWith(QLatin1Char('['))) return std::nullopt;
  qsizetype fecha = t.indexOf(QLatin1Char(']'), 1);
  if (fecha < 0) fecha = t.size();
  return t.mid(1, fecha - 1).trimmed();
}

// Key name and raw value text (after "=") when the line holds a key.
std::optional<std::pair<QString, QString>> ToChaveValor(const QString& aLinha) {
  const qsizetype igual = aLinha.indexOf(QLatin1Char('='));
  if (igual < 0) return std::nullopt;
  const QString chave = aLinha.left(igual).trimmed();
  if (chave.isEmpty() || chave.startsWith(QLatin1Char(';'))) return std::nullopt;
  return std::make_pair(chave, aLinha.mid(igual + 1));
}

bool IsMesmoNome(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

struct TLocalizacao {
  int LinhaSecao = -1;       // line of the section header, -1 when missing
  int LinhaChave = -1;       // line of the key inside that section, -1 when missing
  int UltimaLinhaUtil = -1;  // last non-blank line of the section (the header at least)
};

TLocalizacao DoLocalizar(const std::vector<TLinhaIni>& aLinhas, const QString& aSecao, const QString& aChave) {
  TLocalizacao loc;
  bool dentro = false;
  for (int i = 0; i < static_cast<int>(aLinhas.size()); ++i) {
    const QString linha = ToTexto(aLinhas[static_cast<size_t>(i)].Texto, i == 0);
    if (auto secao = ToSecao(linha)) {
      if (dentro) break;  // the first section of that name is the one that counts
      if (IsMesmoNome(*secao, aSecao)) {
        dentro = true;
        loc.LinhaSecao = i;
        loc.UltimaLinhaUtil = i;
      }
      continue;
    }
    if (!dentro) continue;
    if (!linha.trimmed().isEmpty()) loc.UltimaLinhaUtil = i;
    if (loc.LinhaChave < 0) {
      if (auto kv = ToChaveValor(linha); kv && IsMesmoNome(kv->first, aChave)) loc.LinhaChave = i;
    }
  }
  return loc;
}

QString ToValorLido(QString aValor) {
  aValor = aValor.trimmed();
  if (aValor.size() >= 2) {
    const QChar primeiro = aValor.front();
    if ((primeiro == QLatin1Char('"') || primeiro == QLatin1Char('\'')) && aValor.back() == primeiro)
      aValor = aValor.mid(1, aValor.size() - 2);
  }
  if (aValor.size() > TAMANHO_MAXIMO_VALOR) aValor.truncate(TAMANHO_MAXIMO_VALOR);
  return aValor;
}

// What tells one version of the file from another without reading it. Every write of ours replaces the
// file (new inode); an edit in place changes its size or its modification time.
struct TCarimboArquivo {
  qint64 Inode = 0;
  qint64 Tamanho = 0;
  qint64 ModificadoNs = 0;
  qint64 AlteradoNs = 0;
  bool operator==(const TCarimboArquivo&) const = default;
};

constexpr qint64 kAssentamentoNs = 2000000000;  // 2 s

std::optional<TCarimboArquivo> ToCarimbo(const QString& aCaminho) {
#ifdef Q_OS_WIN
  struct _stat64 st {};
  if (_wstat64(reinterpret_cast<const wchar_t*>(aCaminho.utf16()), &st) != 0) return std::nullopt;
  return TCarimboArquivo{0, st.st_size, static_cast<qint64>(st.st_mtime) * 1000000000,
                         static_cast<qint64>(st.st_ctime) * 1000000000};
#else
  struct stat st {};
  if (::stat(QFile::encodeName(aCaminho).constData(), &st) != 0) return std::nullopt;
  return TCarimboArquivo{static_cast<qint64>(st.st_ino), static_cast<qint64>(st.st_size),
                         static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                         static_cast<qint64>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
#endif
}

// The values of one version of a file, by section and key (both case-folded): the first section of a
// name and the first key of a name inside it, as a read of the file would find them.
using TValoresIni = QHash<QString, QHash<QString, QString>>;

TValoresIni ToValores(const QByteArray& aConteudo) {
  TValoresIni valores;
  const auto linhas = ToLinhas(aConteudo);
  QHash<QString, QString>* secao = nullptr;  // the section being read; null in a repeated one
  for (size_t i = 0; i < linhas.size(); ++i) {
    const QString linha = ToTexto(linhas[i].Texto, i == 0);
    if (auto nome = ToSecao(linha)) {
      const QString chave = nome->toCaseFolded();
      secao = valores.contains(chave) ? nullptr : &valores[chave];
      continue;
    }
    if (!secao) continue;
    if (auto kv = ToChaveValor(linha)) {
      const QString chave = kv->first.toCaseFolded();
      if (!secao->contains(chave)) secao->insert(chave, ToValorLido(kv->second));
    }
  }
  return valores;
}

// Settings are read far more often than they change (the SQL trace switch is read before every
// statement), so the parsed file is kept per path and used again while the file is unchanged.
struct TCacheIni {
  std::mutex Mutex;
  QHash<QString, std::pair<TCarimboArquivo, std::shared_ptr<const TValoresIni>>> Arquivos;
};

TCacheIni& CacheIni() {
  static TCacheIni cache;
  return cache;
}

std::shared_ptr<const TValoresIni> ToValoresArquivo(const QString& aCaminho) {
  const auto carimbo = ToCarimbo(aCaminho);
  if (!carimbo) return nullptr;
  TCacheIni& cache = CacheIni();
  {
    std::lock_guard<std::mutex> trava(cache.Mutex);
    const auto it = cache.Arquivos.constFind(aCaminho);
    if (it != cache.Arquivos.constEnd() && it->first == *carimbo) return it->second;
  }
  QFile arquivo(aCaminho);
  if (!arquivo.open(QIODevice::ReadOnly)) return nullptr;
  const QByteArray conteudo = arquivo.readAll();
  arquivo.close();
  auto valores = std::make_shared<const TValoresIni>(ToValores(conteudo));
  // Kept only when the file did not change while it was read, and when its last change is old enough that
  // a second change could not carry the same times (file systems stamp times from a coarse clock, so two
  // edits in place of the same size within one tick look alike). Otherwise the next read parses it again.
  const qint64 agoraNs = TRelogio::Agora().toMSecsSinceEpoch() * 1000000;
  const bool assentado = agoraNs - std::max(carimbo->ModificadoNs, carimbo->AlteradoNs) > kAssentamentoNs;
  if (assentado && ToCarimbo(aCaminho) == carimbo && conteudo.size() == carimbo->Tamanho) {
    std::lock_guard<std::mutex> trava(cache.Mutex);
    cache.Arquivos.insert(aCaminho, {*carimbo, valores});
  }
  return valores;
}

void DoEsquecer(const QString& aCaminho) {
  TCacheIni& cache = CacheIni();
  std::lock_guard<std::mutex> trava(cache.Mutex);
  cache.Arquivos.remove(aCaminho);
}

// The stored value, or nothing when the file, the section or the key is missing.
std::optional<QString> DoLer(const QString& aCaminho, const QString& aSecao, const QString& aChave) {
  const auto valores = ToValoresArquivo(aCaminho);
  if (!valores) return std::nullopt;
  const auto secao = valores->constFind(aSecao.toCaseFolded());
  if (secao == valores->constEnd()) return std::nullopt;
  const auto valor = secao->constFind(aChave.toCaseFolded());
  if (valor == secao->constEnd()) return std::nullopt;
  return *valor;
}

std::optional<qint64> ToInteiro(const QString& aTexto) {
  bool ok = false;
  if (aTexto.size() > 2 && aTexto.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
    const QString digitos = aTexto.mid(2);
    // Only plain hexadecimal digits: no sign, no blanks after the prefix.
    for (QChar c : digitos) {
      const char16_t u = c.unicode();
      const bool hex = (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
      if (!hex) return std::nullopt;
    }
    const qulonglong v = digitos.toULongLong(&ok, 16);
    if (!ok || v > 0xFFFFFFFFull) return std::nullopt;
    return static_cast<qint32>(static_cast<quint32>(v));  // eight digits wrap like a 32-bit register
  }
  for (int i = 0; i < aTexto.size(); ++i) {
    const QChar c = aTexto.at(i);
    const bool sinal = i == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+'));
    if (!sinal && !(c >= QLatin1Char('0') && c <= QLatin1Char('9'))) return std::nullopt;
  }
  const qlonglong v = aTexto.toLongLong(&ok, 10);
  if (!ok || v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return v;
}

QByteArray ToFimDeLinha(const std::vector<TLinhaIni>& aLinhas) {
  for (const auto& l : aLinhas)
    if (!l.Fim.isEmpty()) return l.Fim;
  return QByteArrayLiteral("\r\n");  // a new file follows the Windows convention
}

[[noreturn]] void DoFalharGravacao(const QString& aCaminho) {
  throw EZelpo(QStringLiteral("Unable to write to %1").arg(aCaminho));
}

void DoGravar(const QString& aCaminho, const std::vector<TValorIni>& aValores) {
  std::lock_guard<std::mutex> trava(gMutexGravacao);

  QByteArray conteudo;
  QFile arquivo(aCaminho);
  const QFileInfo info(aCaminho);
  if (info.exists()) {
    // A file marked read-only is refused even where the account could override the mark, as Windows does.
    const auto escrita = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    if (!info.isFile() || !info.isWritable() || !(info.permissions() & escrita)) DoFalharGravacao(aCaminho);
    if (!arquivo.open(QIODevice::ReadOnly)) DoFalharGravacao(aCaminho);
    conteudo = arquivo.readAll();
    arquivo.close();
  }

  auto linhas = ToLinhas(conteudo);
  const QByteArray fim = ToFimDeLinha(linhas);
  qsizetype acrescimo = 0;
  for (const TValorIni& v : aValores) {
    // A line break inside a value would end the line early and turn the rest into keys or sections of
    // their own; values are single-line by nature, so breaks become blanks.
    QString valor = v.Valor;
    valor.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    acrescimo += v.Chave.size() + valor.size() + 2;
    const TLocalizacao loc = DoLocalizar(linhas, v.Secao, v.Chave);
    if (loc.LinhaChave >= 0) {
      // Keep the key as it is written (case, indentation, blanks before "="); replace what follows "=".
      auto& linha = linhas[static_cast<size_t>(loc.LinhaChave)];
      const qsizetype igual = linha.Texto.indexOf('=');
      linha.Texto = linha.Texto.left(igual + 1) + valor.toLocal8Bit();
    } else {
      const QByteArray novaChave = v.Chave.toLocal8Bit() + '=' + valor.toLocal8Bit();
      if (loc.LinhaSecao >= 0) {
        const size_t depois = static_cast<size_t>(loc.UltimaLinhaUtil);
        if (linhas[depois].Fim.isEmpty()) linhas[depois].Fim = fim;
        linhas.insert(linhas.begin() + static_cast<std::ptrdiff_t>(depois + 1), TLinhaIni{novaChave, fim});
      } else {
        if (!linhas.empty() && linhas.back().Fim.isEmpty()) linhas.back().Fim = fim;
        linhas.push_back({'[' + v.Secao.toLocal8Bit() + ']', fim});
        linhas.push_back({novaChave, fim});
      }
    }
  }

  QByteArray novo;
  novo.reserve(conteudo.size() + acrescimo + 64);
  for (const auto& l : linhas) novo += l.Texto + l.Fim;

  // The new content goes to a temporary file in the same folder and replaces the old one in one
  // rename, so a failure at any point leaves the old file as it was. The file holds the device's hash
  // and the database password: a new one is first made empty and owner-only, and the replacement is
  // owner-only before it holds a byte, even over a file someone made readable to others by hand.
  const bool novoArquivo = !info.exists();
  if (novoArquivo) TArquivoPrivado::DoGarantirArquivo(aCaminho);
  QSaveFile saida(aCaminho);
  const auto falhar = [&] {
    saida.cancelWriting();
    if (novoArquivo) QFile::remove(aCaminho);
    DoFalharGravacao(aCaminho);
  };
  if (!saida.open(QIODevice::WriteOnly)) falhar();
#ifndef Q_OS_WIN
  if (::fchmod(saida.handle(), S_IRUSR | S_IWUSR) != 0) falhar();
#endif
  if (saida.write(novo) != novo.size()) falhar();
  if (!saida.commit()) falhar();
  DoEsquecer(aCaminho);
}

}  // namespace

QString TUtilIni::ToCaminhoArquivo(const QString& AFile) {
  return TUtilCaminhos::ArquivoConfig(AFile);
}

QString TUtilIni::doLeString(const QString& ASecao, const QString& ACampo, const QString& APadrao,
                             const QString& AFile) {
  return DoLer(ToCaminhoArquivo(AFile), ASecao, ACampo).value_or(APadrao);
}

int TUtilIni::doLeInteger(const QString& ASecao, const QString& ACampo, int APadrao, const QString& AFile) {
  const QString texto = doLeString(ASecao, ACampo, QString(), AFile);
  if (texto.isEmpty()) return APadrao;
  const auto valor = ToInteiro(texto);
  return valor ? static_cast<int>(*valor) : APadrao;
}

bool TUtilIni::doLeBoolean(const QString& ASecao, const QString& ACampo, bool APadrao, const QString& AFile) {
  return doLeInteger(ASecao, ACampo, APadrao ? 1 : 0, AFile) != 0;
}

void TUtilIni::doGravaString(const QString& ASecao, const QString& ACampo, const QString& AValor,
                             const QString& AFile) {
  DoGravar(ToCaminhoArquivo(AFile), {{ASecao, ACampo, AValor}});
}

void TUtilIni::doGravaValores(const std::vector<TValorIni>& AValores, const QString& AFile) {
  if (!AValores.empty()) DoGravar(ToCaminhoArquivo(AFile), AValores);
}

void TUtilIni::doGravaInteger(const QString& ASecao, const QString& ACampo, int AValor, const QString& AFile) {
  doGravaString(ASecao, ACampo, QString::number(AValor), AFile);
}

void TUtilIni::doGravaBoolean(const QString& ASecao, const QString& ACampo, bool AValor, const QString& AFile) {
  doGravaInteger(ASecao, ACampo, AValor ? 1 : 0, AFile);
}

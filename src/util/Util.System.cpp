/*
 * Cleans and converts text, formats version numbers and resolves the platform's address, keeping
 * no state between calls apart from constant lookup tables. A version goes through one chain: its
 * source, compiled in or read from a file, is split, range-checked and shortened, and a failure on
 * the way gives an empty string. An address is also found in steps: the stored environment letter
 * picks a settings key, and that key gives the stored address or its default. Settings are asked
 * of TUtilIni on each call, and bad input is answered with an empty or false result instead of an
 * exception.
 */
#include "Util.System.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <cmath>

#include "Util.Constantes.h"
#include "Util.Excecao.h"
#include "Util.FrontEnd.h"
#include "Util.Hex.h"
#include "Util.Ini.h"

// Text helpers, the version text and the platform's base address. The connectivity checks live in
// Util.System.Rede.cpp.

namespace {

// Replaces every non-overlapping occurrence, left to right, without rescanning what was put in.
void DoTrocar(QString& aTexto, const QString& aDe, const QString& aPara) {
  aTexto.replace(aDe, aPara, Qt::CaseSensitive);
}

// Trims by code unit, so control characters go as well as spaces, while a no-break space (U+00A0)
// stays; QString::trimmed() differs on both. Text made only of such characters ends with inicio ==
// fim and gives an empty string.
QString ToSemControlesNasPontas(const QString& aTexto) {
  qsizetype inicio = 0;
  qsizetype fim = aTexto.size();
  while (inicio < fim && aTexto.at(inicio).unicode() <= 32) ++inicio;
  while (fim > inicio && aTexto.at(fim - 1).unicode() <= 32) --fim;
  return aTexto.mid(inicio, fim - inicio);
}

// aOk is only ever lowered: once one part fails it stays false, so the caller can convert all four
// parts and test it once. It must start as true.
int ToParteVersao(const QString& aTexto, bool& aOk) {
  bool ok = false;
  const int valor = aTexto.trimmed().toInt(&ok);
  aOk = aOk && ok && valor >= 0 && valor <= 65535;
  return valor;
}

QString ToVersaoDeTexto(const QString& aTexto) {
  const QStringList partes = aTexto.trimmed().split(QLatin1Char('.'));
  if (partes.size() != 4) return QString();
  bool ok = true;
  const int major = ToParteVersao(partes[0], ok);
  const int minor = ToParteVersao(partes[1], ok);
  const int release = ToParteVersao(partes[2], ok);
  const int build = ToParteVersao(partes[3], ok);
  return ok ? TUtilSystem::ToVersaoTexto(major, minor, release, build) : QString();
}

// Canonical paths resolve links and relative parts, so another route to the same file still
// matches. A missing file has an empty canonical path; the isEmpty test keeps two unresolved paths
// from counting as equal.
bool IsProprioExecutavel(const QString& aCaminho) {
  if (!QCoreApplication::instance()) return false;
  const QString proprio = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
  return !proprio.isEmpty() && QFileInfo(aCaminho).canonicalFilePath() == proprio;
}

}  // namespace

QString TUtilSystem::ToNomeComputador() {
  // The NetBIOS name is the host name's first label, upper case, at most 15 characters.
  const QString host = QSysInfo::machineHostName().section(QLatin1Char('.'), 0, 0);
  return host.toUpper().left(15);
}

QString TUtilSystem::ToVersaoTexto(int aMajor, int aMinor, int aRelease, int aBuild) {
  // "100" + number, from the fourth character on, at most two: 7 -> "7", 45 -> "45", 2024 -> "20".
  auto parte = [](int n) { return (QStringLiteral("100") + QString::number(n)).mid(3, 2); };
  return parte(aMajor) + QLatin1Char('.') + parte(aMinor) + QLatin1Char('.') + parte(aRelease) + QLatin1Char('.') +
         parte(aBuild);
}

QString TUtilSystem::ToVersaoCompilada() {
  return QStringLiteral(ZELPO_VERSAO);
}

QString TUtilSystem::ToVersaoExecutavel(const QString& AExecutavel) {
  // The compiled-in text takes the same route as a sidecar's, so both results are shortened alike;
  // ToVersaoCompilada itself returns it uncut.
  if (AExecutavel.isEmpty() || IsProprioExecutavel(AExecutavel)) return ToVersaoDeTexto(ToVersaoCompilada());
  QFile lateral(AExecutavel + QStringLiteral(".versao"));
  if (!lateral.open(QIODevice::ReadOnly)) return QString();
  // Only the first line counts, and at most 64 bytes of it are read, however large the file is.
  return ToVersaoDeTexto(QString::fromLatin1(lateral.readLine(64)));
}

QString TUtilSystem::ToClearString(const QString& ATexto) {
  if (ATexto.isEmpty()) return ATexto;
  QString texto = ATexto;
  // The backslash is removed here, before the replacements below, so the backslashes they insert
  // survive. Punctuation and spaces go too: "12.345.678/0001-90" becomes "12345678000190".
  static const QString removidos = QStringLiteral("-.,:;* /\\_+\u00B4`");
  for (QChar c : removidos) texto.remove(c, Qt::CaseSensitive);
  DoTrocar(texto, QStringLiteral("\r"), QStringLiteral("\\\\n"));
  DoTrocar(texto, QStringLiteral("\\n"), QStringLiteral("\\\\n"));
  return texto;
}

QString TUtilSystem::ToClearStringJson(const QString& ATexto) {
  if (ATexto.isEmpty()) return ATexto;
  QString texto = ATexto;
  DoTrocar(texto, QStringLiteral("\u00B4"), QString());
  DoTrocar(texto, QStringLiteral("`"), QString());
  // Backslashes are doubled before quotes are escaped. In the other order the backslash added in
  // front of a quote would itself be doubled, and the quote would end the JSON string.
  DoTrocar(texto, QStringLiteral("\\"), QStringLiteral("\\\\"));
  DoTrocar(texto, QStringLiteral("\""), QStringLiteral("\\\""));
  DoTrocar(texto, QStringLiteral("\r"), QStringLiteral("\\\\n"));
  DoTrocar(texto, QStringLiteral("\\n"), QStringLiteral("\\\\n"));
  DoTrocar(texto, QStringLiteral("\\b"), QStringLiteral("\\\\b"));
  DoTrocar(texto, QStringLiteral("\\t"), QStringLiteral("\\\\t"));
  DoTrocar(texto, QStringLiteral("\\r"), QStringLiteral("\\\\r"));
  DoTrocar(texto, QStringLiteral("\\f"), QStringLiteral("\\\\f"));
  return ToSemControlesNasPontas(texto);
}

bool TUtilSystem::IsPossuiCaracteresValidos(const QString& aValue) {
  const QString texto = ToSemControlesNasPontas(aValue);
  if (texto.isEmpty()) return false;
  const char16_t c = texto.front().unicode();
  if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) return true;
  static const QString validos = QStringLiteral(
      "\u00E1\u00E9\u00ED\u00F3\u00FA\u00C1\u00C9\u00CD\u00D3\u00DA"  // áéíóúÁÉÍÓÚ
      "\u00E0\u00E8\u00EC\u00F2\u00F9\u00C0\u00C8\u00CC\u00D2\u00D9"  // àèìòùÀÈÌÒÙ
      "\u00E4\u00EB\u00EF\u00F6\u00FC\u00C4\u00CB\u00CF\u00D6\u00DC"  // äëïöüÄËÏÖÜ
      "\u00E3\u00F5\u00C3\u00D5"                                      // ãõÃÕ
      "\u00E2\u00EA\u00EE\u00F4\u00FB\u00C2\u00CA\u00CE\u00D4\u00DB"  // âêîôûÂÊÎÔÛ
      "\u00E7\u00C7\u00F1\u00D1"                                      // çÇñÑ
      "-_@.,|");
  return validos.contains(QChar(c));
}

void TUtilSystem::DoLimparPasta(const QString& aCaminho) {
  // An empty path makes QDir mean the current directory, so without this return the working
  // directory's files would be deleted.
  if (aCaminho.isEmpty()) return;
  QDir pasta(aCaminho);
  if (!pasta.exists()) return;
  // Only files directly in the folder are listed, hidden ones included; subfolders and their
  // contents stay.
  const auto arquivos = pasta.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QFileInfo& info : arquivos) QFile::remove(info.absoluteFilePath());  // a locked file just stays
}

// Swaps the first and third pairs of a six-digit color: "FF8000" becomes "0080FF". Applying it
// twice gives the original back. A leading "#" would shift the pairs.
QString TUtilSystem::ToHexToTStr(const QString& AColor) {
  return AColor.mid(4, 2) + AColor.mid(2, 2) + AColor.mid(0, 2);
}

QString TUtilSystem::ToUrlInternet() {
  return TUtilIni::doLeString(Constantes::SECAO_ZELPO_ONLINE, Constantes::CHAVE_URL_INTERNET,
                              Constantes::PADRAO_URL_INTERNET);
}

QString TUtilSystem::ToAmbiente() {
  return TUtilIni::doLeString(Constantes::SECAO_ZELPO_ONLINE, Constantes::CHAVE_AMBIENTE, Constantes::PADRAO_AMBIENTE)
      .toUpper();
}

QString TUtilSystem::ToNomeConfigUrl() {
  return ToNomeConfigUrl(ToAmbiente());
}

QString TUtilSystem::ToNomeConfigUrl(const QString& aAmbiente) {
  const QString ambiente = aAmbiente.toUpper();
  if (ambiente == QLatin1String("L")) return Constantes::CHAVE_URL_LOCAL;
  if (ambiente == QLatin1String("P")) return Constantes::CHAVE_URL_PRODUCAO;
  if (ambiente == QLatin1String("B")) return Constantes::CHAVE_URL_BETA;
  if (ambiente == QLatin1String("D")) return Constantes::CHAVE_URL_DESENVOLVIMENTO;
  // Doubles as the mark for an unknown environment, which ToAmbienteUrlBase tests for. A new
  // environment letter needs its own line above.
  return Constantes::CHAVE_AMBIENTE;
}

QString TUtilSystem::ToPadraoUrl(const QString& aChave) {
  if (aChave == Constantes::CHAVE_URL_LOCAL) return Constantes::PADRAO_URL_LOCAL;
#ifdef ZELPO_URL_PRODUCAO
  if (aChave == Constantes::CHAVE_URL_PRODUCAO) return QStringLiteral(ZELPO_URL_PRODUCAO);
#endif
  return QString();
}

QString TUtilSystem::ToAmbienteUrlBase() {
  return ToAmbienteUrlBase(ToAmbiente());
}

QString TUtilSystem::ToAmbienteUrlBase(const QString& aAmbiente) {
  const QString chave = ToNomeConfigUrl(aAmbiente);
  // Without this test the lookup below would read the AMBIENTE key and return the environment
  // letter as if it were an address.
  if (chave == Constantes::CHAVE_AMBIENTE) return QString();
  return TUtilIni::doLeString(Constantes::SECAO_ZELPO_ONLINE, chave, ToPadraoUrl(chave));
}

QString TUtilSystem::ToRemoveAcento(const QString& aText) {
  // The two tables pair up by position, 16 lower-case letters and then 16 upper-case ones, so an
  // addition must go at the same place in both. Letters outside the table, such as "è", pass
  // unchanged, and the length never changes.
  static const QString comAcento = QStringLiteral(
      "\u00E0\u00E2\u00EA\u00F4\u00FB\u00E3\u00F5\u00E1\u00E9\u00ED\u00F3\u00FA\u00E7\u00FC\u00F1\u00FD"
      "\u00C0\u00C2\u00CA\u00D4\u00DB\u00C3\u00D5\u00C1\u00C9\u00CD\u00D3\u00DA\u00C7\u00DC\u00D1\u00DD");
  static const QString semAcento = QStringLiteral("aaeouaoaeioucunyAAEOUAOAEIOUCUNY");
  QString texto = aText;
  for (QChar& c : texto) {
    const qsizetype i = comAcento.indexOf(c);
    if (i >= 0) c = semAcento.at(i);
  }
  return texto;
}

QString TUtilSystem::ToRemoveAcentoAnsi(const QString& pText) {
  // Our own best fit to 7-bit ASCII: letters lose their marks, a few typographic signs take their plain
  // form, anything else becomes "?".
  static const QString sinais = QStringLiteral(
      "\u2018\u2019\u201A\u2032\u201C\u201D\u201E\u2033\u2013\u2014\u00A0"
      "\u00AB\u00BB\u00D8\u00F8\u0110\u0111\u0141\u0142\u00C6\u00E6");
  // Pairs with sinais by position, one character for one, 21 in each; that is why "Æ" gives a
  // single "A".
  static const QString simples = QStringLiteral("''''\"\"\"\"-- <>OoDdLlAa");
  QString saida;
  saida.reserve(pText.size());
  // Decomposition splits "ç" into "c" and a combining cedilla; the loop keeps the letter and drops
  // the mark. Letters like "Ø" and "ł" have no such decomposition, hence their place in the table.
  const QString decomposto = pText.normalized(QString::NormalizationForm_D);
  for (QChar c : decomposto) {
    if (c.unicode() < 128) {
      saida += c;
    } else if (c.category() == QChar::Mark_NonSpacing) {
      continue;
    } else if (const qsizetype i = sinais.indexOf(c); i >= 0) {
      saida += simples.at(i);
    } else if (c.isLowSurrogate()) {
      continue;  // the high half already gave its "?"
    } else {
      saida += QLatin1Char('?');
    }
  }
  return saida;
}

double TUtilSystem::ToTruncar(double Valor, int Decimais) {
  // The number as the stores' regional settings write it, cut after the comma without rounding.
  QString texto = QString::asprintf("%.15g", Valor);
  // Text with an exponent cannot be cut by position: 1.25e-05 with two decimals would keep "1.25"
  // and lose the exponent. Such values, infinities and NaN are truncated by arithmetic instead.
  if (texto.contains(QLatin1Char('e')) || !std::isfinite(Valor)) {
    const double fator = std::pow(10.0, Decimais);
    return std::trunc(Valor * fator) / fator;
  }
  texto.replace(QLatin1Char('.'), QLatin1Char(','));
  const qsizetype virgula = texto.indexOf(QLatin1Char(','));
  // Cutting the 15-digit text avoids binary error: 0.29 * 100 is slightly below 29 and would
  // truncate to 0.28, while the text "0,29" keeps both digits. The cut goes toward zero, so -1.999
  // with two decimals gives -1.99.
  if (virgula >= 0) texto = texto.left(virgula + 1 + qMax(0, Decimais));
  if (texto.endsWith(QLatin1Char(','))) texto.chop(1);
  texto.replace(QLatin1Char(','), QLatin1Char('.'));
  return texto.toDouble();
}

bool TUtilSystem::IsValueIn(int AValue, const std::vector<int>& AValues) {
  for (int v : AValues)
    if (v == AValue) return true;
  return false;
}

// Text made only of zeros gives an empty string, not "0"; "00120" gives "120".
QString TUtilSystem::ToRetirarZeros(const QString& ATexto) {
  qsizetype i = 0;
  while (i < ATexto.size() && ATexto.at(i) == QLatin1Char('0')) ++i;
  return ATexto.mid(i);
}

int TUtilSystem::ToCountCaracter(const QString& ATexto, QChar ACaracter) {
  return static_cast<int>(ATexto.count(ACaracter, Qt::CaseSensitive));
}

QString TUtilSystem::ToDiretorio() {
  return TFrontEnd::Atual()->EscolherDiretorio(
      QStringLiteral("Selecione o diret\u00F3rio onde ser\u00E3o gravados os XMLs:"));
}

int TUtilSystem::ToHexToTColor(const QString& AColor) {
  const int vermelho = ToByteHex(AColor.mid(0, 2));
  const int verde = ToByteHex(AColor.mid(2, 2));
  const int azul = ToByteHex(AColor.mid(4, 2));
  // Red takes the lowest byte and blue the highest: "FF8000" is 255 + 128 * 256 + 0 = 33023.
  return vermelho + verde * 256 + azul * 65536;
}

// Keeps only ASCII digits, so separators and signs vanish: "-1.234,50" gives "123450".
QString TUtilSystem::ToNumeros(const QString& AValor) {
  QString saida;
  for (QChar c : AValor)
    if (c.unicode() >= u'0' && c.unicode() <= u'9') saida += c;
  return saida;
}

QString TUtilSystem::ToLetras(const QString& AValor) {
  QString saida;
  for (QChar c : AValor) {
    const char16_t u = c.unicode();
    if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z')) saida += c;
  }
  return saida;
}

// Compares whole items, ignoring case, not parts of them. The search text is first reduced to its
// ASCII letters, so "mg 1" finds the item "MG"; with no letters at all it matches only an empty
// item.
bool TUtilSystem::IsSubstringExiste(const QStringList& aArrayMatriz, const QString& aTextoBusca) {
  const QString busca = ToLetras(ToSemControlesNasPontas(aTextoBusca).toUpper());
  for (const QString& item : aArrayMatriz)
    if (item.toUpper() == busca) return true;
  return false;
}

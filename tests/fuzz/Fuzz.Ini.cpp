// The settings reader over a hand-edited Config.ini of arbitrary bytes: every key of every section is
// read as text, integer and Boolean; then one key is written, and it must read back as written while
// every other key keeps the value it had.
#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <utility>

#include "Fuzz.Comum.h"
#include "Util.Excecao.h"
#include "Util.Ini.h"

namespace {

using TChave = std::pair<QString, QString>;  // section, key

// Section and key names as a person reads the file; the reader may disagree about some of them, which
// is fine: both sides of the comparison ask the reader about the same names.
QList<TChave> ToChaves(const QByteArray& aConteudo) {
  QList<TChave> chaves;
  QString secao;
  for (const QByteArray& bruta : aConteudo.split('\n')) {
    const QString linha = QString::fromLocal8Bit(bruta).trimmed();
    if (linha.startsWith(QLatin1Char('['))) {
      secao = linha.mid(1).section(QLatin1Char(']'), 0, 0).trimmed();
      continue;
    }
    const qsizetype igual = linha.indexOf(QLatin1Char('='));
    if (igual > 0 && chaves.size() < 32) chaves.append({secao, linha.left(igual).trimmed()});
  }
  return chaves;
}

// Each read parses the file again (it was just written), so the numeric readers run only on the first
// pass, where they add the number parsing to the same text.
QList<QString> ToValores(const QList<TChave>& aChaves, bool aComoNumeros) {
  QList<QString> valores;
  for (const auto& [secao, chave] : aChaves) {
    valores << TUtilIni::doLeString(secao, chave, QStringLiteral("<ausente>"));
    if (aComoNumeros) {
      TUtilIni::doLeInteger(secao, chave, -1);
      TUtilIni::doLeBoolean(secao, chave, false);
    }
  }
  return valores;
}

// A name the program itself could use: letters, digits and the underscore.
bool IsNomeSimples(const QString& aNome) {
  static const QRegularExpression simples(QStringLiteral("^[A-Za-z0-9_]+$"));
  return simples.match(aNome).hasMatch();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aDados, size_t aTamanho) {
  const TFuzz::TNaPasta naPasta;
  const QString caminho = TFuzz::Pasta() + QStringLiteral("/Config.ini");
  QFile::remove(caminho);
  const QByteArray conteudo = TFuzz::ToBytes(aDados, aTamanho);
  {
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(conteudo) != conteudo.size())
      TFuzz::DoFalhar(QStringLiteral("não foi possível gravar ") + caminho);
  }

  const QList<TChave> chaves = ToChaves(conteudo);
  const QList<QString> antes = ToValores(chaves, true);

  TChave escrita{QStringLiteral("ZELPO_ONLINE"), QStringLiteral("HASH")};
  for (const TChave& c : chaves) {
    if (IsNomeSimples(c.first) && IsNomeSimples(c.second)) {
      escrita = c;
      break;
    }
  }
  const QString novo = QStringLiteral("valor gravado pelo fuzz");
  try {
    TUtilIni::doGravaString(escrita.first, escrita.second, novo);
  } catch (const EZelpo& e) {
    TFuzz::DoFalhar(QStringLiteral("gravação recusada: ") + e.Mensagem());
  }
  const QString lido = TUtilIni::doLeString(escrita.first, escrita.second, QString());
  if (lido != novo)
    TFuzz::DoFalhar(QStringLiteral("[%1] %2 gravado e lido como '%3'").arg(escrita.first, escrita.second, lido));

  const QList<QString> depois = ToValores(chaves, false);
  for (qsizetype i = 0; i < chaves.size(); ++i) {
    const TChave& c = chaves[i];
    const bool mesma = c.first.compare(escrita.first, Qt::CaseInsensitive) == 0 &&
                       c.second.compare(escrita.second, Qt::CaseInsensitive) == 0;
    if (!mesma && antes[i] != depois[i])
      TFuzz::DoFalhar(QStringLiteral("gravar [%1] %2 mudou [%3] %4: '%5' -> '%6'")
                          .arg(escrita.first, escrita.second, c.first, c.second, antes[i], depois[i]));
  }
  return 0;
}

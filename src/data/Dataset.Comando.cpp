/*
 * Turns a statement with ":name" markers into positional text in one left-to-right pass, done by
 * the constructor. Each pass of the loop either copies a whole quoted or commented stretch,
 * replaces a marker or copies one character. The lists filled on the way let the caller pair
 * values with markers, and the recorded offsets let ToTextoComNulos edit the finished text without
 * scanning again. DoObter keeps scanned statements for reuse.
 */
#include "Dataset.Comando.h"

#include <QHash>

namespace {

bool IsInicioNome(QChar c) {
  return c.isLetter() || c == QLatin1Char('_');
}

bool IsParteNome(QChar c) {
  return c.isLetterOrNumber() || c == QLatin1Char('_');
}

}  // namespace

TComandoSql::TComandoSql(const QString& aSql) : FOriginal(aSql) {
  const qsizetype n = aSql.size();
  FPosicional.reserve(n);
  qsizetype i = 0;
  while (i < n) {
    const QChar c = aSql.at(i);
    // String literal, quoted identifier (double quotes, MySQL back quotes, SQL Server brackets):
    // copied unchanged up to the closing quote; a doubled quote stays inside.
    if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
      const QChar fecha = c == QLatin1Char('[') ? QLatin1Char(']') : c;
      qsizetype j = i + 1;
      while (j < n) {
        if (aSql.at(j) == fecha) {
          if (fecha != QLatin1Char(']') && j + 1 < n && aSql.at(j + 1) == fecha) {
            j += 2;
            continue;
          }
          break;
        }
        ++j;
      }
      // An unterminated quote takes the rest of the text, so nothing after it counts as a marker.
      const qsizetype fim = j < n ? j + 1 : n;
      FPosicional += aSql.mid(i, fim - i);
      i = fim;
      continue;
    }
    // Line comment.
    if (c == QLatin1Char('-') && i + 1 < n && aSql.at(i + 1) == QLatin1Char('-')) {
      qsizetype j = aSql.indexOf(QLatin1Char('\n'), i);
      if (j < 0) j = n;
      FPosicional += aSql.mid(i, j - i);
      i = j;
      continue;
    }
    // Block comment.
    if (c == QLatin1Char('/') && i + 1 < n && aSql.at(i + 1) == QLatin1Char('*')) {
      qsizetype j = aSql.indexOf(QLatin1String("*/"), i + 2);
      j = j < 0 ? n : j + 2;
      FPosicional += aSql.mid(i, j - i);
      i = j;
      continue;
    }
    if (c == QLatin1Char(':')) {
      // "::type" casts and ":=" assignments are copied unchanged.
      if (i + 1 < n && (aSql.at(i + 1) == QLatin1Char(':') || aSql.at(i + 1) == QLatin1Char('='))) {
        FPosicional += aSql.mid(i, 2);
        i += 2;
        continue;
      }
      // A colon right after a name character starts no marker: "a:b" is copied as it stands.
      const bool depoisDeNome = i > 0 && IsParteNome(aSql.at(i - 1));
      if (!depoisDeNome && i + 1 < n && IsInicioNome(aSql.at(i + 1))) {
        qsizetype j = i + 2;
        while (j < n && IsParteNome(aSql.at(j))) ++j;
        const QString nome = aSql.mid(i + 1, j - i - 1);
        const QString dobrado = nome.toCaseFolded();
        FOcorrencias << nome;
        FOcorrenciasDobradas << dobrado;
        // ":Id" and ":ID" are two occurrences but one name, kept in its first spelling.
        if (!FNomesDobrados.contains(dobrado)) {
          FNomesDobrados.insert(dobrado);
          FNomes << nome;
        }
        // Must come before the append, so that it is the index of the "?" itself: "a = :x" records
        // 4.
        FPosicoes.push_back(FPosicional.size());
        FPosicional += QLatin1Char('?');
        i = j;
        continue;
      }
    }
    FPosicional += c;
    ++i;
  }
}

std::shared_ptr<const TComandoSql> TComandoSql::DoObter(const QString& aSql) {
  // Small and per thread: no locking, and a program with many distinct statements only starts over.
  constexpr qsizetype kMaximo = 128;
  thread_local QHash<QString, std::shared_ptr<const TComandoSql>> cache;
  if (const auto it = cache.constFind(aSql); it != cache.constEnd()) return *it;
  // Callers still holding a scanned statement keep it alive through their shared pointer.
  if (cache.size() >= kMaximo) cache.clear();
  auto comando = std::make_shared<const TComandoSql>(aSql);
  cache.insert(aSql, comando);
  return comando;
}

QString TComandoSql::ToTextoComNulos(const std::vector<bool>& aNulo) const {
  QString texto = FPosicional;
  // Goes from the last marker to the first because "NULL" is three characters longer than "?" and
  // would shift the offsets after it. In "(?, ?)" the offsets are 1 and 4; replacing 4 first
  // leaves 1 correct. Occurrences beyond the end of aNulo keep their "?".
  for (size_t i = FPosicoes.size(); i-- > 0;)
    if (i < aNulo.size() && aNulo[i]) texto.replace(FPosicoes[i], 1, QStringLiteral("NULL"));
  return texto;
}

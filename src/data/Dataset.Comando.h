#pragma once
// A statement's ":name" parameter markers. The text is scanned once: markers inside string literals,
// quoted identifiers and comments are not markers, nor is a "::" cast; each marker becomes a
// positional "?" so values are always bound by the driver, never spliced into the text.
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TComandoSql {
 public:
  explicit TComandoSql(const QString& aSql);
  // The scanned form of aSql, shared with earlier calls on this thread for the same text: an import
  // runs the same INSERT or UPDATE for every row of a register.
  static std::shared_ptr<const TComandoSql> DoObter(const QString& aSql);

  const QString& Original() const { return FOriginal; }
  const QString& TextoPosicional() const { return FPosicional; }
  // Marker names in order of appearance (a name used twice appears twice).
  const QStringList& Ocorrencias() const { return FOcorrencias; }
  // Distinct marker names, in order of first appearance.
  const QStringList& Nomes() const { return FNomes; }
  // Whether a marker carries this name, given case-folded.
  bool IsPossuiNomeDobrado(const QString& aNomeDobrado) const { return FNomesDobrados.contains(aNomeDobrado); }
  // The case-folded form of each occurrence, in the order of Ocorrencias().
  const QStringList& OcorrenciasDobradas() const { return FOcorrenciasDobradas; }

  // The positional text with the keyword NULL in place of the markers whose occurrence is flagged
  // (for drivers that cannot bind a null to a column declared NOT NULL and would write '' instead).
  QString ToTextoComNulos(const std::vector<bool>& aNulo) const;

 private:
  QString FOriginal;
  QString FPosicional;
  QStringList FOcorrencias;
  QStringList FNomes;
  QStringList FOcorrenciasDobradas;
  QSet<QString> FNomesDobrados;      // FNomes, case-folded
  std::vector<qsizetype> FPosicoes;  // where each "?" stands in FPosicional
};

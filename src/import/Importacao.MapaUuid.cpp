#include "Importacao.MapaUuid.h"

#include <algorithm>
#include <limits>

#include "Dataset.Factory.h"
#include "Dataset.RecordSet.h"
#include "Util.Params.h"

namespace {

const QString kUuid = QStringLiteral("uuid");

bool IsNulo(const QVariant& aValor) {
  return !aValor.isValid() || aValor.isNull();
}

// A key the map can stand for: a whole number of the int range, as the database gave it (a text or a
// fraction would make the database's MIN and equality differ from the map's).
std::optional<int> ToChaveInteira(const QVariant& aValor) {
  switch (aValor.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
      break;
    default:
      return std::nullopt;
  }
  if (IsNulo(aValor)) return std::nullopt;
  if (aValor.typeId() == QMetaType::ULongLong || aValor.typeId() == QMetaType::ULong) {
    const qulonglong n = aValor.toULongLong();
    if (n > static_cast<qulonglong>(std::numeric_limits<int>::max())) return std::nullopt;
    return static_cast<int>(n);
  }
  const qlonglong n = aValor.toLongLong();
  if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(n);
}

bool IsIgnoravel(QChar aCaractere) {
  switch (aCaractere.category()) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Control:
    case QChar::Other_Format:
      return true;
    default:
      return false;
  }
}

}  // namespace

TMapaUuid::TMapaUuid(std::shared_ptr<iConexao> aConexao, const QString& aTabela, const QString& aChave)
    : FConexao(std::move(aConexao)), FTabela(aTabela), FChave(aChave) {}

QString TMapaUuid::ToForma(const QString& aUuid) {
  // Printable ASCII, which every uuid the platform issues is: letters in lower case, trailing blanks dropped.
  qsizetype fim = aUuid.size();
  while (fim > 0 && aUuid.at(fim - 1) == QLatin1Char(' ')) --fim;
  const bool ascii = std::all_of(aUuid.cbegin(), aUuid.cbegin() + fim,
                                 [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
  if (ascii) {
    // Most uuids are already their own form: the text is then shared, not copied.
    QString forma = aUuid.left(fim);
    if (std::none_of(forma.cbegin(), forma.cend(), [](QChar c) { return c.unicode() >= 'A' && c.unicode() <= 'Z'; }))
      return forma;
    for (QChar& c : forma)
      if (c.unicode() >= 'A' && c.unicode() <= 'Z') c = QChar(c.unicode() + ('a' - 'A'));
    return forma;
  }
  // Anything else: compatibility forms decomposed, accents and control characters dropped, case folded.
  const QString decomposta = aUuid.normalized(QString::NormalizationForm_KD);
  QString forma;
  forma.reserve(decomposta.size());
  for (QChar c : decomposta)
    if (!IsIgnoravel(c)) forma += c;
  forma = forma.toCaseFolded();
  while (!forma.isEmpty() && forma.back().isSpace()) forma.chop(1);
  return forma;
}

void TMapaUuid::DoLer() {
  FUuidPorChave.clear();
  FChavesPorForma.clear();
  TRecordSet linhas;
  TFactoryDataset::New(FConexao)->OpenSQL(QStringLiteral("SELECT %1, uuid FROM %2").arg(FChave, FTabela), nullptr,
                                          &linhas);
  FUuidPorChave.reserve(linhas.RecordCount());
  for (linhas.First(); !linhas.Eof(); linhas.Next()) {
    const std::optional<int> chave = ToChaveInteira(linhas.ToValor(0));
    const QVariant uuid = linhas.ToValor(1);
    const bool uuidTexto = IsNulo(uuid) || uuid.typeId() == QMetaType::QString;
    if (!chave || !uuidTexto || FUuidPorChave.contains(*chave)) {
      FUuidPorChave.clear();
      FChavesPorForma.clear();
      FEstado = TEstado::SemMapa;
      return;
    }
    DoAdicionar(*chave, IsNulo(uuid) ? std::nullopt : std::optional<QString>(uuid.toString()));
  }
  FEstado = TEstado::Lido;
}

void TMapaUuid::DoGarantirLido() {
  if (FEstado == TEstado::NaoLido) DoLer();
}

void TMapaUuid::DoEsquecer() {
  if (FEstado != TEstado::Lido) return;
  FUuidPorChave.clear();
  FChavesPorForma.clear();
  FEstado = TEstado::NaoLido;
}

std::optional<std::vector<int>> TMapaUuid::ToChaves(const QString& aUuid) const {
  const auto grupo = FChavesPorForma.constFind(ToForma(aUuid));
  if (grupo == FChavesPorForma.cend()) return std::vector<int>{};
  for (int chave : *grupo)
    if (FUuidPorChave.value(chave) != aUuid) return std::nullopt;
  return std::vector<int>(grupo->cbegin(), grupo->cend());
}

void TMapaUuid::DoAdicionar(int aChave, const std::optional<QString>& aUuid) {
  FUuidPorChave.insert(aChave, aUuid);
  if (aUuid) FChavesPorForma[ToForma(*aUuid)].push_back(aChave);
}

void TMapaUuid::DoRemover(int aChave) {
  const auto linha = FUuidPorChave.constFind(aChave);
  if (linha == FUuidPorChave.cend()) return;
  if (*linha) {
    const auto grupo = FChavesPorForma.find(ToForma(**linha));
    if (grupo != FChavesPorForma.end()) {
      grupo->removeAll(aChave);
      if (grupo->empty()) FChavesPorForma.erase(grupo);
    }
  }
  FUuidPorChave.erase(linha);
}

int TMapaUuid::ToMenorChave(const QString& aUuid) {
  DoGarantirLido();
  if (FEstado == TEstado::Lido)
    if (const auto chaves = ToChaves(aUuid))
      return chaves->empty() ? 0 : *std::min_element(chaves->begin(), chaves->end());
  TParams filtro;
  filtro.AddString(kUuid, aUuid);
  return TFactoryDataset::New(FConexao)->ToSelectInteger(
      &filtro, QStringLiteral("SELECT MIN(%1) FROM %2 WHERE uuid = :uuid").arg(FChave, FTabela));
}

void TMapaUuid::DoApagar(const QString& aUuid) {
  DoGarantirLido();
  const auto chaves = FEstado == TEstado::Lido ? ToChaves(aUuid) : std::nullopt;
  if (!chaves) {
    TParams filtro;
    filtro.AddString(kUuid, aUuid);
    TFactoryDataset::New(FConexao)->ExecSQL(QStringLiteral("DELETE FROM %1 WHERE uuid = :uuid").arg(FTabela), &filtro);
    DoEsquecer();  // which rows the database held equal to aUuid it alone knows: read again when next asked
    return;
  }
  const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2 = :%2").arg(FTabela, FChave);
  for (int chave : *chaves) {
    TParams filtro;
    filtro.AddInteger(FChave, chave);
    TFactoryDataset::New(FConexao)->ExecSQL(sql, &filtro);
  }
  for (int chave : *chaves) DoRemover(chave);
}

void TMapaUuid::DoSalva(std::optional<int> aChave, bool aNova, const TParams& aParams) {
  if (FEstado != TEstado::Lido) return;  // not read yet: it will be read with this row in it
  const TParam* uuid = aParams.FindParam(kUuid);
  const std::optional<QString> texto =
      uuid && !uuid->IsNull() ? std::optional<QString>(uuid->AsString()) : std::nullopt;
  if (!aChave) {
    DoEsquecer();  // a row the map cannot follow
    return;
  }
  const bool conhecida = FUuidPorChave.contains(*aChave);
  if (aNova) {
    // A key the map already had, or a uuid left to the column's default, is the database's to say.
    if (conhecida || !uuid)
      DoEsquecer();
    else
      DoAdicionar(*aChave, texto);
    return;
  }
  // An update of a key no row has writes nothing; one without the uuid column leaves the row's uuid alone.
  if (!conhecida || !uuid) return;
  DoRemover(*aChave);
  DoAdicionar(*aChave, texto);
}

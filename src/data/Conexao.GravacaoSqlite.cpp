/*
 * Runs value-carrying statements straight on a SQLite handle and keeps the prepared ones for
 * reuse, so a repeated INSERT is parsed once. Executar fetches the statement from a
 * most-recently-used list or prepares it, binds the values by position, steps it to the end and
 * leaves it reset for the next row. Errors of SQLite become EZelpo exceptions. The Windows branch
 * has the same interface but only throws, so callers must ask IsDisponivel before using it.
 */
#include "Conexao.GravacaoSqlite.h"

#include "Util.Excecao.h"

#ifdef Q_OS_WIN

// Qt's SQLite driver for Windows carries its own SQLite inside its plugin: the handle it hands out belongs
// to that copy alone, so writes go through Qt's binding there (TSessaoConexao asks IsDisponivel first).
bool TGravacaoSqlite::IsDisponivel() {
  return false;
}
TGravacaoSqlite::TGravacaoSqlite(sqlite3* aBanco) : FBanco(aBanco) {}
TGravacaoSqlite::~TGravacaoSqlite() = default;
void TGravacaoSqlite::Executar(const QString&, const std::vector<QVariant>&) {
  throw EZelpo(QStringLiteral("SQLite's own interface is not available in this build"));
}

#else

#include <sqlite3.h>

#include <QDateTime>
#include <QTime>
#include <QUuid>

namespace {

// Upper limit of prepared statements kept open; preparing a 33rd distinct text finalizes the one
// unused for longest.
constexpr size_t kMaximoComandos = 32;

// Whether Qt's SQL layer takes the value for NULL (a null or invalid value of a type that has one).
bool IsNulo(const QVariant& aValor) {
  if (aValor.isNull()) return true;
  // The variant's own null flag does not cover a null value stored inside it, so the content is
  // checked by type. A null QString becomes NULL, while an empty but non-null one is bound as
  // empty text.
  switch (aValor.typeId()) {
    case QMetaType::QString:
      return static_cast<const QString*>(aValor.constData())->isNull();
    case QMetaType::QByteArray:
      return static_cast<const QByteArray*>(aValor.constData())->isNull();
    case QMetaType::QDateTime:
      return !static_cast<const QDateTime*>(aValor.constData())->isValid();
    case QMetaType::QDate:
      return static_cast<const QDate*>(aValor.constData())->isNull();
    case QMetaType::QTime:
      return !static_cast<const QTime*>(aValor.constData())->isValid();
    case QMetaType::QUuid:
      return static_cast<const QUuid*>(aValor.constData())->isNull();
    default:
      return false;
  }
}

int DoVincularTexto(sqlite3_stmt* aStmt, int aPosicao, const QString& aTexto) {
  // The length is in bytes, not characters: "abc" gives 6. SQLITE_TRANSIENT makes SQLite copy the
  // text, which matters because callers pass temporaries that are gone before the statement runs.
  return sqlite3_bind_text16(aStmt, aPosicao, aTexto.utf16(), static_cast<int>(aTexto.size() * sizeof(QChar)),
                             SQLITE_TRANSIENT);
}

// One value, as Qt's SQLite driver binds it.
int DoVincular(sqlite3_stmt* aStmt, int aPosicao, const QVariant& aValor) {
  if (IsNulo(aValor)) return sqlite3_bind_null(aStmt, aPosicao);
  switch (aValor.typeId()) {
    case QMetaType::QByteArray: {
      const auto* bytes = static_cast<const QByteArray*>(aValor.constData());
      return sqlite3_bind_blob(aStmt, aPosicao, bytes->constData(), static_cast<int>(bytes->size()), SQLITE_TRANSIENT);
    }
    case QMetaType::Int:
    case QMetaType::Bool:
      return sqlite3_bind_int(aStmt, aPosicao, aValor.toInt());
    case QMetaType::Double:
      return sqlite3_bind_double(aStmt, aPosicao, aValor.toDouble());
    // Unsigned values take the 64-bit route: 3000000000 does not fit a signed 32-bit integer and
    // would turn negative there.
    case QMetaType::UInt:
    case QMetaType::LongLong:
      return sqlite3_bind_int64(aStmt, aPosicao, aValor.toLongLong());
    case QMetaType::QDateTime:
      return DoVincularTexto(aStmt, aPosicao, aValor.toDateTime().toString(Qt::ISODateWithMs));
    case QMetaType::QTime:
      return DoVincularTexto(aStmt, aPosicao, aValor.toTime().toString(QStringLiteral("hh:mm:ss.zzz")));
    case QMetaType::QString:
      return DoVincularTexto(aStmt, aPosicao, *static_cast<const QString*>(aValor.constData()));
    // The remaining types, QDate and QUuid among them, are stored in their QVariant text form.
    default:
      return DoVincularTexto(aStmt, aPosicao, aValor.toString());
  }
}

}  // namespace

TGravacaoSqlite::TGravacaoSqlite(sqlite3* aBanco) : FBanco(aBanco) {}

TGravacaoSqlite::~TGravacaoSqlite() {
  for (TComando& c : FComandos) sqlite3_finalize(c.Stmt);
}

void TGravacaoSqlite::DoFalhar() const {
  // SQLite keeps only the message of the latest call on the connection, so this must run before
  // another call replaces it.
  const auto* mensagem = static_cast<const char16_t*>(sqlite3_errmsg16(FBanco));
  throw EZelpo(mensagem ? QString::fromUtf16(mensagem) : QStringLiteral("Erro desconhecido do banco de dados"));
}

sqlite3_stmt* TGravacaoSqlite::ToPreparado(const QString& aSql) {
  for (auto it = FComandos.begin(); it != FComandos.end(); ++it) {
    if (it->Sql == aSql) {
      // Splicing relinks the node without copying it, so the statement pointer stays valid while
      // the entry becomes the most recent.
      if (it != FComandos.begin()) FComandos.splice(FComandos.begin(), FComandos, it);
      return FComandos.front().Stmt;
    }
  }
  sqlite3_stmt* stmt = nullptr;
  const void* resto = nullptr;
  // Text that holds no statement, such as a lone comment, prepares successfully but yields a null
  // statement, hence the second test.
  if (sqlite3_prepare16_v2(FBanco, aSql.utf16(), static_cast<int>(aSql.size() * sizeof(QChar)), &stmt, &resto) !=
          SQLITE_OK ||
      !stmt) {
    sqlite3_finalize(stmt);
    DoFalhar();
  }
  // One statement per call, as with Qt's driver: a second one after it would silently not run.
  const auto* inicio = reinterpret_cast<const QChar*>(aSql.utf16());
  const auto* fim = static_cast<const QChar*>(resto);
  // The rest after the first statement may only be whitespace: "DELETE FROM T;  " passes, "DELETE
  // FROM T; DELETE FROM U" is refused.
  if (fim && !QStringView(fim, inicio + aSql.size()).trimmed().isEmpty()) {
    sqlite3_finalize(stmt);
    throw EZelpo(QStringLiteral("Unable to execute multiple statements at a time"));
  }
  // Stored only after all the checks, so a rejected text never enters the list. Being at the
  // front, the new entry cannot be the one evicted below.
  FComandos.push_front({aSql, stmt});
  while (FComandos.size() > kMaximoComandos) {
    sqlite3_finalize(FComandos.back().Stmt);
    FComandos.pop_back();
  }
  return stmt;
}

void TGravacaoSqlite::Executar(const QString& aSql, const std::vector<QVariant>& aValores) {
  sqlite3_stmt* stmt = ToPreparado(aSql);
  // A marker without a value would silently be NULL in SQLite, so the counts must match exactly
  // before anything is bound.
  if (sqlite3_bind_parameter_count(stmt) != static_cast<int>(aValores.size()))
    throw EZelpo(QStringLiteral("Parameter count mismatch"));
  // Bindings are cleared afterwards in every case: nothing of this row stays behind in the statement.
  struct TLimpeza {
    sqlite3_stmt* Stmt;
    ~TLimpeza() {
      // Reset comes first because SQLite refuses new bindings on a statement that is still
      // running. On failure this happens during unwinding, after DoFalhar has already read the
      // message.
      sqlite3_reset(Stmt);
      sqlite3_clear_bindings(Stmt);
    }
  } limpeza{stmt};
  // SQLite numbers parameters from 1, so aValores[0] goes to position 1.
  for (size_t i = 0; i < aValores.size(); ++i)
    if (DoVincular(stmt, static_cast<int>(i) + 1, aValores[i]) != SQLITE_OK) DoFalhar();
  // Rows that the statement may produce are discarded, but it must be stepped until done for its
  // work to complete.
  int rc = sqlite3_step(stmt);
  while (rc == SQLITE_ROW) rc = sqlite3_step(stmt);
  if (rc != SQLITE_DONE) DoFalhar();
}

bool TGravacaoSqlite::IsDisponivel() {
  return true;
}

#endif

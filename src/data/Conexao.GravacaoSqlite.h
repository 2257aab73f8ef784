#pragma once
// Statements with values that write to a SQLite store and return nothing (an import's INSERT or
// UPDATE of each row), run through SQLite's own interface on the connection Qt opened. Qt's binding
// costs more than the rest of such a statement (it formats a name for every positional value); the
// values are bound exactly as Qt's SQLite driver binds them, and a failure carries SQLite's message,
// as Qt's error would.
#include <QString>
#include <QVariant>
#include <list>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class TGravacaoSqlite {
 public:
  // Whether this build can reach the SQLite of Qt's driver (not on Windows, where the plugin keeps it).
  static bool IsDisponivel();
  explicit TGravacaoSqlite(sqlite3* aBanco);
  ~TGravacaoSqlite();  // finalizes its statements: it must go before the connection closes
  TGravacaoSqlite(const TGravacaoSqlite&) = delete;
  TGravacaoSqlite& operator=(const TGravacaoSqlite&) = delete;

  // Runs aSql (with "?" markers) once with aValores; raises EZelpo with SQLite's message on failure.
  void Executar(const QString& aSql, const std::vector<QVariant>& aValores);

 private:
  struct TComando {
    QString Sql;
    sqlite3_stmt* Stmt = nullptr;
  };
  sqlite3_stmt* ToPreparado(const QString& aSql);
  [[noreturn]] void DoFalhar() const;

  sqlite3* FBanco;
  std::list<TComando> FComandos;  // most recently used first
};

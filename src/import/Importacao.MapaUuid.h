#pragma once
// TMapaUuid: which keys of one register's table carry which uuid, for the register's writing (finding the
// row a keyless element already has, deleting the rows of an inactive element). The store's database
// belongs to the back-office and its uuid column may have no index; there every "WHERE uuid = :uuid" reads
// the whole table, and one per element makes a register's cost grow with the square of its rows. The map
// reads the table's keys and uuids once, when the register first asks, and follows the register's own
// writes from then on. It lives for one register's writing (one answer, one transaction) and is not shared:
// the next register or run reads the table afresh.
//
// Uuids are compared as the database compares them: exactly on SQLite and PostgreSQL, ignoring trailing
// blanks on Firebird, ignoring case, accents and trailing blanks under MariaDB's usual collations. Rows are
// grouped under a loose form of their uuid (case folded, accents, control characters and trailing blanks
// dropped); the map answers by itself when no row has the loose form asked for, or when every row that has
// it carries exactly the text asked for. Otherwise (the table holds uuids that differ from the one asked for
// only in case, accents or trailing blanks) the database is asked with the statement the map stands for, so
// the column's own collation decides. This holds for every collation under which two texts it calls equal
// have the same loose form. A table whose keys are not distinct whole numbers is not mapped: every question
// goes to the database.
//
// The map knows the rows as the register's transaction saw them when it read the table, plus the
// register's own writes.
#include <QHash>
#include <QString>
#include <QVarLengthArray>
#include <memory>
#include <optional>
#include <vector>

class iConexao;
class TParams;

class TMapaUuid {
 public:
  TMapaUuid(std::shared_ptr<iConexao> aConexao, const QString& aTabela, const QString& aChave);

  // The smallest key among the rows whose uuid is aUuid ("SELECT MIN(key) ... WHERE uuid = :uuid"); 0 when
  // there is none.
  int ToMenorChave(const QString& aUuid);
  // Deletes every row whose uuid is aUuid ("DELETE ... WHERE uuid = :uuid"), by key when the map knows them.
  void DoApagar(const QString& aUuid);
  // Follows a row the register saved from aParams: inserted (aNova) or updated under aChave (no value when
  // the key is not a whole number).
  void DoSalva(std::optional<int> aChave, bool aNova, const TParams& aParams);

  // The loose form rows are grouped under.
  static QString ToForma(const QString& aUuid);

 private:
  enum class TEstado { NaoLido, Lido, SemMapa };

  void DoLer();
  void DoGarantirLido();
  // Drops what was read: the table is read again when next asked.
  void DoEsquecer();
  // The keys of the rows whose uuid is aUuid; no value when the database must be asked.
  std::optional<std::vector<int>> ToChaves(const QString& aUuid) const;
  void DoAdicionar(int aChave, const std::optional<QString>& aUuid);
  void DoRemover(int aChave);

  std::shared_ptr<iConexao> FConexao;
  QString FTabela;
  QString FChave;
  TEstado FEstado = TEstado::NaoLido;
  QHash<int, std::optional<QString>> FUuidPorChave;  // every row; no value for a null uuid
  // Rows with a uuid, by its loose form. Nearly every form has one row, kept in place: a first load maps
  // every row it inserts.
  QHash<QString, QVarLengthArray<int, 1>> FChavesPorForma;
};

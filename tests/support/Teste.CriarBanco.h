#pragma once
// Loads the store's schema (and optionally the demo data) into a test database of any kind with
// scripts/criar-banco, the same tool an installation uses. Pair it with TBancosTeste::DoGravarConexao,
// which creates the empty database and points Config.ini at it.
#include <QString>

class TCriarBancoTeste {
 public:
  // aBanco as TBancosTeste returns it: a SQLite file, a database name, or a Firebird file on the server.
  // aSemIndices: the primary keys and no other index, as a back-office's store may be.
  // Raises EZelpo with the tool's error output when it fails.
  static void DoCriarLoja(int aTipoBanco, const QString& aBanco, bool aDemo = false, bool aSemIndices = false);
};

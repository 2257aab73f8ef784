#pragma once
// Everything an importer test needs: the store and the platform of TLojaSimulada on the tests' fixture,
// and an importer whose log lines are recorded.
#include <QJsonArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

#include "Importacao.Pratix.h"
#include "Teste.LojaSimulada.h"

class TAmbienteImportacao : public TLojaSimulada {
 public:
  // aTipoBanco: tbSQLite or tbPostgreSQL. aFixture: a folder under tests/import/fixtures.
  explicit TAmbienteImportacao(int aTipoBanco, const QString& aFixture = QStringLiteral("catalogo"));
  ~TAmbienteImportacao() override;

  // The importer of this test, its log bound to Linhas() (created on first use).
  TImportacaoPratix& Importador();
  // A fresh importer without a log callback.
  std::unique_ptr<TImportacaoPratix> NovoImportador();
  const QStringList& Linhas() const { return FLinhas; }
  void LimparLinhas() { FLinhas.clear(); }

  // The platform: register rows (replacing the register) given as JSON text, keeping member order.
  void DefinirRegistros(const QString& aRegistro, const QByteArray& aJsonArray);
  // Bodies of the PUTs received at /api<aCaminho>, oldest first, byte for byte.
  QList<QByteArray> Confirmacoes(const QString& aCaminho);
  // The only confirmation received at that path (fails the test when there is not exactly one).
  QByteArray Confirmacao(const QString& aCaminho);
  // The hour's request-log file of the importer, as text.
  QString LogRecebidas() const;

 private:
  std::unique_ptr<TImportacaoPratix> FImportador;
  QStringList FLinhas;
};

// Names for parameterised suites: "SQLite", "PostgreSQL".
std::string NomeTipoBanco(int aTipoBanco);
// The kinds the importer suites run on.
std::vector<int> TiposBancoImportacao();

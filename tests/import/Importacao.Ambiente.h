#pragma once
// Everything an importer test needs: a scratch folder (working directory and executable folder), a store
// database of the given kind created from db/schema, the platform simulator started on the tests'
// fixture with this computer registered as a paired device, a Config.ini pointing at both, and an
// importer whose log lines are recorded.
#include <QJsonArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

#include "Importacao.Pratix.h"
#include "Teste.Ambiente.h"
#include "Teste.Simulador.h"

class iConexao;

class TAmbienteImportacao {
 public:
  static inline const QString Cnpj = QStringLiteral("12345678000199");
  static inline const QString Hash = QStringLiteral("HASHTESTE123");

  // aTipoBanco: tbSQLite or tbPostgreSQL. aFixture: a folder under tests/import/fixtures.
  explicit TAmbienteImportacao(int aTipoBanco, const QString& aFixture = QStringLiteral("catalogo"));
  ~TAmbienteImportacao();

  TSimuladorPlataforma& Sim() { return *FSim; }
  const TAmbienteTeste& Pasta() const { return FPasta; }
  std::shared_ptr<iConexao> Conexao() { return FConexao; }

  // The importer of this test, its log bound to Linhas() (created on first use).
  TImportacaoPratix& Importador();
  // A fresh importer without a log callback.
  std::unique_ptr<TImportacaoPratix> NovoImportador();
  const QStringList& Linhas() const { return FLinhas; }
  void LimparLinhas() { FLinhas.clear(); }

  // The store, read and written through the program's own data layer.
  std::vector<QVariantMap> Consultar(const QString& aSql);  // column names in lower case
  QVariant Valor(const QString& aSql);                      // first column of the first row
  void Executar(const QString& aSql);

  // The platform: register rows (replacing the register) given as JSON text, keeping member order.
  void DefinirRegistros(const QString& aRegistro, const QByteArray& aJsonArray);
  // Bodies of the PUTs received at /api<aCaminho>, oldest first, byte for byte.
  QList<QByteArray> Confirmacoes(const QString& aCaminho);
  // The only confirmation received at that path (fails the test when there is not exactly one).
  QByteArray Confirmacao(const QString& aCaminho);
  // A fault for one request: answer aStatus with aCorpo instead of the real answer.
  void DefinirResposta(const QString& aMetodo, const QString& aCaminho, int aStatus, const QByteArray& aCorpo,
                       const QString& aContentType = QStringLiteral("application/json"));

  // The hour's request-log file of the importer, as text.
  QString LogRecebidas() const;

 private:
  void DoCriarBanco();
  void DoConfigurar();

  int FTipoBanco;
  TAmbienteTeste FPasta;
  std::unique_ptr<TSimuladorPlataforma> FSim;
  std::shared_ptr<iConexao> FConexao;
  std::unique_ptr<TImportacaoPratix> FImportador;
  QStringList FLinhas;
};

// Names for parameterised suites: "SQLite", "PostgreSQL".
std::string NomeTipoBanco(int aTipoBanco);
// The kinds the importer suites run on.
std::vector<int> TiposBancoImportacao();

#pragma once
// A store and a platform for tests that run the core in-process: a scratch folder (working directory
// and executable folder), a store database of the given kind created from db/schema, the platform
// simulator started on a fixture folder with this computer registered as a paired device, and a
// Config.ini pointing at both. The importer's and the exporter's test environments build on it.
#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

#include "Teste.Ambiente.h"
#include "Teste.Simulador.h"

class iConexao;

class TLojaSimulada {
 public:
  static inline const QString Cnpj = QStringLiteral("12345678000199");
  static inline const QString Hash = QStringLiteral("HASHTESTE123");

  // aTipoBanco: tbSQLite or tbPostgreSQL. aFixture: the simulator's fixture folder.
  TLojaSimulada(int aTipoBanco, const QString& aFixture);
  virtual ~TLojaSimulada();

  TSimuladorPlataforma& Sim() { return *FSim; }
  const TAmbienteTeste& Pasta() const { return FPasta; }
  std::shared_ptr<iConexao> Conexao() { return FConexao; }
  int TipoBanco() const { return FTipoBanco; }

  // The store, read and written through the program's own data layer.
  std::vector<QVariantMap> Consultar(const QString& aSql);  // column names in lower case
  QVariant Valor(const QString& aSql);                      // first column of the first row
  void Executar(const QString& aSql);

  // Bodies the platform received for aMetodo at /api<aCaminho>, oldest first, byte for byte.
  QList<QByteArray> CorposRecebidos(const QString& aMetodo, const QString& aCaminho);
  // A fault for one request: answer aStatus with aCorpo instead of the real answer.
  void DefinirResposta(const QString& aMetodo, const QString& aCaminho, int aStatus, const QByteArray& aCorpo,
                       const QString& aContentType = QStringLiteral("application/json"));
  // The text of an hourly request-log file, e.g. ("recebidas", "log_IMPORT_").
  static QString LogRequisicoes(const QString& aPasta, const QString& aPrefixo);

 private:
  int FTipoBanco;
  TAmbienteTeste FPasta;
  std::unique_ptr<TSimuladorPlataforma> FSim;
  std::shared_ptr<iConexao> FConexao;
};

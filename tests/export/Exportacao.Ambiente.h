#pragma once
// Everything an exporter test needs: the store and the platform of TLojaSimulada (a company without a
// catalogue), a recording front end installed for the test, and exporters over the store's connection.
#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

#include "FrontEnd.Gravador.h"
#include "Migracao.Pratix.h"
#include "Teste.LojaSimulada.h"

class TAmbienteExportacao : public TLojaSimulada {
 public:
  explicit TAmbienteExportacao(int aTipoBanco);
  ~TAmbienteExportacao() override;

  // A fresh exporter (reads HASH and QTDE_LOTE now).
  std::unique_ptr<TMigracaoPratix> NovoExportador();
  TFrontEndGravador& FrontEnd() { return *FFrontEnd; }

  // Runs the statements of a file under tests/export/fixtures (";" at the end of a line ends one).
  void DoCarregar(const QString& aArquivo);
  // n products with keys 1..n (and codes equal to their keys).
  void DoCriarProdutos(int aQuantidade);
  void DoGravarConfig(const QString& aChave, const QString& aValor);

  // Bodies POSTed to /api<aCaminho>, oldest first, byte for byte.
  QList<QByteArray> Corpos(const QString& aCaminho);
  // The expected body of a file under tests/export/fixtures/esperado, written by hand one member per line:
  // the line breaks are not part of the body (a compact body has none).
  static QByteArray Esperado(const QString& aArquivo);
  // The hour's request-log file of the exporter, as text.
  static QString LogExportacao();

 private:
  std::shared_ptr<TFrontEndGravador> FFrontEnd;
};

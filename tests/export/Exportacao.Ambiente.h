#pragma once
// Everything an exporter test needs: the store and the platform of TLojaSimulada (a company without a
// catalogue), a recording front end installed for the test, and exporters over the store's connection.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstddef>
#include <memory>

#include "FrontEnd.Gravador.h"
#include "Migracao.Pratix.h"
#include "Teste.LojaSimulada.h"

class TAmbienteExportacao : public TLojaSimulada {
 public:
  // aDemo: the store holds the demo data set instead of empty tables.
  explicit TAmbienteExportacao(int aTipoBanco, bool aDemo = false);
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
  // A register's send checked against its expected file <aRegistro>.json: no error and no box, aLinhas rows
  // read and identifiers written, exactly one POST to /<aRegistro> with the expected body, each uuid the
  // platform issued in the row of aTabela whose aChave is the element's "id_local", and aSemUuid rows of
  // aTabela left without a uuid.
  void DoConferirEnvio(const QString& aRegistro, const TResultadoRegistro& aResultado, const QString& aTabela,
                       const QString& aChave, int aLinhas, int aSemUuid);
  // Each case's four tags (load, export, send, write-back) as its register's failures show them: an answer
  // that is not JSON (send, write-back), then its table dropped (send, export, load; a register in lots,
  // which has no one-request builder, reads its table itself, without the export tag). Drops the tables.
  template <typename TCaso, size_t N>
  void DoConferirTags(const TCaso (&aCasos)[N]) {
    for (const TCaso& caso : aCasos) {
      SCOPED_TRACE(caso.Nome);
      DoConferirTags(caso.Enviar, QString::fromUtf8(caso.Registro), QString::fromUtf8(caso.Tabela), caso.Tags,
                     caso.Exportar == nullptr);
    }
  }
  // The hour's request-log file of the exporter, as text.
  static QString LogExportacao();

 private:
  void DoConferirTags(TResultadoRegistro (TMigracaoPratix::*aEnviar)(), const QString& aRegistro,
                      const QString& aTabela, const char* const aTags[4], bool aLotes);

  std::shared_ptr<TFrontEndGravador> FFrontEnd;
};

/*
 * Gives exporter tests a simulated store filled from fixture files, and compares what an exporter
 * sent with what the simulator received and what the store's rows now hold. A test loads rows and
 * settings first, then creates an exporter and sends. The checks read the simulator's records and
 * the recorded boxes, which accumulate over the life of the environment.
 */
#include "Exportacao.Ambiente.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include "Util.FrontEnd.h"
#include "Util.Ini.h"

namespace {
QString ToFixture(const QString& aArquivo) {
  return QStringLiteral(ZELPO_SOURCE_DIR "/tests/export/fixtures/") + aArquivo;
}

QByteArray ToConteudo(const QString& aCaminho) {
  QFile arquivo(aCaminho);
  // Throwing keeps a missing fixture from passing as an empty script or an empty expected body.
  if (!arquivo.open(QIODevice::ReadOnly)) throw std::runtime_error("fixture ausente: " + aCaminho.toStdString());
  return arquivo.readAll();
}
}  // namespace

TAmbienteExportacao::TAmbienteExportacao(int aTipoBanco, bool aDemo)
    : TLojaSimulada(aTipoBanco, ToFixture(QStringLiteral("plataforma")), aDemo),
      FFrontEnd(std::make_shared<TFrontEndGravador>()) {
  TFrontEnd::Definir(FFrontEnd);
}

TAmbienteExportacao::~TAmbienteExportacao() {
  // Clears the process-wide front end, so the next test does not inherit this recorder.
  TFrontEnd::Definir(nullptr);
}

std::unique_ptr<TMigracaoPratix> TAmbienteExportacao::NovoExportador() {
  return TMigracaoPratix::New(Conexao(), Cnpj);
}

// Lines gather until one ends in ";", which is cut off before the statement runs. A ";" inside a
// line does not split it, lines starting with "--" are dropped even within a statement, and text
// after the last ";" is not run.
void TAmbienteExportacao::DoCarregar(const QString& aArquivo) {
  QString comando;
  for (const QString& linha : QString::fromUtf8(ToConteudo(ToFixture(aArquivo))).split(QLatin1Char('\n'))) {
    if (linha.trimmed().startsWith(QLatin1String("--"))) continue;
    comando += linha + QLatin1Char('\n');
    if (linha.trimmed().endsWith(QLatin1Char(';'))) {
      Executar(comando.trimmed().chopped(1));
      comando.clear();
    }
  }
}

void TAmbienteExportacao::DoCriarProdutos(int aQuantidade) {
  Executar(QStringLiteral("DELETE FROM materiais"));
  // One statement per few hundred rows keeps the text short on every database kind.
  for (int inicio = 1; inicio <= aQuantidade; inicio += 200) {
    QStringList linhas;
    // For 450 products the ranges are 1-200, 201-400 and 401-450. A quantity of 0 just empties the
    // table.
    for (int i = inicio; i < inicio + 200 && i <= aQuantidade; ++i)
      linhas << QStringLiteral("(%1, '%1', 'Produto %1', 4)").arg(i);
    Executar(QStringLiteral("INSERT INTO materiais (mat_001, mat_004, mat_003, sit_001) VALUES ") +
             linhas.join(QLatin1Char(',')));
  }
}

// Call it before NovoExportador when the exporter is to see the value.
void TAmbienteExportacao::DoGravarConfig(const QString& aChave, const QString& aValor) {
  TUtilIni::doGravaString(QStringLiteral("ZELPO_ONLINE"), aChave, aValor);
}

QList<QByteArray> TAmbienteExportacao::Corpos(const QString& aCaminho) {
  return CorposRecebidos(QStringLiteral("POST"), aCaminho);
}

QByteArray TAmbienteExportacao::Esperado(const QString& aArquivo) {
  QByteArray corpo = ToConteudo(ToFixture(QStringLiteral("esperado/") + aArquivo));
  // Just the line feeds go: indentation in the file would count as part of the body.
  corpo.replace('\n', QByteArray());
  return corpo;
}

void TAmbienteExportacao::DoConferirEnvio(const QString& aRegistro, const TResultadoRegistro& aResultado,
                                          const QString& aTabela, const QString& aChave, int aLinhas, int aSemUuid) {
  EXPECT_TRUE(aResultado.Erro.isEmpty()) << aResultado.Erro.toStdString();
  EXPECT_TRUE(FFrontEnd->Caixas().empty());
  EXPECT_EQ(aResultado.Lidos, aLinhas);
  EXPECT_EQ(aResultado.Gravados, aLinhas);
  // Compares the whole list of bodies, so an earlier send of the same register in this environment
  // would fail the check.
  EXPECT_EQ(Corpos(QLatin1Char('/') + aRegistro), QList<QByteArray>{Esperado(aRegistro + QStringLiteral(".json"))});
  const QJsonArray enviados = Sim().Enviados(aRegistro);
  EXPECT_EQ(enviados.size(), aLinhas);
  for (const QJsonValue& v : enviados) {
    const QJsonObject enviado = v.toObject();
    const QString idLocal = enviado.value("id_local").toString();
    const QString uuid =
        Valor(QStringLiteral("SELECT uuid FROM %1 WHERE %2 = %3").arg(aTabela, aChave, idLocal)).toString();
    EXPECT_EQ(uuid, enviado.value("uuid").toString()) << idLocal.toStdString();
  }
  EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE uuid IS NULL").arg(aTabela)).toInt(), aSemUuid);
}

void TAmbienteExportacao::DoConferirTags(TResultadoRegistro (TMigracaoPratix::*aEnviar)(), const QString& aRegistro,
                                         const QString& aTabela, const char* const aTags[4], bool aLotes) {
  const QString load = QString::fromUtf8(aTags[0]);
  const QString exportar = aLotes ? QString() : QString::fromUtf8(aTags[1]);
  const QString send = QString::fromUtf8(aTags[2]);
  const QString save = QString::fromUtf8(aTags[3]);

  auto exportador = NovoExportador();
  // Status 200 with a body that is not JSON makes the failure come from reading the answer, after
  // the request itself succeeded.
  DefinirResposta("POST", QLatin1Char('/') + aRegistro, 200, "<html>ok</html>", "text/html");
  EXPECT_EQ(((*exportador).*aEnviar)().Erro, send + save + "Não foi possível processar o retorno");

  // Must come second: the first case needs the table's rows to have something to send.
  Executar(QStringLiteral("DROP TABLE %1").arg(aTabela));
  const QString erro = ((*exportador).*aEnviar)().Erro;
  EXPECT_TRUE(erro.startsWith(send + exportar + load + "Erro [EXECUTAR CONSULTA]: ")) << erro.toStdString();
}

QString TAmbienteExportacao::LogExportacao() {
  return LogRequisicoes(QStringLiteral("enviadas"), QStringLiteral("log_EXPORT_"));
}

#include "Exportacao.Ambiente.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonObject>

#include "Util.FrontEnd.h"
#include "Util.Ini.h"

namespace {
QString ToFixture(const QString& aArquivo) {
  return QStringLiteral(ZELPO_SOURCE_DIR "/tests/export/fixtures/") + aArquivo;
}

QByteArray ToConteudo(const QString& aCaminho) {
  QFile arquivo(aCaminho);
  if (!arquivo.open(QIODevice::ReadOnly)) throw std::runtime_error("fixture ausente: " + aCaminho.toStdString());
  return arquivo.readAll();
}
}  // namespace

TAmbienteExportacao::TAmbienteExportacao(int aTipoBanco)
    : TLojaSimulada(aTipoBanco, ToFixture(QStringLiteral("plataforma"))),
      FFrontEnd(std::make_shared<TFrontEndGravador>()) {
  TFrontEnd::Definir(FFrontEnd);
}

TAmbienteExportacao::~TAmbienteExportacao() {
  TFrontEnd::Definir(nullptr);
}

std::unique_ptr<TMigracaoPratix> TAmbienteExportacao::NovoExportador() {
  return TMigracaoPratix::New(Conexao(), Cnpj);
}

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
    for (int i = inicio; i < inicio + 200 && i <= aQuantidade; ++i)
      linhas << QStringLiteral("(%1, '%1', 'Produto %1', 4)").arg(i);
    Executar(QStringLiteral("INSERT INTO materiais (mat_001, mat_004, mat_003, sit_001) VALUES ") +
             linhas.join(QLatin1Char(',')));
  }
}

void TAmbienteExportacao::DoGravarConfig(const QString& aChave, const QString& aValor) {
  TUtilIni::doGravaString(QStringLiteral("ZELPO_ONLINE"), aChave, aValor);
}

QList<QByteArray> TAmbienteExportacao::Corpos(const QString& aCaminho) {
  return CorposRecebidos(QStringLiteral("POST"), aCaminho);
}

QByteArray TAmbienteExportacao::Esperado(const QString& aArquivo) {
  QByteArray corpo = ToConteudo(ToFixture(QStringLiteral("esperado/") + aArquivo));
  corpo.replace('\n', QByteArray());
  return corpo;
}

QString TAmbienteExportacao::LogExportacao() {
  return LogRequisicoes(QStringLiteral("enviadas"), QStringLiteral("log_EXPORT_"));
}

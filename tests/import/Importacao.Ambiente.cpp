/*
 * Adds an importer to the simulated store and platform, created on first use over the store's
 * connection. Tests put register rows into the simulator, run the importer, then read back the
 * recorded log lines and the confirmation bodies the simulator received.
 */
#include "Importacao.Ambiente.h"

#include <gtest/gtest.h>

#include <QJsonObject>

#include "Conexao.Tipos.h"
#include "Teste.Bancos.h"

std::string NomeTipoBanco(int aTipoBanco) {
  return TBancosTeste::NomeTipo(aTipoBanco).toStdString();
}

std::vector<int> TiposBancoImportacao() {
  return {tbSQLite, tbPostgreSQL};
}

TAmbienteImportacao::TAmbienteImportacao(int aTipoBanco, const QString& aFixture)
    : TLojaSimulada(aTipoBanco, QStringLiteral(ZELPO_SOURCE_DIR "/tests/import/fixtures/") + aFixture) {}

TAmbienteImportacao::~TAmbienteImportacao() {
  // Released here because FLinhas, declared later, would otherwise be destroyed first while the
  // importer's log callback still refers to it; the base class with the connection also outlives
  // it this way.
  FImportador.reset();
}

TImportacaoPratix& TAmbienteImportacao::Importador() {
  if (!FImportador) {
    FImportador = TImportacaoPratix::New(Conexao(), Cnpj);
    FImportador->DoSetEventoLog([this](const QString& aLinha) { FLinhas << aLinha; });
  }
  return *FImportador;
}

std::unique_ptr<TImportacaoPratix> TAmbienteImportacao::NovoImportador() {
  return TImportacaoPratix::New(Conexao(), Cnpj);
}

void TAmbienteImportacao::DefinirRegistros(const QString& aRegistro, const QByteArray& aJsonArray) {
  Sim().Controle("PUT", "registros/" + aRegistro, "{\"substituir\":true,\"registros\":" + aJsonArray + "}");
}

QList<QByteArray> TAmbienteImportacao::Confirmacoes(const QString& aCaminho) {
  return CorposRecebidos(QStringLiteral("PUT"), aCaminho);
}

QByteArray TAmbienteImportacao::Confirmacao(const QString& aCaminho) {
  const QList<QByteArray> corpos = Confirmacoes(aCaminho);
  EXPECT_EQ(corpos.size(), 1) << "confirmações em " << aCaminho.toStdString();
  // value(0) gives an empty body when nothing was received, so the test goes on after the failed
  // expectation.
  return corpos.value(0);
}

QString TAmbienteImportacao::LogRecebidas() const {
  return LogRequisicoes(QStringLiteral("recebidas"), QStringLiteral("log_IMPORT_"));
}

#include "Importacao.Ambiente.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "Conexao.Factory.h"
#include "Conexao.Interfaces.h"
#include "Conexao.Tipos.h"
#include "Dataset.Factory.h"
#include "Log.Texto.h"
#include "Teste.Bancos.h"
#include "Teste.CriarBanco.h"
#include "Util.Criptografia.h"
#include "Util.Excecao.h"
#include "Util.Ini.h"
#include "Util.System.h"

std::string NomeTipoBanco(int aTipoBanco) {
  return TBancosTeste::NomeTipo(aTipoBanco).toStdString();
}

std::vector<int> TiposBancoImportacao() {
  return {tbSQLite, tbPostgreSQL};
}

TAmbienteImportacao::TAmbienteImportacao(int aTipoBanco, const QString& aFixture) : FTipoBanco(aTipoBanco) {
  FSim = std::make_unique<TSimuladorPlataforma>(QStringLiteral(ZELPO_SOURCE_DIR "/tests/import/fixtures/") + aFixture);
  FSim->DefinirDispositivo(Cnpj, TUtilSystem::ToNomeComputador(), Hash, true);
  DoCriarBanco();
  DoConfigurar();
  FConexao = TFactoryConexao::New();
}

TAmbienteImportacao::~TAmbienteImportacao() {
  FImportador.reset();
  FConexao.reset();
}

void TAmbienteImportacao::DoCriarBanco() {
  TCriarBancoTeste::DoCriarLoja(FTipoBanco, TBancosTeste::DoGravarConexao(FTipoBanco));
}

void TAmbienteImportacao::DoConfigurar() {
  const QString secao = QStringLiteral("ZELPO_ONLINE");
  TUtilIni::doGravaString(secao, QStringLiteral("AMBIENTE"), QStringLiteral("L"));
  TUtilIni::doGravaString(secao, QStringLiteral("URL_LOCAL"), FSim->UrlApi());
  TUtilIni::doGravaString(secao, QStringLiteral("TEMPO_LIMITE"), QStringLiteral("30"));
  TUtilIni::doGravaString(secao, QStringLiteral("HASH"), TUtilCriptografia::doCriptografar(Hash));
}

TImportacaoPratix& TAmbienteImportacao::Importador() {
  if (!FImportador) {
    FImportador = TImportacaoPratix::New(FConexao, Cnpj);
    FImportador->DoSetEventoLog([this](const QString& aLinha) { FLinhas << aLinha; });
  }
  return *FImportador;
}

std::unique_ptr<TImportacaoPratix> TAmbienteImportacao::NovoImportador() {
  return TImportacaoPratix::New(FConexao, Cnpj);
}

std::vector<QVariantMap> TAmbienteImportacao::Consultar(const QString& aSql) {
  std::unique_ptr<TRecordSet> dados = TFactoryDataset::New(FConexao)->OpenSQLToCDS(aSql);
  std::vector<QVariantMap> linhas;
  for (dados->First(); !dados->Eof(); dados->Next()) {
    QVariantMap linha;
    for (int i = 0; i < dados->FieldCount(); ++i) linha.insert(dados->Definicao(i).Nome.toLower(), dados->ToValor(i));
    linhas.push_back(linha);
  }
  return linhas;
}

QVariant TAmbienteImportacao::Valor(const QString& aSql) {
  std::unique_ptr<TRecordSet> dados = TFactoryDataset::New(FConexao)->OpenSQLToCDS(aSql);
  if (dados->IsEmpty() || dados->FieldCount() == 0) return QVariant();
  dados->First();
  return dados->ToValor(0);
}

void TAmbienteImportacao::Executar(const QString& aSql) {
  TFactoryDataset::New(FConexao)->ExecSQL(aSql);
}

void TAmbienteImportacao::DefinirRegistros(const QString& aRegistro, const QByteArray& aJsonArray) {
  FSim->Controle("PUT", "registros/" + aRegistro, "{\"substituir\":true,\"registros\":" + aJsonArray + "}");
}

QList<QByteArray> TAmbienteImportacao::Confirmacoes(const QString& aCaminho) {
  QList<QByteArray> corpos;
  for (const QJsonValue& v : FSim->Requisicoes("PUT", "/api" + aCaminho))
    corpos << TSimuladorPlataforma::CorpoDe(v.toObject());
  return corpos;
}

QByteArray TAmbienteImportacao::Confirmacao(const QString& aCaminho) {
  const QList<QByteArray> corpos = Confirmacoes(aCaminho);
  EXPECT_EQ(corpos.size(), 1) << "confirmações em " << aCaminho.toStdString();
  return corpos.value(0);
}

void TAmbienteImportacao::DefinirResposta(const QString& aMetodo, const QString& aCaminho, int aStatus,
                                          const QByteArray& aCorpo, const QString& aContentType) {
  FSim->AdicionarFalha(QJsonObject{{"metodo", aMetodo},
                                   {"caminho", "/api" + aCaminho},
                                   {"tipo", "status"},
                                   {"status", aStatus},
                                   {"corpo", QString::fromUtf8(aCorpo)},
                                   {"content_type", aContentType},
                                   {"vezes", 1}});
}

QString TAmbienteImportacao::LogRecebidas() const {
  QFile arquivo(TLogTexto::ToPastaLog(QStringLiteral("recebidas")) + QStringLiteral("log_IMPORT_") +
                TLogTexto::ToCarimboHora() + QStringLiteral(".txt"));
  if (!arquivo.open(QIODevice::ReadOnly)) return QString();
  return QString::fromLocal8Bit(arquivo.readAll());
}

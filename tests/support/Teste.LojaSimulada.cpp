/*
 * Prepares a store and a simulated platform for code that runs inside the test process. The
 * constructor starts the simulator, creates the database, writes the settings and opens the
 * connection, in that order. Queries and statements then go through datasets made on that one
 * shared connection. The platform side is read from the simulator's recorded requests and steered
 * by queueing faults, with "/api" put before the caller's path in both cases.
 */
#include "Teste.LojaSimulada.h"

#include <QFile>
#include <QJsonObject>

#include "Conexao.Factory.h"
#include "Conexao.Interfaces.h"
#include "Dataset.Factory.h"
#include "Log.Texto.h"
#include "Teste.Bancos.h"
#include "Teste.CriarBanco.h"
#include "Util.Criptografia.h"
#include "Util.Ini.h"
#include "Util.System.h"

TLojaSimulada::TLojaSimulada(int aTipoBanco, const QString& aFixture) : FTipoBanco(aTipoBanco) {
  FSim = std::make_unique<TSimuladorPlataforma>(aFixture);
  FSim->DefinirDispositivo(Cnpj, TUtilSystem::ToNomeComputador(), Hash, true);
  // The inner call runs first: it makes the empty database and returns the name that DoCriarLoja
  // fills with the schema.
  TCriarBancoTeste::DoCriarLoja(FTipoBanco, TBancosTeste::DoGravarConexao(FTipoBanco));
  const QString secao = QStringLiteral("ZELPO_ONLINE");
  TUtilIni::doGravaString(secao, QStringLiteral("AMBIENTE"), QStringLiteral("L"));
  TUtilIni::doGravaString(secao, QStringLiteral("URL_LOCAL"), FSim->UrlApi());
  TUtilIni::doGravaString(secao, QStringLiteral("TEMPO_LIMITE"), QStringLiteral("30"));
  TUtilIni::doGravaString(secao, QStringLiteral("HASH"), TUtilCriptografia::doCriptografar(Hash));
  // The connection comes last, when the database and the settings are in place.
  FConexao = TFactoryConexao::New();
}

TLojaSimulada::~TLojaSimulada() = default;

std::vector<QVariantMap> TLojaSimulada::Consultar(const QString& aSql) {
  std::unique_ptr<TRecordSet> dados = TFactoryDataset::New(FConexao)->OpenSQLToCDS(aSql);
  std::vector<QVariantMap> linhas;
  for (dados->First(); !dados->Eof(); dados->Next()) {
    // Lower-case keys let one test read the same column on databases that report names in
    // different case. Two columns whose names differ only in case collapse into one key, and the
    // later one wins.
    QVariantMap linha;
    for (int i = 0; i < dados->FieldCount(); ++i) linha.insert(dados->Definicao(i).Nome.toLower(), dados->ToValor(i));
    linhas.push_back(linha);
  }
  return linhas;
}

QVariant TLojaSimulada::Valor(const QString& aSql) {
  std::unique_ptr<TRecordSet> dados = TFactoryDataset::New(FConexao)->OpenSQLToCDS(aSql);
  // No row gives a null QVariant, which a caller cannot tell from a NULL stored in the first
  // column.
  if (dados->IsEmpty() || dados->FieldCount() == 0) return QVariant();
  dados->First();
  return dados->ToValor(0);
}

void TLojaSimulada::Executar(const QString& aSql) {
  TFactoryDataset::New(FConexao)->ExecSQL(aSql);
}

QList<QByteArray> TLojaSimulada::CorposRecebidos(const QString& aMetodo, const QString& aCaminho) {
  QList<QByteArray> corpos;
  for (const QJsonValue& v : FSim->Requisicoes(aMetodo, "/api" + aCaminho))
    corpos << TSimuladorPlataforma::CorpoDe(v.toObject());
  return corpos;
}

void TLojaSimulada::DefinirResposta(const QString& aMetodo, const QString& aCaminho, int aStatus,
                                    const QByteArray& aCorpo, const QString& aContentType) {
  // The body travels as a JSON string, so it must be valid UTF-8; other bytes would be replaced on
  // the way.
  FSim->AdicionarFalha(QJsonObject{{"metodo", aMetodo},
                                   {"caminho", "/api" + aCaminho},
                                   {"tipo", "status"},
                                   {"status", aStatus},
                                   {"corpo", QString::fromUtf8(aCorpo)},
                                   {"content_type", aContentType},
                                   {"vezes", 1}});
}

QString TLojaSimulada::LogRequisicoes(const QString& aPasta, const QString& aPrefixo) {
  // The name carries the stamp of the present hour, so lines logged before the hour turned are in
  // another file. A file that cannot be opened gives an empty string.
  QFile arquivo(TLogTexto::ToPastaLog(aPasta) + aPrefixo + TLogTexto::ToCarimboHora() + QStringLiteral(".txt"));
  if (!arquivo.open(QIODevice::ReadOnly)) return QString();
  return QString::fromLocal8Bit(arquivo.readAll());
}

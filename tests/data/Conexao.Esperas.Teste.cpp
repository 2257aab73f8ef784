// Database waits end: a row locked by a second connection (the back office's, in a store) fails the
// statement within TEMPO_BLOQUEIO on every database kind, instead of holding the run for as long as the
// other transaction lives; the connection and statement time-outs come from "CONEXAO".
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <chrono>
#include <future>

#include "Conexao.Drivers.h"
#include "Conexao.Factory.h"
#include "Conexao.Interfaces.h"
#include "Conexao.Pool.h"
#include "Conexao.Tipos.h"
#include "Teste.Ambiente.h"
#include "Teste.Bancos.h"
#include "Teste.Impressao.h"
#include "Util.Excecao.h"
#include "Util.Ini.h"

namespace {

const QString kSecao = QStringLiteral("CONEXAO");

// The second connection, opened by the test itself with Qt's driver of the kind.
QSqlDatabase ToSegundaConexao(int aTipoBanco, const QString& aBanco) {
  const QString driver = aTipoBanco == tbSQLite       ? QStringLiteral("QSQLITE")
                         : aTipoBanco == tbPostgreSQL ? QStringLiteral("QPSQL")
                         : aTipoBanco == tbMySQL      ? QStringLiteral("QMYSQL")
                                                      : QStringLiteral("QIBASE");
  QSqlDatabase banco = QSqlDatabase::addDatabase(driver, QStringLiteral("segunda"));
  banco.setDatabaseName(aBanco);
  if (aTipoBanco != tbSQLite) {
    const TServidorTeste s = TBancosTeste::Servidor(aTipoBanco);
    banco.setHostName(s.Host);
    banco.setPort(s.Porta);
    banco.setUserName(s.Usuario);
    banco.setPassword(s.Senha);
  }
  return banco;
}

class TEsperaBancoTeste : public ::testing::TestWithParam<int> {};

TEST_P(TEsperaBancoTeste, LinhaBloqueadaPorOutraConexaoFalhaDentroDoTempo) {
  TAmbienteTeste ambiente;
  const QString nomeBanco = TBancosTeste::DoGravarConexao(GetParam());
  TUtilIni::doGravaInteger(kSecao, QStringLiteral("TEMPO_BLOQUEIO"), 1);
  {
    auto conexao = TFactoryConexao::New();
    conexao->ExecuteSQLDireto(QStringLiteral("CREATE TABLE bloqueio (id INTEGER NOT NULL PRIMARY KEY, v INTEGER)"));
    conexao->ExecuteSQLDireto(QStringLiteral("INSERT INTO bloqueio (id, v) VALUES (1, 0)"));
    conexao->Desconectar();
  }
  TPoolConexoes::Instancia().DoFecharOciosasDaThread();

  {
    QSqlDatabase segunda = ToSegundaConexao(GetParam(), nomeBanco);
    ASSERT_TRUE(segunda.open()) << segunda.lastError().text().toStdString();
    ASSERT_TRUE(segunda.transaction());
    QSqlQuery trava(segunda);
    ASSERT_TRUE(trava.exec(QStringLiteral("UPDATE bloqueio SET v = 1 WHERE id = 1")))
        << trava.lastError().text().toStdString();

    QElapsedTimer relogio;
    relogio.start();
    auto espera = std::async(std::launch::async, [] {
      QString erro;
      try {
        TFactoryConexao::New()->ExecuteSQLDireto(QStringLiteral("UPDATE bloqueio SET v = 2 WHERE id = 1"));
      } catch (const EZelpo& e) {
        erro = e.Mensagem();
      }
      TPoolConexoes::Instancia().DoFecharOciosasDaThread();
      return erro;
    });
    // Without an end of its own the statement would wait for the lock; the lock is let go after 20 s so
    // that the test still ends.
    const bool terminou = espera.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    const qint64 decorrido = relogio.elapsed();
    trava.finish();
    segunda.rollback();
    const QString erro = espera.get();
    EXPECT_TRUE(terminou) << "the statement waited on the lock for 20 s";
    EXPECT_FALSE(erro.isEmpty()) << "the statement did not fail";
    EXPECT_LT(decorrido, 10000) << erro.toStdString();
    segunda.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("segunda"));
}

INSTANTIATE_TEST_SUITE_P(Bancos, TEsperaBancoTeste, ::testing::ValuesIn(TBancosTeste::Tipos()),
                         [](const ::testing::TestParamInfo<int>& aInfo) {
                           return TBancosTeste::NomeTipo(aInfo.param).toStdString();
                         });

TEST(EsperasBanco, TemposDaConfiguracaoComPadroes) {
  TAmbienteTeste ambiente;
  EXPECT_EQ(TDriversConexao::ToTempoConexao(), 10);
  EXPECT_EQ(TDriversConexao::ToTempoBloqueio(), 30);
  EXPECT_EQ(TDriversConexao::ToTempoComando(), 300);
  TUtilIni::doGravaString(kSecao, QStringLiteral("TEMPO_CONEXAO"), QStringLiteral("0"));
  TUtilIni::doGravaString(kSecao, QStringLiteral("TEMPO_BLOQUEIO"), QStringLiteral("7"));
  TUtilIni::doGravaString(kSecao, QStringLiteral("TEMPO_COMANDO"), QStringLiteral("-1"));
  EXPECT_EQ(TDriversConexao::ToTempoConexao(), 10);
  EXPECT_EQ(TDriversConexao::ToTempoBloqueio(), 7);
  EXPECT_EQ(TDriversConexao::ToTempoComando(), 300);
  const TParametrosFisicos pg = TDriversConexao::ToParametros("PG", "h", "", "b", "u", "s");
  EXPECT_EQ(TDriversConexao::ToComandosSessao(pg),
            (QStringList{"SET lock_timeout = 7000", "SET statement_timeout = 300000"}));
  EXPECT_EQ(TDriversConexao::ToComandosSessao(TDriversConexao::ToParametros("MySQL", "h", "", "b", "u", "s")),
            QStringList{"SET SESSION innodb_lock_wait_timeout = 7"});
  EXPECT_TRUE(
      TDriversConexao::ToParametros("SQLite", "", "", "x.db", "", "").Opcoes.contains("QSQLITE_BUSY_TIMEOUT=7000"));
  EXPECT_EQ(pg.Opcoes, QStringLiteral("connect_timeout=10"));
}

}  // namespace

// Database waits end: a row locked by a second connection (the back office's, in a store) fails the
// statement within TEMPO_BLOQUEIO on every database kind, instead of holding the run for as long as the
// other transaction lives; the connection and statement time-outs come from "CONEXAO".
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <chrono>
#include <functional>
#include <future>
#include <memory>

#include "Conexao.Drivers.h"
#include "Conexao.Factory.h"
#include "Conexao.Interfaces.h"
#include "Conexao.Pool.h"
#include "Conexao.Tipos.h"
#include "Dataset.Factory.h"
#include "Teste.Ambiente.h"
#include "Teste.Bancos.h"
#include "Teste.Impressao.h"
#include "Teste.Retransmissor.h"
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
  const TParametrosFisicos mysql = TDriversConexao::ToParametros("MySQL", "h", "", "b", "u", "s");
  EXPECT_EQ(TDriversConexao::ToComandosSessao(mysql),
            QStringList{"SET SESSION innodb_lock_wait_timeout = 7, lock_wait_timeout = 7"
                        "/*M!100108 , max_statement_time = 300 */"});
  EXPECT_EQ(mysql.Opcoes, "MYSQL_OPT_CONNECT_TIMEOUT=10;MYSQL_OPT_READ_TIMEOUT=310;MYSQL_OPT_WRITE_TIMEOUT=310");
  // SQL Server: the lock wait in the session, the query time-out in FreeTDS's connection string.
  const TParametrosFisicos sqlServer = TDriversConexao::ToParametros("MSSQL", "h", "", "b", "u", "s");
  EXPECT_EQ(TDriversConexao::ToComandosSessao(sqlServer), QStringList{"SET LOCK_TIMEOUT 7000"});
  EXPECT_TRUE(sqlServer.Banco.endsWith(";Timeout=300")) << sqlServer.Banco.toStdString();
  EXPECT_TRUE(
      TDriversConexao::ToParametros("SQLite", "", "", "x.db", "", "").Opcoes.contains("QSQLITE_BUSY_TIMEOUT=7000"));
  EXPECT_EQ(pg.Opcoes, QStringLiteral("connect_timeout=10"));
  EXPECT_EQ(pg.TempoResposta, 310);
}

// Runs aComando on a connection of its own thread; the message of its failure, empty when it succeeded.
QString ToFalha(const std::function<void()>& aComando) {
  QString erro;
  try {
    aComando();
  } catch (const EZelpo& e) {
    erro = e.Mensagem();
  }
  TPoolConexoes::Instancia().DoFecharOciosasDaThread();
  return erro;
}

// aComando, run by the program while another session holds what aTrava took (nothing when empty), fails
// within aLimiteMs.
void DoComandoComOutraSessao(const QString& aTrava, const QString& aComando, qint64 aLimiteMs, const QString& aBanco) {
  {
    QSqlDatabase segunda = ToSegundaConexao(tbMySQL, aBanco);
    ASSERT_TRUE(segunda.open()) << segunda.lastError().text().toStdString();
    QSqlQuery trava(segunda);
    if (!aTrava.isEmpty()) {
      ASSERT_TRUE(trava.exec(aTrava)) << trava.lastError().text().toStdString();
    }

    QElapsedTimer relogio;
    relogio.start();
    auto espera = std::async(std::launch::async, [aComando] {
      return ToFalha([&] { TFactoryDataset::New(TFactoryConexao::New())->ToSelectInteger(nullptr, aComando); });
    });
    // Without an end of its own the statement would wait for the lock; it is let go after 15 s so that
    // the test still ends.
    const bool terminou = espera.wait_for(std::chrono::seconds(15)) == std::future_status::ready;
    const qint64 decorrido = relogio.elapsed();
    trava.exec(QStringLiteral("UNLOCK TABLES"));
    trava.finish();
    const QString erro = espera.get();
    EXPECT_TRUE(terminou) << "the statement waited 15 s";
    EXPECT_FALSE(erro.isEmpty()) << "the statement did not fail";
    EXPECT_LT(decorrido, aLimiteMs) << erro.toStdString();
    segunda.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("segunda"));
}

// Each way MariaDB can keep a statement waiting ends within its time-out: a table locked by another session
// (LOCK TABLES, which waits on the table's metadata lock, not on a row) for a read and for a write, and a
// statement that runs long.
TEST(EsperasBanco, MariaDbTerminaCadaEsperaNoSeuTempo) {
  TAmbienteTeste ambiente;
  const QString nomeBanco = TBancosTeste::DoGravarConexao(tbMySQL);
  TUtilIni::doGravaInteger(kSecao, QStringLiteral("TEMPO_BLOQUEIO"), 1);
  TUtilIni::doGravaInteger(kSecao, QStringLiteral("TEMPO_COMANDO"), 2);
  ToFalha([] {
    auto conexao = TFactoryConexao::New();
    conexao->ExecuteSQLDireto(QStringLiteral("CREATE TABLE bloqueio (id INTEGER NOT NULL PRIMARY KEY, v INTEGER)"));
    conexao->ExecuteSQLDireto(QStringLiteral("INSERT INTO bloqueio (id, v) VALUES (1, 0)"));
  });

  struct Caso {
    const char* Nome;
    const char* Trava;  // run by the other session first; empty: none
    const char* Comando;
    qint64 LimiteMs;  // the time-out, with room for a busy machine
  };
  const Caso casos[] = {
      {"leitura de tabela travada", "LOCK TABLES bloqueio WRITE", "SELECT v FROM bloqueio", 1000 + 3000},
      {"escrita em tabela travada", "LOCK TABLES bloqueio WRITE", "UPDATE bloqueio SET v = 2 WHERE id = 1",
       1000 + 3000},
      {"comando longo", "", "SELECT SLEEP(12)", 2000 + 3000},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    DoComandoComOutraSessao(c.Trava, c.Comando, c.LimiteMs, nomeBanco);
  }
}

// Firebird does a read's work while its rows are fetched, after the statement itself has returned: the
// watcher covers the fetching too. (Counting 50^5 rows takes minutes.)
TEST(EsperasBanco, FirebirdTerminaLeituraAoBuscarAsLinhas) {
  TAmbienteTeste ambiente;
  TBancosTeste::DoGravarConexao(tbFirebird);
  TUtilIni::doGravaInteger(kSecao, QStringLiteral("TEMPO_COMANDO"), 1);
  QElapsedTimer relogio;
  relogio.start();
  const QString erro = ToFalha([] {
    TFactoryDataset::New(TFactoryConexao::New())
        ->ToSelectInteger(nullptr, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS a, RDB$RELATIONS b, "
                                                  "RDB$RELATIONS c, RDB$RELATIONS d, RDB$RELATIONS e"));
  });
  EXPECT_TRUE(erro.contains("TEMPO_COMANDO")) << erro.toStdString();
  EXPECT_LT(relogio.elapsed(), 1000 + 4000);
}

// A server that stops answering mid-conversation (gone from the network: no error ever reaches the socket)
// ends the statement within TEMPO_COMANDO plus TEMPO_CONEXAO, where the server's own time-outs cannot help.
class TServidorSumiuTeste : public ::testing::TestWithParam<int> {};

TEST_P(TServidorSumiuTeste, ComandoTerminaDentroDoTempo) {
  TAmbienteTeste ambiente;
  TBancosTeste::DoGravarConexao(GetParam());
  const TServidorTeste servidor = TBancosTeste::Servidor(GetParam());
  auto retransmissor = std::make_unique<TRetransmissorTeste>(servidor.Host, servidor.Porta);
  TUtilIni::doGravaString(kSecao, QStringLiteral("SERVIDOR"), QStringLiteral("127.0.0.1"));
  TUtilIni::doGravaInteger(kSecao, QStringLiteral("PORTA"), retransmissor->Porta());
  TUtilIni::doGravaInteger(kSecao, QStringLiteral("TEMPO_COMANDO"), 1);
  TUtilIni::doGravaInteger(kSecao, QStringLiteral("TEMPO_CONEXAO"), 1);

  QElapsedTimer relogio;
  std::promise<void> suspenso;
  auto espera = std::async(std::launch::async, [&] {
    QString erro;
    try {
      auto conexao = TFactoryConexao::New();
      EXPECT_EQ(TFactoryDataset::New(conexao)->ToSelectInteger(nullptr, QStringLiteral("SELECT 1")), 1);
      retransmissor->DoSuspender();
      relogio.start();
      suspenso.set_value();
      TFactoryDataset::New(conexao)->ToSelectInteger(nullptr, QStringLiteral("SELECT 2"));
    } catch (const EZelpo& e) {
      erro = e.Mensagem();
    }
    TPoolConexoes::Instancia().DoFecharOciosasDaThread();
    return erro;
  });
  ASSERT_EQ(suspenso.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
  const bool terminou = espera.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  const qint64 decorrido = relogio.elapsed();
  // A statement that would wait for ever: closing the relay's sockets lets the test end.
  if (!terminou) retransmissor.reset();
  const QString erro = espera.get();
  EXPECT_TRUE(terminou) << "the statement still waited after 20 s";
  EXPECT_FALSE(erro.isEmpty()) << "the statement did not fail";
  EXPECT_LT(decorrido, 2000 + 4000) << erro.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Bancos, TServidorSumiuTeste, ::testing::Values(tbPostgreSQL, tbMySQL),
                         [](const ::testing::TestParamInfo<int>& aInfo) {
                           return TBancosTeste::NomeTipo(aInfo.param).toStdString();
                         });

}  // namespace

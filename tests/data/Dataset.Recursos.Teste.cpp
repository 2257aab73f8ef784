// Statement trace, busy pointer, lost and broken connections.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QThread>
#include <thread>

#include "Conexao.Factory.h"
#include "Conexao.GravacaoSqlite.h"
#include "Conexao.Pool.h"
#include "Conexao.Sessao.h"
#include "Conexao.Tipos.h"
#include "Dataset.Factory.h"
#include "Dataset.ZQuery.h"
#include "Log.Texto.h"
#include "Teste.Ambiente.h"
#include "Teste.Bancos.h"
#include "Teste.Esquema.h"
#include "Teste.Impressao.h"
#include "Util.Excecao.h"
#include "Util.FrontEnd.h"
#include "Util.Ini.h"
#include "Util.Relogio.h"

namespace {

// Writes the connection settings first and only then asks the factory for a connection, so the
// requested database type and engine are in place when it is built. Tests declare it after
// TAmbienteTeste, and C++ destroys in reverse order, so its sessions are closed while the
// environment still exists.
class TBaseTeste {
 public:
  explicit TBaseTeste(int aTipoBanco, int aEngine = teFireDAC, const QString& aBanco = QString()) {
    TBancosTeste::DoGravarConexao(aTipoBanco, aEngine, aBanco);
    FConexao = TFactoryConexao::New();
  }
  ~TBaseTeste() {
    // The connection is released before the pool is told to close this thread's idle sessions; in
    // the other order the test's own connection would still be alive during that cleanup.
    FConexao.reset();
    TPoolConexoes::Instancia().DoFecharOciosasDaThread();
  }
  void CriarEsquema(int aTipoBanco) {
    for (const QString& ddl : ToEsquemaTeste(aTipoBanco)) FConexao->ExecuteSQLDireto(ddl);
    // ExecuteSQLDireto leaves the connection open, so it is closed explicitly once the tables
    // exist.
    FConexao->Desconectar();
  }
  // Gives each statement its own dataset while all of them share FConexao.
  std::shared_ptr<iDataset> Novo() { return TFactoryDataset::New(FConexao); }
  std::shared_ptr<iConexao> FConexao;
};

// Returns the message of an EZelpo, or an empty string when the action completes. Other exception
// types pass through and fail the test.
QString ToErro(const std::function<void()>& aAcao) {
  try {
    aAcao();
  } catch (const EZelpo& e) {
    return e.Mensagem();
  }
  return QString();
}

// ---------------------------------------------------------------------------------------------- trace

TEST(TTraceSqlTeste, GravaComandoParametrosESenhaMascarada) {
  TAmbienteTeste ambiente;
  // The fixed clock makes the log file name predictable: 13/12/2024 at 21h gives
  // LogSQL_1312202421.txt, so the hour is part of the name.
  TRelogio::Fixar(QDateTime(QDate(2024, 12, 13), QTime(21, 30, 5)));
  TBaseTeste base(tbSQLite);
  base.FConexao->ExecuteSQLDireto(
      QStringLiteral("CREATE TABLE usuarios (usu_001 INTEGER PRIMARY KEY, usu_002 VARCHAR(40), usu_004 VARCHAR(40))"));
  const QString arquivo = TLogTexto::ToPastaLog(QStringLiteral("SQL")) + QStringLiteral("LogSQL_1312202421.txt");

  TParams p;
  p.AddInteger(QStringLiteral("usu_001"), 0);
  p.AddString(QStringLiteral("usu_002"), QStringLiteral("maria"));
  p.AddString(QStringLiteral("usu_004"), QStringLiteral("segredo123"));
  // This first Save runs with the log off and must not even create the file.
  base.Novo()->Table("usuarios")->PKField("usu_001", false)->Save(p);
  EXPECT_FALSE(QFile::exists(arquivo)) << "trace written while GRAVAR_LOG_SQL is off";

  TUtilIni::doGravaBoolean(QStringLiteral("PARAMETROS"), QStringLiteral("GRAVAR_LOG_SQL"), true);
  TParams dois;
  dois.AddString(QStringLiteral("nome"), QStringLiteral("maria"));
  dois.AddInteger(QStringLiteral("id"), 1);
  base.Novo()->ExecSQL(QStringLiteral("UPDATE usuarios SET usu_002 = :nome WHERE usu_001 = :id"), &dois);
  // Changing the password before the second Save lets the test look for both the old and the new
  // value in the trace.
  p.ParamByName(QStringLiteral("usu_004")).SetValue(QStringLiteral("outrasenha"));
  base.Novo()->Table("usuarios")->PKField("usu_001", false)->Save(p);

  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << arquivo.toStdString();
  const QString texto = QString::fromLocal8Bit(f.readAll());
  const QString separador = QString(34, QLatin1Char('-'));
  // Requiring this block at the very start also shows that nothing from the first Save was logged
  // later. A block is the statement with its named placeholders, one PARAM line per parameter,
  // then a line starting with 34 dashes, with CRLF line ends.
  EXPECT_TRUE(texto.startsWith(QStringLiteral("UPDATE usuarios SET usu_002 = :nome WHERE usu_001 = :id\r\n"
                                              "PARAM [nome] -> maria\r\n"
                                              "PARAM [id] -> 1\r\n") +
                               separador))
      << texto.toStdString();
  EXPECT_TRUE(
      texto.contains(QStringLiteral("UPDATE usuarios SET usu_002 = :usu_002, usu_004 = :usu_004 WHERE "
                                    "usu_001 = :usu_001")));
  // The mask does not reveal the length: the ten characters of "outrasenha" appear as eight
  // asterisks.
  EXPECT_TRUE(texto.contains(QStringLiteral("PARAM [usu_004] -> ********\r\n")));
  EXPECT_FALSE(texto.contains(QStringLiteral("segredo123")));
  EXPECT_FALSE(texto.contains(QStringLiteral("outrasenha")));
}

// A transaction's statements follow the setting as its first statement read it; the next transaction
// (and any statement outside one) reads it again, so turning the log on or off takes effect at once.
TEST(TTraceSqlTeste, TransacaoLeOAjusteUmaVezEAProximaLeDeNovo) {
  TAmbienteTeste ambiente;
  TRelogio::Fixar(QDateTime(QDate(2024, 12, 13), QTime(21, 30, 5)));
  TBaseTeste base(tbSQLite);
  base.FConexao->ExecuteSQLDireto(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, nome VARCHAR(20))"));
  const QString arquivo = TLogTexto::ToPastaLog(QStringLiteral("SQL")) + QStringLiteral("LogSQL_1312202421.txt");
  // The name is written into the SQL text rather than bound, so each statement can be recognised
  // in the log by its quoted value.
  const auto inserir = [&](const QString& aNome) {
    base.Novo()->ExecSQL(QStringLiteral("INSERT INTO t (nome) VALUES ('%1')").arg(aNome));
  };
  // An absent log reads as empty text. The checks for 'um', 'dois' and 'depois' then fail, so the
  // checks for absence cannot pass on their own.
  const auto registrado = [&] {
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
  };

  TUtilIni::doGravaBoolean(QStringLiteral("PARAMETROS"), QStringLiteral("GRAVAR_LOG_SQL"), true);
  base.FConexao->AbrirTransacao();
  // This statement fixes the setting as on for the whole transaction, which is why 'dois' is
  // logged although the setting is switched off before it.
  inserir(QStringLiteral("um"));
  TUtilIni::doGravaBoolean(QStringLiteral("PARAMETROS"), QStringLiteral("GRAVAR_LOG_SQL"), false);
  inserir(QStringLiteral("dois"));
  base.FConexao->FecharTransacao();
  inserir(QStringLiteral("fora"));
  base.FConexao->AbrirTransacao();
  // Here the reverse holds: the setting is off when this transaction reads it, so 'quatro' is
  // missing from the log even though it runs after the switch back on. 'depois' runs outside and
  // is logged.
  inserir(QStringLiteral("tres"));
  TUtilIni::doGravaBoolean(QStringLiteral("PARAMETROS"), QStringLiteral("GRAVAR_LOG_SQL"), true);
  inserir(QStringLiteral("quatro"));
  base.FConexao->FecharTransacao();
  inserir(QStringLiteral("depois"));

  const QString texto = registrado();
  EXPECT_TRUE(texto.contains(QStringLiteral("'um'")));
  EXPECT_TRUE(texto.contains(QStringLiteral("'dois'"))) << "same transaction as 'um'";
  for (const char* fora : {"'fora'", "'tres'", "'quatro'"}) EXPECT_FALSE(texto.contains(QLatin1String(fora))) << fora;
  EXPECT_TRUE(texto.contains(QStringLiteral("'depois'")));
}

// ------------------------------------------------------------------------------------- busy pointer

class TFrontEndCursor : public TFrontEndNulo {
 public:
  // Keeps the calls in order, so a test can check that each busy state is followed by a release.
  void CursorOcupado(bool aOcupado) override { FChamadas << (aOcupado ? "ocupado" : "livre"); }
  QStringList FChamadas;
};

TEST(TCursorOcupadoTeste, SoAEngineZeroMostraOCursorOcupadoNaThreadDaInterface) {
  // Two selects run for each engine, one here and one on a worker thread. With teFireDAC exactly
  // one "ocupado", "livre" pair is expected, from the select on this thread; with teZeos the list
  // stays empty.
  for (int engine : {teFireDAC, teZeos}) {
    TAmbienteTeste ambiente;
    auto frente = std::make_shared<TFrontEndCursor>();
    TFrontEnd::Definir(frente);
    {
      TBaseTeste base(tbSQLite, engine);
      base.Novo()->ToSelectInteger(nullptr, QStringLiteral("SELECT 1"));
      // A worker thread's statements leave the pointer alone: the screen stays usable meanwhile.
      std::thread worker([&] { base.Novo()->ToSelectInteger(nullptr, QStringLiteral("SELECT 2")); });
      // The lambda holds base by reference, so the thread must end before base leaves this block.
      worker.join();
    }
    // The front end is removed after base is destroyed, so calls made while closing would be
    // recorded too. The local pointer keeps the list readable afterwards.
    TFrontEnd::Definir(nullptr);
    if (engine == teFireDAC)
      EXPECT_EQ(frente->FChamadas, (QStringList{"ocupado", "livre"}));
    else
      EXPECT_TRUE(frente->FChamadas.isEmpty());
  }
}

// --------------------------------------------------------------------------------- lost connection

TEST(TConexaoPerdidaTeste, EngineUmTrocaOErroDeRedeDoFirebirdPelaMensagemDeConexaoPerdida) {
  TAmbienteTeste ambiente;
  int portaMorta = 0;
  {
    QTcpServer s;
    // With no port given, the system picks a free one. The server is destroyed at the end of the
    // block, which leaves a port number where nobody is listening, so the connection attempt
    // fails.
    ASSERT_TRUE(s.listen(QHostAddress::LocalHost));
    portaMorta = s.serverPort();
  }
  const TServidorTeste fb = TBancosTeste::Servidor(tbFirebird);
  for (int engine : {teZeos, teFireDAC}) {
    TBaseTeste base(tbFirebird, engine, fb.PastaFirebird + QStringLiteral("/nao_importa.fdb"));
    TUtilIni::doGravaString(QStringLiteral("CONEXAO"), QStringLiteral("PORTA"), QString::number(portaMorta));
    // The port was changed after base had built its connection, so a new one is created from the
    // updated settings. The database path does not matter because the network connection fails
    // first.
    base.FConexao = TFactoryConexao::New();
    const QString erro =
        ToErro([&] { base.Novo()->ToSelectInteger(nullptr, QStringLiteral("SELECT 1 FROM RDB$DATABASE")); });
    // teZeos replaces the driver's error with a fixed message; teFireDAC keeps the driver's text
    // behind a prefix. That text is compared in upper case so its capitalisation does not matter.
    if (engine == teZeos) {
      EXPECT_EQ(erro, TDatasetZQuery::ToMensagemConexaoPerdida());
    } else {
      EXPECT_TRUE(erro.startsWith(QStringLiteral("Erro [EXECUTAR CONSULTA]: "))) << erro.toStdString();
      EXPECT_TRUE(erro.toUpper().contains(QStringLiteral("COMPLETE NETWORK REQUEST"))) << erro.toStdString();
    }
  }
  const QStringList linhas = TDatasetZQuery::ToMensagemConexaoPerdida().split(QStringLiteral("\r\n"));
  ASSERT_EQ(linhas.size(), 6);
  EXPECT_EQ(linhas[0], QStringLiteral("ERRO DE CONEXÃO !"));
  EXPECT_EQ(linhas[1].size(), 81);
  EXPECT_EQ(linhas[2], "");
  EXPECT_EQ(linhas[3].size(), 81);
  EXPECT_EQ(linhas[4].size(), 81);
  EXPECT_TRUE(linhas[5].endsWith(QStringLiteral("INTERFERÊNCIA")));
}

// ---------------------------------------------------------------------------------- broken session

struct TServidorKill {
  int TipoBanco;
  QString Driver;
  // Run through the session under test, this returns the identifier that SqlMatar later receives
  // from a second connection.
  QString SqlMeuId;
  QString SqlMatar;  // %1: the id
};

void PrintTo(const TServidorKill& aServidor, std::ostream* aSaida) {
  *aSaida << TBancosTeste::NomeTipo(aServidor.TipoBanco).toStdString();
}

// Ends our session from the server side, as a restart or an administrator would.
void DoMatarSessao(const TServidorKill& k, const QString& aBanco, const QString& aId) {
  const TServidorTeste s = TBancosTeste::Servidor(k.TipoBanco);
  const QString nome = QStringLiteral("matador");
  {
    // A separately named Qt connection does the killing, so the session being ended is not the one
    // issuing the command.
    QSqlDatabase db = QSqlDatabase::addDatabase(k.Driver, nome);
    db.setHostName(s.Host);
    db.setPort(s.Porta);
    db.setUserName(s.Usuario);
    db.setPassword(s.Senha);
    db.setDatabaseName(aBanco);
    // Fatal gtest assertions need a function returning void. On failure they leave this function
    // only, and the calling test goes on.
    ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(k.SqlMatar.arg(aId))) << q.lastError().text().toStdString();
    q.finish();
    if (k.TipoBanco == tbFirebird) db.commit();
    // The query is emptied and db leaves its block before removeDatabase, since Qt complains and
    // can leave queries unusable if a connection is removed while still in use.
    q = QSqlQuery();
    db.close();
  }
  QSqlDatabase::removeDatabase(nome);
}

class TSessaoQuebradaTeste : public ::testing::TestWithParam<TServidorKill> {};

TEST_P(TSessaoQuebradaTeste, SessaoDerrubadaEDescartadaEReaberta) {
  const TServidorKill& k = GetParam();
  TAmbienteTeste ambiente;
  TBaseTeste base(k.TipoBanco);
  base.CriarEsquema(k.TipoBanco);
  // No database name was passed to base, so the name actually in use is read back from the
  // settings for the killer connection.
  const QString banco = TUtilIni::doLeString(QStringLiteral("CONEXAO"), QStringLiteral("BANCO"), QString());

  // A read after the kill is answered on a new session.
  const QString id1 = base.Novo()->ToSelectString(nullptr, k.SqlMeuId);
  DoMatarSessao(k, banco, id1);
  EXPECT_EQ(base.Novo()->ToSelectInteger(nullptr, QStringLiteral("SELECT COUNT(*) FROM itens")), 0);
  const QString id2 = base.Novo()->ToSelectString(nullptr, k.SqlMeuId);
  // A different identifier shows that the count was answered by a replacement session and not by
  // the one that was ended.
  EXPECT_NE(id1, id2);

  // A write is not repeated blindly: at most that one statement fails, the next ones work.
  DoMatarSessao(k, banco, id2);
  // The result is ignored on purpose, since this insert may either fail or succeed.
  ToErro([&] { base.Novo()->ExecSQL(QStringLiteral("INSERT INTO itens (id, nome) VALUES (1, 'a')")); });
  base.Novo()->ExecSQL(QStringLiteral("INSERT INTO itens (id, nome) VALUES (2, 'b')"));
  // Filtering on id = 2 keeps the check independent of whether row 1 was stored.
  EXPECT_EQ(base.Novo()->ToSelectInteger(nullptr, QStringLiteral("SELECT COUNT(*) FROM itens WHERE id = 2")), 1);
  // Two sessions were ended, yet the thread must own just one: broken sessions leave the pool
  // instead of piling up.
  EXPECT_EQ(TPoolConexoes::Instancia().QuantidadeDaThread(), 1);
}

TEST_P(TSessaoQuebradaTeste, SessaoOciosaEVerificadaAntesDeUmaEscrita) {
  const TServidorKill& k = GetParam();
  TAmbienteTeste ambiente;
  TBaseTeste base(k.TipoBanco);
  base.CriarEsquema(k.TipoBanco);
  const QString banco = TUtilIni::doLeString(QStringLiteral("CONEXAO"), QStringLiteral("BANCO"), QString());
  // Every reuse counts as "after a pause": the session is asked before the write and replaced.
  TSessaoConexao::DefinirOciosidadeSemTeste(0);
  // The limit is set through a static call and would outlast this test. A destructor puts 2000
  // back even when an assertion or exception ends the test early.
  struct TRestaura {
    ~TRestaura() { TSessaoConexao::DefinirOciosidadeSemTeste(2000); }
  } restaura;
  base.FConexao->Conectar();  // the program keeps its connection open between runs
  // The identifier is read over the connection that is already open, so the session killed is the
  // one the next write would reuse.
  DoMatarSessao(k, banco, base.Novo()->ToSelectString(nullptr, k.SqlMeuId));
  // Unlike the previous test, no failure is tolerated here: the insert is not wrapped in ToErro,
  // and the count of 1 rules out both a lost and a repeated write.
  base.Novo()->ExecSQL(QStringLiteral("INSERT INTO itens (id, nome) VALUES (1, 'depois da pausa')"));
  EXPECT_EQ(base.Novo()->ToSelectInteger(nullptr, QStringLiteral("SELECT COUNT(*) FROM itens")), 1);
}

// Each entry pairs the query for a session's own identifier with the command that ends it.
// Firebird has no kill statement here: deleting the row from its monitoring table closes the
// attachment.
INSTANTIATE_TEST_SUITE_P(
    Servidores, TSessaoQuebradaTeste,
    ::testing::Values(
        TServidorKill{tbPostgreSQL, "QPSQL", "SELECT pg_backend_pid()", "SELECT pg_terminate_backend(%1)"},
        TServidorKill{tbMySQL, "QMYSQL", "SELECT CONNECTION_ID()", "KILL %1"},
        TServidorKill{tbFirebird, "QIBASE",
                      "SELECT MON$ATTACHMENT_ID FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION",
                      "DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = %1"}),
    [](const ::testing::TestParamInfo<TServidorKill>& i) {
      // The type name becomes part of the test name and gtest rejects duplicates, so a second
      // entry for the same database type would need a different naming rule.
      return TBancosTeste::NomeTipo(i.param.TipoBanco).toStdString();
    });

// --------------------------------------------------------------------------------- thread sessions

TEST(TSessoesDeThreadTeste, SessoesDeUmaThreadFechamQuandoElaTermina) {
  TAmbienteTeste ambiente;
  TBaseTeste base(tbPostgreSQL);
  // Counts the other sessions on this database, leaving out the one that asks. The test therefore
  // needs the database to itself, which the first expectation of 0 confirms.
  const QString contar = QStringLiteral(
      "SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() AND pid <> "
      "pg_backend_pid()");
  EXPECT_EQ(base.Novo()->ToSelectInteger(nullptr, contar), 0);
  std::thread worker([&] { base.Novo()->ToSelectInteger(nullptr, QStringLiteral("SELECT 1")); });
  worker.join();
  // The worker's backend goes away once the server notices the closed socket.
  QDeadlineTimer prazo(10000);
  // Starts at -1 so that a loop that never got an answer cannot pass as zero sessions.
  int outras = -1;
  // Asks again every 50 ms for up to ten seconds, since the server removes the session some time
  // after the thread has ended.
  while (!prazo.hasExpired()) {
    outras = base.Novo()->ToSelectInteger(nullptr, contar);
    if (outras == 0) break;
    QThread::msleep(50);
  }
  EXPECT_EQ(outras, 0);
}

TEST(TExecuteSqlDiretoTeste, RodaOTextoComoEstaEDeixaAConexaoAberta) {
  TAmbienteTeste ambiente;
  TBaseTeste base(tbSQLite);
  base.FConexao->ExecuteSQLDireto(QStringLiteral("CREATE TABLE t (v VARCHAR(10))"));
  // The colon must reach the table unchanged: this call sends the text without treating
  // :nao_e_parametro as a placeholder.
  base.FConexao->ExecuteSQLDireto(QStringLiteral("INSERT INTO t VALUES (':nao_e_parametro')"));
  EXPECT_TRUE(base.FConexao->isConectado());
  EXPECT_EQ(base.Novo()->ToSelectString(nullptr, QStringLiteral("SELECT v FROM t")), ":nao_e_parametro");
  EXPECT_THROW(base.FConexao->ExecuteSQLDireto(QStringLiteral("INSERT INTO inexistente VALUES (1)")), EZelpo);
}

}  // namespace

// ------------------------------------------------------------------------------ SQLite's own binding

TEST(TGravacaoSqliteTeste, GravaCadaValorComoODriverDoQt) {
  // The same values written through SQLite's own interface and through Qt's driver must be stored
  // alike, type and content; a failure must carry the message Qt's error would.
  TAmbienteTeste ambiente;
  {
    QSqlDatabase banco = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("gravacao_sqlite"));
    banco.setDatabaseName(ambiente.Caminho("gravacao.db"));
    ASSERT_TRUE(banco.open());
    // Columns are declared without a type, so SQLite applies no conversion on storage and typeof
    // reports what was really bound. The extra obrigatorio column falls back to its default of 1
    // in these inserts and serves the failure checks below.
    const QStringList colunas = {"c0", "c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8", "c9", "c10", "c11", "c12"};
    QSqlQuery q(banco);
    for (const char* tabela : {"direto", "qt"})
      ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE %1 (%2, obrigatorio NOT NULL DEFAULT 1)")
                             .arg(QLatin1String(tabela), colunas.join(", "))));
    // One value per column, in the same order, so both lists must grow together. 9007199254740993
    // is 2^53 + 1, which a double cannot represent, so a detour through floating point would show.
    // The byte array states its length because its first byte is zero.
    const std::vector<QVariant> valores = {QStringLiteral("texto ç€"),
                                           QString(),
                                           QStringLiteral(""),
                                           42,
                                           true,
                                           1.5,
                                           qlonglong(9007199254740993LL),
                                           QDateTime(QDate(2026, 12, 15), QTime(8, 30, 5, 120)),
                                           QTime(23, 59, 1),
                                           QDate(2026, 1, 2),
                                           QByteArray("\x00\x01\xFF", 3),
                                           QByteArray(),
                                           QVariant()};
    const QString marcadores = QStringList(colunas.size(), QStringLiteral("?")).join(", ");
    const QString insercao = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)");

    // Qt's handle is a QVariant containing a sqlite3 pointer, so its data is read as a pointer to
    // that pointer. The handle belongs to the driver, so banco must remain open while direto is in
    // use.
    TGravacaoSqlite direto(*static_cast<sqlite3* const*>(banco.driver()->handle().constData()));
    direto.Executar(insercao.arg("direto", colunas.join(", "), marcadores), valores);
    ASSERT_TRUE(q.prepare(insercao.arg("qt", colunas.join(", "), marcadores)));
    for (size_t i = 0; i < valores.size(); ++i) q.bindValue(static_cast<int>(i), valores[i]);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();

    for (const QString& c : colunas) {
      // Joins type and content in one text, so 42 reads as integer:42. The first arg fills both %1
      // marks with the column, and the later call fills %2 with the table.
      const QString consulta = QStringLiteral("SELECT typeof(%1) || ':' || quote(%1) FROM %2").arg(c);
      QSqlQuery a(banco), b(banco);
      ASSERT_TRUE(a.exec(consulta.arg("direto")) && a.next());
      ASSERT_TRUE(b.exec(consulta.arg("qt")) && b.next());
      EXPECT_EQ(a.value(0).toString(), b.value(0).toString()) << c.toStdString();
    }

    // An explicit NULL is not replaced by the column's default, so it breaks the NOT NULL rule and
    // produces an error on both paths.
    const QString nulo = QStringLiteral("INSERT INTO %1 (obrigatorio) VALUES (?)");
    ASSERT_TRUE(q.prepare(nulo.arg("qt")));
    q.bindValue(0, QVariant());
    ASSERT_FALSE(q.exec());
    // SQLite's message names the table, so "qt." is changed to "direto." before the two texts are
    // compared.
    EXPECT_EQ(ToErro([&] { direto.Executar(nulo.arg("direto"), {QVariant()}); }),
              q.lastError().databaseText().replace(QStringLiteral("qt."), QStringLiteral("direto.")));
    EXPECT_EQ(ToErro([&] { direto.Executar(nulo.arg("direto"), {}); }), QStringLiteral("Parameter count mismatch"));
    // The value count is right this time, so the refusal comes from the second statement alone.
    EXPECT_EQ(ToErro([&] { direto.Executar(nulo.arg("direto") + "; DELETE FROM qt", {1}); }),
              QStringLiteral("Unable to execute multiple statements at a time"));
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM qt")) && q.next());
    // One row, from the first insert: the NULL insert added nothing and the appended DELETE did
    // not run.
    EXPECT_EQ(q.value(0).toInt(), 1);
    q.finish();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("gravacao_sqlite"));
}

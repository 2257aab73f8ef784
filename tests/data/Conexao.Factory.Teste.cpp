/*
 * Checks how a connection object is built from the CONEXAO keys of the ini file, and which dataset
 * class or error that connection then leads to. Most tests write a few keys, let
 * TFactoryConexao::New read them, and inspect the resulting fields through the common base class.
 * Keys stay in force until they are written again, so the order of writes and builds inside a test
 * matters. Building and connecting are checked apart: some wrong settings must fail in New, others
 * only in Conectar.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "Conexao.Base.h"
#include "Conexao.DBExpress.h"
#include "Conexao.Factory.h"
#include "Conexao.Firedac.h"
#include "Conexao.Tipos.h"
#include "Conexao.Zeos.h"
#include "Dataset.FDQuery.h"
#include "Dataset.Factory.h"
#include "Dataset.ZQuery.h"
#include "Teste.Ambiente.h"
#include "Teste.Impressao.h"
#include "Util.Criptografia.h"
#include "Util.Excecao.h"
#include "Util.Ini.h"

namespace {

class TFactoryConexaoTeste : public ::testing::Test {
 protected:
  // Writes a text key only; TIPO_BANCO and TIPO_ENGINE go through doGravaInteger in the tests
  // themselves.
  void Gravar(const char* aChave, const QString& aValor) {
    TUtilIni::doGravaString(QStringLiteral("CONEXAO"), QLatin1String(aChave), aValor);
  }
  // The cast is to a reference, so a connection not derived from TConexaoBase throws std::bad_cast
  // instead of giving null. The result does not own the object: with a temporary from New it is
  // valid only until the end of that full expression.
  static TConexaoBase& Campos(const std::shared_ptr<iConexao>& aConexao) {
    return dynamic_cast<TConexaoBase&>(*aConexao);
  }
  // An empty result means New succeeded, so comparing it with an expected message also fails when
  // nothing was thrown. Exceptions other than EZelpo pass through to googletest.
  static QString ToMensagemNew() {
    try {
      TFactoryConexao::New();
    } catch (const EZelpo& e) {
      return e.Mensagem();
    }
    return QString();
  }
  // Googletest makes a new fixture object for each test, so the environment exists before the
  // first ini write and outlives the locals of the test body.
  TAmbienteTeste FAmbiente;
};

TEST_F(TFactoryConexaoTeste, SemSecaoConexaoUsaPadroes) {
  auto c = TFactoryConexao::New();
  // An ASSERT, because a null pointer would also fail the cast and the lines below dereference c.
  ASSERT_NE(dynamic_cast<TConexaoFiredac*>(c.get()), nullptr);
  EXPECT_EQ(c->ToTipoBanco(), tbPostgreSQL);
  EXPECT_EQ(c->ToTipoEngine(), teFireDAC);
  const TConexaoBase& f = Campos(c);
  EXPECT_EQ(f.ToUser(), "postgres");
  EXPECT_EQ(f.ToPassword(), "");
  EXPECT_EQ(f.ToPorta(), "5432");
  EXPECT_EQ(f.ToDriver(), "PG");
  EXPECT_EQ(f.ToDatabase(), "");
  EXPECT_EQ(f.ToServer(), "");
  EXPECT_FALSE(c->isConectado());                                // built, not opened
  EXPECT_FALSE(QFile::exists(FAmbiente.Caminho("Config.ini")));  // reading creates nothing
}

struct TCasoPorta {
  int TipoBanco;
  QString Porta;
  QString Esperada;
};

TEST_F(TFactoryConexaoTeste, PortaPadraoEReescritaDoFirebird) {
  // The Firebird row with 8082 must come out as 3050, while PostgreSQL keeps the same 8082: the
  // rewrite belongs to one kind and not to the number. Kind 7 is outside the named ones and has no
  // default.
  const std::vector<TCasoPorta> casos = {
      {tbFirebird, "8082", "3050"}, {tbPostgreSQL, "8082", "8082"}, {tbSQLServer, "", "1432"}, {tbFirebird, "", "3050"},
      {tbSQLite, "", "0"},          {tbMySQL, "", "3306"},          {tbMySQL, "3307", "3307"}, {7, "", ""},
  };
  // Both keys are written in each round, so nothing of the previous row leaks into the next build.
  for (const auto& c : casos) {
    TUtilIni::doGravaInteger(QStringLiteral("CONEXAO"), QStringLiteral("TIPO_BANCO"), c.TipoBanco);
    Gravar("PORTA", c.Porta);
    EXPECT_EQ(Campos(TFactoryConexao::New()).ToPorta(), c.Esperada) << c.TipoBanco << " " << c.Porta.toStdString();
  }
}

struct TCasoDriver {
  int Engine;
  int TipoBanco;
  QString Esperado;
};

TEST_F(TFactoryConexaoTeste, DriverPadraoPorEngineETipo) {
  // The default depends on the pair and not on the kind alone: PostgreSQL is "PG" on engine 0 but
  // "postgresql-9" on engine 1.
  const std::vector<TCasoDriver> casos = {
      {0, tbFirebird, "FB"},
      {0, tbPostgreSQL, "PG"},
      {0, tbSQLite, "SQLite"},
      {0, tbSQLServer, "MSSQL"},
      {0, tbMySQL, "MySQL"},
      {1, tbFirebird, "firebird-2.5"},
      {1, tbPostgreSQL, "postgresql-9"},
      {1, tbSQLite, "sqlite-3"},
      {1, tbSQLServer, "mssql"},
      {1, tbMySQL, "mysqld-5"},
      {2, tbFirebird, "Firebird"},
      {2, tbPostgreSQL, ""},
      {2, tbSQLite, "Sqlite"},
      {2, tbSQLServer, "MSSQL"},
      {2, tbMySQL, "MySQL"},
      {0, 7, ""},
  };
  for (const auto& c : casos) {
    TUtilIni::doGravaInteger(QStringLiteral("CONEXAO"), QStringLiteral("TIPO_BANCO"), c.TipoBanco);
    TUtilIni::doGravaInteger(QStringLiteral("CONEXAO"), QStringLiteral("TIPO_ENGINE"), c.Engine);
    Gravar("PORTA", "1");  // engine 1 needs a number even where the kind has no default
    EXPECT_EQ(Campos(TFactoryConexao::New()).ToDriver(), c.Esperado) << c.Engine << "/" << c.TipoBanco;
  }
  // A stored driver is kept as it is.
  Gravar("DRIVER", "QPSQL");
  // The ini still holds engine 0 and kind 7 from the last row, a pair without a default, so this
  // text can only come from the DRIVER key.
  EXPECT_EQ(Campos(TFactoryConexao::New()).ToDriver(), "QPSQL");
}

TEST_F(TFactoryConexaoTeste, SenhaDescriptografadaSoNaEngineZero) {
  // Encrypted here by the program's own routine, so the test does not depend on a fixed cipher
  // text.
  const QString cifrada = TUtilCriptografia::doCriptografar(QStringLiteral("s3nh@"));
  Gravar("SENHA", cifrada);
  TUtilIni::doGravaInteger(QStringLiteral("CONEXAO"), QStringLiteral("TIPO_ENGINE"), 0);
  EXPECT_EQ(Campos(TFactoryConexao::New()).ToPassword(), "s3nh@");
  TUtilIni::doGravaInteger(QStringLiteral("CONEXAO"), QStringLiteral("TIPO_ENGINE"), 1);
  // Same stored SENHA, other engine: the text must arrive exactly as it was written, still
  // encrypted.
  EXPECT_EQ(Campos(TFactoryConexao::New()).ToPassword(), cifrada);
  EXPECT_EQ(Campos(TFactoryConexao::New()).ToUser(), "");  // no "postgres" default on engine 1
}

TEST_F(TFactoryConexaoTeste, EnginesSemConexaoLevantamMensagens) {
  // Engines 3 and 4 are recognised and refused by name; 9 and -1 are unknown and must show their
  // number in the message.
  const std::vector<std::pair<int, QString>> casos = {
      {3, "Componente de Acesso UNIDAC não implementado !"},
      {4, "Componente de Acesso RESTDW não implementado !"},
      {9, "Componente de Acesso desconhecido (TIPO_ENGINE = 9) !"},
      {-1, "Componente de Acesso desconhecido (TIPO_ENGINE = -1) !"},
  };
  for (const auto& [engine, mensagem] : casos) {
    TUtilIni::doGravaInteger(QStringLiteral("CONEXAO"), QStringLiteral("TIPO_ENGINE"), engine);
    EXPECT_EQ(ToMensagemNew(), mensagem);
  }
}

TEST_F(TFactoryConexaoTeste, EngineUmComPortaNaoNumericaFalha) {
  TUtilIni::doGravaInteger(QStringLiteral("CONEXAO"), QStringLiteral("TIPO_ENGINE"), 1);
  Gravar("PORTA", "abc");
  // Engine 1 turns the port into a number while the object is being built, so the error comes from
  // New and not from Conectar.
  EXPECT_EQ(ToMensagemNew(), "'abc' is not a valid integer value");
  // Engine 0 keeps the text; the connection fails when it is used.
  TUtilIni::doGravaInteger(QStringLiteral("CONEXAO"), QStringLiteral("TIPO_ENGINE"), 0);
  auto c = TFactoryConexao::New();
  EXPECT_EQ(Campos(c).ToPorta(), "abc");
  EXPECT_THROW(c->Conectar(), EZelpo);
  EXPECT_FALSE(c->isConectado());
}

TEST_F(TFactoryConexaoTeste, DriverDesconhecidoFalhaAoConectarComMensagemClara) {
  Gravar("DRIVER", "Oracle");
  // New accepts the unknown name; it is only looked up when connecting.
  auto c = TFactoryConexao::New();
  try {
    c->Conectar();
    // FAIL by default records the failure and returns instead of throwing, so the catch below does
    // not see it.
    FAIL() << "connected with an unknown driver";
  } catch (const EZelpo& e) {
    EXPECT_EQ(e.Mensagem(), "Driver do banco de dados desconhecido: \"Oracle\".");
  }
  EXPECT_FALSE(c->isConectado());
}

TEST_F(TFactoryConexaoTeste, IdentificadoresDeDriverIgnoramCaixa) {
  TUtilIni::doGravaInteger(QStringLiteral("CONEXAO"), QStringLiteral("TIPO_BANCO"), tbSQLite);
  const QString arquivo = FAmbiente.Caminho("loja.db");
  // The file must exist before connecting, because a missing one is refused. A file of zero bytes
  // is a valid empty SQLite database.
  QFile(arquivo).open(QIODevice::WriteOnly);
  Gravar("BANCO", arquivo);
  // The first three are the default names of engines 0, 1 and 2, so a driver stored under one
  // engine still works under another; QSQLITE is Qt's own name for it.
  for (const char* driver : {"SQLite", "sqlite-3", "Sqlite", "QSQLITE", "SQLITE"}) {
    Gravar("DRIVER", QLatin1String(driver));
    auto c = TFactoryConexao::New();
    EXPECT_NO_THROW(c->Conectar()) << driver;
    EXPECT_TRUE(c->isConectado());
    c->Desconectar();
  }
}

// A connection of an engine that no connection class serves: only the dataset factory's answer to
// such an engine is looked at.
class TConexaoSemClasse : public TConexaoBase {
 public:
  explicit TConexaoSemClasse(int aEngine) : TConexaoBase(aEngine, tbSQLite) {}
  // Reads no settings. shared_from_this needs an owning shared_ptr, so objects of this class must
  // come from make_shared.
  std::shared_ptr<iConexao> LerParametros() override { return shared_from_this(); }

 protected:
  QString ToDriverPadrao(int) const override { return QString(); }
};

TEST_F(TFactoryConexaoTeste, FactoryDeDatasetPelaEngineDaConexao) {
  // The null row checks that a missing connection gets its own message instead of a crash. The
  // wording differs from the connection factory's for engine 4: RDW here, RESTDW there.
  const std::vector<std::pair<std::shared_ptr<iConexao>, QString>> casos = {
      {TConexaoDBExpress::New(tbSQLite), "Componente de Acesso BDExpress não implementado !"},
      {std::make_shared<TConexaoSemClasse>(teUniDAC), "Componente de Acesso UNIDAC não implementado !"},
      {std::make_shared<TConexaoSemClasse>(teRESTDW), "Componente de Acesso RDW não implementado !"},
      {std::make_shared<TConexaoSemClasse>(9), "Componente de Acesso desconhecido (TIPO_ENGINE = 9) !"},
      {nullptr, "Conexão com o banco de dados não criada."},
  };
  for (const auto& [conexao, mensagem] : casos) {
    try {
      TFactoryDataset::New(conexao);
      // The connection may be null here, hence the -1. ADD_FAILURE is not fatal, so the remaining
      // rows still run.
      ADD_FAILURE() << "engine " << (conexao ? conexao->ToTipoEngine() : -1) << " gave a dataset";
    } catch (const EZelpo& e) {
      EXPECT_EQ(e.Mensagem(), mensagem);
    }
  }
  // The temporary shared_ptr lives until the end of the statement, so the raw pointer is still
  // valid during the cast.
  EXPECT_NE(dynamic_cast<TDatasetFDQuery*>(TFactoryDataset::New(TConexaoFiredac::New(tbSQLite)).get()), nullptr);
  EXPECT_NE(dynamic_cast<TDatasetZQuery*>(TFactoryDataset::New(TConexaoZeos::New(tbSQLite)).get()), nullptr);
  // A dataset of one engine refuses a connection of another.
  EXPECT_THROW(TDatasetZQuery::New(TConexaoFiredac::New(tbSQLite)), EZelpo);
  EXPECT_THROW(TDatasetFDQuery::New(TConexaoZeos::New(tbSQLite)), EZelpo);
}

TEST_F(TFactoryConexaoTeste, EngineDoisConectaMasNaoCriaDataset) {
  TUtilIni::doGravaInteger(QStringLiteral("CONEXAO"), QStringLiteral("TIPO_BANCO"), tbSQLite);
  TUtilIni::doGravaInteger(QStringLiteral("CONEXAO"), QStringLiteral("TIPO_ENGINE"), teDBExpress);
  const QString arquivo = FAmbiente.Caminho("loja.db");
  QFile(arquivo).open(QIODevice::WriteOnly);
  Gravar("BANCO", arquivo);
  auto c = TFactoryConexao::New();
  ASSERT_NE(dynamic_cast<TConexaoDBExpress*>(c.get()), nullptr);
  // There is no Conectar before this: the direct statement opens the connection itself and leaves
  // it open, so the refusal below is not due to a closed connection.
  c->ExecuteSQLDireto(QStringLiteral("CREATE TABLE t (id INTEGER)"));
  EXPECT_TRUE(c->isConectado());
  EXPECT_THROW(TFactoryDataset::New(c), EZelpo);
}

TEST_F(TFactoryConexaoTeste, SqliteInexistenteFalhaSemCriarArquivo) {
  TUtilIni::doGravaInteger(QStringLiteral("CONEXAO"), QStringLiteral("TIPO_BANCO"), tbSQLite);
  const QString arquivo = FAmbiente.Caminho("digitado errado.db");
  Gravar("BANCO", arquivo);
  auto c = TFactoryConexao::New();
  try {
    c->Conectar();
    FAIL() << "connected to a missing file";
  } catch (const EZelpo& e) {
    EXPECT_TRUE(e.Mensagem().contains(arquivo)) << e.Mensagem().toStdString();
  }
  // SQLite by default creates a missing file on opening, so a mistyped path would otherwise turn
  // into a new, empty database.
  EXPECT_FALSE(QFile::exists(arquivo));
}

}  // namespace

/*
 * Checks how the connection settings, which arrive as text, become what Qt needs to open a
 * database. ToDriver recognizes the driver's name, and ToParametros fills in a default port and
 * server, refuses bad values and builds the database string in the form each driver expects. The
 * tests compare these results directly, except one that opens real connections through the
 * factory, on the servers of the test fixture.
 */
#include <gtest/gtest.h>

#include "Conexao.Drivers.h"
#include "Conexao.Factory.h"
#include "Conexao.Interfaces.h"
#include "Conexao.Tipos.h"
#include "Teste.Ambiente.h"
#include "Teste.Bancos.h"
#include "Teste.Impressao.h"
#include "Util.Excecao.h"
#include "Util.Ini.h"

namespace {

TEST(TDriversConexaoTeste, IdentificadoresDasTresEnginesENomesDoQt) {
  // Case and outer spaces do not matter (" pg "), and a version may follow the name
  // ("postgresql-9", "mysqld-5").
  const std::vector<std::pair<const char*, const char*>> casos = {
      {"FB", "QIBASE"},        {"firebird-2.5", "QIBASE"}, {"Firebird", "QIBASE"}, {"qibase", "QIBASE"},
      {"PG", "QPSQL"},         {"postgresql-9", "QPSQL"},  {"QPSQL", "QPSQL"},     {"SQLite", "QSQLITE"},
      {"sqlite-3", "QSQLITE"}, {"Sqlite", "QSQLITE"},      {"MSSQL", "QODBC"},     {"mssql", "QODBC"},
      {"MySQL", "QMYSQL"},     {"mysqld-5", "QMYSQL"},     {" pg ", "QPSQL"},
  };
  for (const auto& [id, qt] : casos)
    EXPECT_EQ(TDriversConexao::ToNomeDriverQt(TDriversConexao::ToDriver(QLatin1String(id))), QLatin1String(qt)) << id;
  // "dbxfb.dll" has "fb" inside it and is still refused: containing a known name is not enough.
  for (const char* invalido : {"", "Oracle", "dbxfb.dll"})
    EXPECT_THROW(TDriversConexao::ToDriver(QLatin1String(invalido)), EZelpo) << invalido;
}

TEST(TDriversConexaoTeste, PortaVaziaOuZeroTomaOPadraoEInvalidaFalha) {
  EXPECT_EQ(TDriversConexao::ToParametros("PG", "h", "", "b", "u", "s").Porta, 5432);
  EXPECT_EQ(TDriversConexao::ToParametros("FB", "h", "0", "b", "u", "s").Porta, 3050);
  EXPECT_EQ(TDriversConexao::ToParametros("MySQL", "h", "3307", "b", "u", "s").Porta, 3307);
  // The same default as the settings' PORTA, for a driver whose kind the settings do not name.
  EXPECT_EQ(TDriversConexao::ToParametros("MSSQL", "h", "", "b", "u", "s").Porta, 1432);
  EXPECT_EQ(TDriversConexao::ToParametros("MSSQL", "h", "0", "b", "u", "s").Porta, 1432);
  EXPECT_TRUE(TDriversConexao::ToParametros("MSSQL", "h", "", "b", "u", "s").Banco.contains(";PORT=1432;"));
  // "12x" must fail rather than be read as 12, and 70000 is above the highest TCP port, 65535.
  for (const char* porta : {"abc", "-1", "70000", "12x"})
    EXPECT_THROW(TDriversConexao::ToParametros("PG", "h", QLatin1String(porta), "b", "u", "s"), EZelpo) << porta;
}

// An empty server is this computer over TCP, as the boxes name it ("PostgreSQL em localhost:5432"); MySQL's
// client would read the name "localhost" as its local socket, so it gets the loopback address.
TEST(TDriversConexaoTeste, ServidorVazioEEstaMaquinaPorTcp) {
  const std::vector<std::pair<const char*, const char*>> casos = {
      {"PG", "localhost"}, {"FB", "localhost"}, {"MySQL", "127.0.0.1"}, {"MSSQL", "localhost"}};
  for (const auto& [driver, servidor] : casos) {
    // The server is two spaces here, so blank text counts as empty.
    const TParametrosFisicos p = TDriversConexao::ToParametros(QLatin1String(driver), "  ", "", "b", "u", "s");
    EXPECT_EQ(p.Servidor, QLatin1String(servidor)) << driver;
  }
  EXPECT_TRUE(TDriversConexao::ToParametros("MSSQL", "", "", "b", "u", "s").Banco.contains("SERVER={localhost}"));
  // SQLite opens a file, so no default server is filled in.
  EXPECT_TRUE(TDriversConexao::ToParametros("SQLite", "", "", "loja.db", "", "").Servidor.isEmpty());
  EXPECT_EQ(TDriversConexao::ToParametros("PG", "srv", "", "b", "u", "s").Servidor, "srv");
}

// The servers of the fixture listen on loopback TCP only: a store whose SERVIDOR is empty connects.
TEST(TDriversConexaoTeste, ServidorVazioConectaNoServidorDestaMaquina) {
  for (const int tipo : TBancosTeste::Tipos()) {
    if (tipo == tbSQLite) continue;
    TAmbienteTeste ambiente;
    TBancosTeste::DoGravarConexao(tipo);
    // Has to follow DoGravarConexao, which writes the CONEXAO section and would put the server
    // back.
    TUtilIni::doGravaString(QStringLiteral("CONEXAO"), QStringLiteral("SERVIDOR"), QString());
    const auto conexao = TFactoryConexao::New();
    EXPECT_NO_THROW(conexao->Conectar()) << TBancosTeste::NomeTipo(tipo).toStdString();
    EXPECT_TRUE(conexao->isConectado()) << TBancosTeste::NomeTipo(tipo).toStdString();
  }
}

// Braces keep the ";" of a value from ending it, and a "}" inside is doubled: the password a;b}c
// becomes {a;b}}c}. The user and password travel in this string, so their own fields stay empty.
TEST(TDriversConexaoTeste, ConexaoSqlServerProtegeValoresComChaves) {
  const TParametrosFisicos p =
      TDriversConexao::ToParametros("MSSQL", "srv", "1432", "loja", "sa", QStringLiteral("a;b}c"));
  EXPECT_EQ(p.NomeDriverQt, "QODBC");
  EXPECT_EQ(p.Banco,
            "DRIVER={FreeTDS};SERVER={srv};PORT=1432;DATABASE={loja};TDS_Version=7.4;ClientCharset=UTF-8;"
            "UID={sa};PWD={a;b}}c};Timeout=300");
  EXPECT_TRUE(p.Usuario.isEmpty());
  EXPECT_TRUE(p.Senha.isEmpty());
}

TEST(TDriversConexaoTeste, SqliteAbreSemCriarEChaveDoPoolNaoGuardaASenha) {
  const TParametrosFisicos s = TDriversConexao::ToParametros("SQLite", "", "0", "/dados/loja 1.db", "", "");
  // mode=rw opens an existing file and fails on a missing one, where SQLite would otherwise create
  // an empty database. The space becomes %20 because this is a URI, which Qt's driver accepts only
  // with QSQLITE_OPEN_URI.
  EXPECT_EQ(s.Banco, "file:///dados/loja%201.db?mode=rw");
  EXPECT_TRUE(s.Opcoes.contains("QSQLITE_OPEN_URI"));
  const TParametrosFisicos a = TDriversConexao::ToParametros("PG", "h", "1", "b", "u", "senha-secreta");
  const TParametrosFisicos b = TDriversConexao::ToParametros("PG", "h", "1", "b", "u", "outra");
  // Only the passwords differ, and so must the keys, or a connection opened with one password
  // could serve settings that hold another.
  EXPECT_NE(a.ToChavePool(), b.ToChavePool());
  EXPECT_FALSE(a.ToChavePool().contains("senha-secreta"));
}

// An empty path names no file: the owner is asked for one, instead of hearing that the working folder
// is no database.
TEST(TDriversConexaoTeste, SqliteSemCaminhoPedeOArquivo) {
  for (const char* caminho : {"", "   "}) {
    SCOPED_TRACE(caminho);
    try {
      TDriversConexao::ToParametros("SQLite", "", "0", caminho, "", "");
      // Without this line a call that threw nothing would let the test pass.
      ADD_FAILURE() << "no error";
    } catch (const EZelpo& e) {
      EXPECT_EQ(ToMensagem(e), QString::fromUtf8("Informe o arquivo do banco de dados"));
    }
  }
}

}  // namespace

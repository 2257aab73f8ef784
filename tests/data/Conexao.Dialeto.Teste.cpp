// Each connection keeps the database kind of the settings it was made from: a second connection made
// from other settings (the settings page testing a connection while a run works) must not change the
// SQL the first one writes.
#include <gtest/gtest.h>

#include "Conexao.Factory.h"
#include "Conexao.Pool.h"
#include "Conexao.Tipos.h"
#include "Dataset.Factory.h"
#include "Sql.DML.h"
#include "Teste.Ambiente.h"
#include "Teste.Bancos.h"
#include "Teste.Esquema.h"
#include "Teste.Impressao.h"

namespace {

struct TParTipos {
  int Primeiro;
  int Segundo;
};

void PrintTo(const TParTipos& aPar, std::ostream* aSaida) {
  *aSaida << TBancosTeste::NomeTipo(aPar.Primeiro).toStdString() << "+"
          << TBancosTeste::NomeTipo(aPar.Segundo).toStdString();
}

class TDialetoPorConexao : public ::testing::TestWithParam<TParTipos> {
 protected:
  void TearDown() override { TPoolConexoes::Instancia().DoFecharOciosasDaThread(); }
};

// In each pair the first connection would run on the second one's dialect if the kind were shared, and
// that shows on its server: Firebird refuses LIMIT and the others FIRST, SQLite (before 3.44) has no
// CONCAT and MariaDB reads || as OR.
TEST_P(TDialetoPorConexao, DuasConexoesEmTurnosMantemCadaUmaSeuDialeto) {
  TAmbienteTeste ambiente;
  const int tipos[2] = {GetParam().Primeiro, GetParam().Segundo};
  std::shared_ptr<iConexao> conexoes[2];
  for (int i = 0; i < 2; ++i) {
    TBancosTeste::DoGravarConexao(tipos[i]);  // rewrites CONEXAO: the second connection's settings
    conexoes[i] = TFactoryConexao::New();
    for (const QString& ddl : ToEsquemaTeste(tipos[i])) conexoes[i]->ExecuteSQLDireto(ddl);
    conexoes[i]->Desconectar();
  }

  for (int turno = 0; turno < 4; ++turno) {
    const int i = turno % 2;
    const std::shared_ptr<iConexao>& conexao = conexoes[i];
    SCOPED_TRACE(QStringLiteral("turno %1, %2").arg(turno).arg(TBancosTeste::NomeTipo(tipos[i])).toStdString());
    EXPECT_EQ(conexao->ToTipoBanco(), tipos[i]);
    EXPECT_EQ(conexao->ToTipoEngine(), teFireDAC);

    // The key the database gave the row just inserted, by the form of this connection's server.
    const QString nome = QStringLiteral("turno %1").arg(turno);
    TParams linha;
    linha.AddInteger(QStringLiteral("id"), 0);
    linha.AddString(QStringLiteral("nome"), nome);
    const int chave =
        TFactoryDataset::New(conexao)->Table(QStringLiteral("auto_itens"))->PKField("id", true)->Save(linha);
    TParams filtro;
    filtro.AddString(QStringLiteral("nome"), nome);
    EXPECT_EQ(chave, TFactoryDataset::New(conexao)->ToSelectInteger(
                         &filtro, QStringLiteral("SELECT id FROM auto_itens WHERE nome = :nome")));

    // Row limit and concatenation in this connection's dialect: the first row of its own table.
    const QString sql = TSql::New(conexao->ToTipoBanco())
                            ->Select(QStringLiteral("id,"))
                            ->Concatenar({QStringLiteral("nome"), QStringLiteral("'!'")}, QStringLiteral("marcado"))
                            ->From(QStringLiteral("auto_itens"))
                            ->OrderAsc(QStringLiteral("id"))
                            ->Limit(1)
                            ->SQL();
    EXPECT_EQ(sql.startsWith(QStringLiteral("SELECT FIRST 1 ")), tipos[i] == tbFirebird) << sql.toStdString();
    EXPECT_EQ(sql.contains(QStringLiteral(" LIMIT 1")), tipos[i] != tbFirebird) << sql.toStdString();
    const auto primeira = TFactoryDataset::New(conexao)->OpenSQLToCDS(sql);
    ASSERT_EQ(primeira->RecordCount(), 1);
    EXPECT_EQ(primeira->Fields(1).AsString(), QStringLiteral("turno %1!").arg(i));
  }
}

INSTANTIATE_TEST_SUITE_P(Pares, TDialetoPorConexao,
                         ::testing::Values(TParTipos{tbSQLite, tbFirebird}, TParTipos{tbFirebird, tbPostgreSQL},
                                           TParTipos{tbMySQL, tbSQLite}, TParTipos{tbSQLite, tbPostgreSQL}),
                         [](const ::testing::TestParamInfo<TParTipos>& aInfo) {
                           return TBancosTeste::NomeTipo(aInfo.param.Primeiro).toStdString() + "_" +
                                  TBancosTeste::NomeTipo(aInfo.param.Segundo).toStdString();
                         });

}  // namespace

// Finding rows by uuid while a register is written (the keyless row's earlier copy, the rows of an inactive
// element) through the register's uuid map, on every database kind of the test servers: the map follows the
// register's own inserts, updates and deletes, and a uuid matches the rows the database itself matches
// (MariaDB's collation holds "abc" and "ABC" equal, the others do not).
#include <gtest/gtest.h>

#include "Conexao.Tipos.h"
#include "Dataset.Factory.h"
#include "Importacao.Ambiente.h"
#include "Teste.Bancos.h"
#include "Teste.Impressao.h"  // before gtest: QString in failure messages

namespace {

class TMapaUuidTeste : public testing::TestWithParam<int> {
 protected:
  TAmbienteImportacao FAmb{GetParam()};

  // The platform answers exactly these elements (a uuid may come twice, which the simulator's register
  // rows cannot hold); the confirmation goes to the simulator as usual.
  void Unidades(const QByteArray& aElementos) {
    FAmb.DefinirResposta("GET", "/unidades", 200, "{\"registros\":" + aElementos + "}");
    FAmb.Importador().DoReceiveUnidade();
  }
  void Fichas(const QByteArray& aElementos) {
    FAmb.DefinirResposta("GET", "/ficha-tecnica", 200, "{\"registros\":" + aElementos + "}");
    FAmb.Importador().DoReceiveProdutoFichaTecnica();
  }
  // "key=uuid" of every row, by key.
  QStringList Linhas(const QString& aTabela, const QString& aChave) {
    QStringList linhas;
    for (const auto& l : FAmb.Consultar(QStringLiteral("SELECT %1, uuid FROM %2 ORDER BY %1").arg(aChave, aTabela)))
      linhas << l.value(aChave).toString() + "=" + l.value("uuid").toString();
    return linhas;
  }
  // The database's own answer: the keys of the rows whose uuid equals aUuid.
  QStringList ChavesNoBanco(const QString& aTabela, const QString& aChave, const QString& aUuid) {
    TParams filtro;
    filtro.AddString("uuid", aUuid);
    std::unique_ptr<TRecordSet> dados =
        TFactoryDataset::New(FAmb.Conexao())
            ->OpenSQLToCDS(QStringLiteral("SELECT %1 FROM %2 WHERE uuid = :uuid ORDER BY %1").arg(aChave, aTabela),
                           &filtro);
    QStringList chaves;
    for (dados->First(); !dados->Eof(); dados->Next()) chaves << dados->Fields(0).AsString();
    return chaves;
  }
  void InserirFichas(const QStringList& aUuids) {
    for (const QString& uuid : aUuids)
      FAmb.Executar(QStringLiteral("INSERT INTO materiais_composicao (id_material, id_empresa, quantidade, "
                                   "id_composicao, tipo, uuid) VALUES (1, 1, 1, 1, 'I', '%1')")
                        .arg(QString(uuid).replace("'", "''")));
  }
  static QByteArray Ficha(const QString& aUuid, const QString& aStatus) {
    return QStringLiteral(R"({"uuid":"%1","sistema_codigo":0,"id_produto":1,"quantidade":2,"composicao_id":1,)"
                          R"("composicao_tipo":"I","status":"%2"})")
        .arg(aUuid, aStatus)
        .toUtf8();
  }
};

TEST_P(TMapaUuidTeste, UuidRepetidoNaRespostaGravaUmaLinha) {
  Unidades(R"([{"uuid":"rep","sistema_codigo":0,"descricao":"Primeira","sigla":"P","status":"ATIVO"},
               {"uuid":"outra","sistema_codigo":0,"descricao":"Outra","sigla":"O","status":"ATIVO"},
               {"uuid":"rep","sistema_codigo":0,"descricao":"Segunda","sigla":"S","status":"ATIVO"}])");
  EXPECT_EQ(Linhas("unidades", "uni_001"), (QStringList{"1=rep", "2=outra"}));
  EXPECT_EQ(FAmb.Valor("SELECT uni_002 FROM unidades WHERE uni_001 = 1").toString(), "Segunda");
  EXPECT_EQ(FAmb.Confirmacao("/unidades-confirmation"),
            R"({"registros":[{"uuid":"rep","sistema_codigo":"1"},{"uuid":"outra","sistema_codigo":"2"},)"
            R"({"uuid":"rep","sistema_codigo":"1"}]})");
}

TEST_P(TMapaUuidTeste, ChaveRecebidaMudaOUuidDaLinha) {
  FAmb.Executar(
      "INSERT INTO unidades (uni_001, uni_002, uni_003, emp_001, uuid, sit_001) "
      "VALUES (17, 'Antiga', 'AN', 1, 'antigo', 4)");
  Unidades(R"([{"uuid":"x","sistema_codigo":0,"descricao":"X","sigla":"X","status":"ATIVO"},
               {"uuid":"novo","sistema_codigo":17,"descricao":"Nova","sigla":"N","status":"ATIVO"},
               {"uuid":"novo","sistema_codigo":0,"descricao":"Nova outra vez","sigla":"N","status":"ATIVO"},
               {"uuid":"antigo","sistema_codigo":0,"descricao":"Antiga de novo","sigla":"A","status":"ATIVO"},
               {"uuid":"fantasma","sistema_codigo":42,"descricao":"Sem linha","sigla":"F","status":"ATIVO"},
               {"uuid":"fantasma","sistema_codigo":0,"descricao":"Fantasma","sigla":"F","status":"ATIVO"}])");
  // Row 17 took the uuid "novo", so "antigo" is new; key 42 has no row, so "fantasma" is new too.
  EXPECT_EQ(Linhas("unidades", "uni_001"), (QStringList{"17=novo", "18=x", "19=antigo", "20=fantasma"}));
  EXPECT_EQ(FAmb.Valor("SELECT uni_002 FROM unidades WHERE uni_001 = 17").toString(), "Nova outra vez");
  EXPECT_EQ(FAmb.Confirmacao("/unidades-confirmation"),
            R"({"registros":[{"uuid":"x","sistema_codigo":"18"},{"uuid":"novo","sistema_codigo":"17"},)"
            R"({"uuid":"novo","sistema_codigo":"17"},{"uuid":"antigo","sistema_codigo":"19"},)"
            R"({"uuid":"fantasma","sistema_codigo":"42"},{"uuid":"fantasma","sistema_codigo":"20"}]})");
}

TEST_P(TMapaUuidTeste, InativoApagaAsLinhasDoUuidEOSeguinteInsereDeNovo) {
  InserirFichas({"dup", "dup", "outra"});
  const QStringList antes = Linhas("materiais_composicao", "id");
  ASSERT_EQ(antes.size(), 3);
  const QString outra = antes[2].section('=', 0, 0);

  // The first element deletes (and so is the first to need the map), the next ones find rows by uuid.
  Fichas("[" + Ficha("dup", "INATIVO") + "," + Ficha("dup", "ATIVO") + "," + Ficha("outra", "ATIVO") + "," +
         Ficha("dup", "ATIVO") + "," + Ficha("nada", "INATIVO") + "]");
  const QStringList depois = Linhas("materiais_composicao", "id");
  ASSERT_EQ(depois.size(), 2) << depois.join(" ").toStdString();
  EXPECT_EQ(depois[0], outra + "=outra");
  const QString nova = depois[1].section('=', 0, 0);
  EXPECT_EQ(depois[1], nova + "=dup");
  EXPECT_FALSE(antes.contains(depois[1]));  // inserted anew, not one of the deleted rows
  EXPECT_EQ(FAmb.Valor("SELECT COUNT(*) FROM materiais_composicao WHERE quantidade = 2").toInt(), 2);
  EXPECT_EQ(FAmb.Confirmacao("/ficha-tecnica-confirmation"),
            QStringLiteral(R"({"registros":[{"uuid":"dup","sistema_codigo":"-1"},{"uuid":"dup","sistema_codigo":"%1"},)"
                           R"({"uuid":"outra","sistema_codigo":"%2"},{"uuid":"dup","sistema_codigo":"%1"},)"
                           R"({"uuid":"nada","sistema_codigo":"-1"}]})")
                .arg(nova, outra)
                .toUtf8());
}

// Uuids that differ in case, accents or trailing blanks, and a uuid whose smallest key is not positive.
const QStringList kUuidsDaTabela = {"abc", "ABC", "abc  ", QString::fromUtf8("ábc"), "neg", "neg", "só"};
const QStringList kUuidsRecebidos = {"abc",
                                     "ABC",
                                     "Abc",
                                     "abc ",
                                     QString::fromUtf8("ÁBC"),
                                     "neg",
                                     "zzz",
                                     QString::fromUtf8("SÓ"),
                                     QString::fromUtf8("só")};

TEST_P(TMapaUuidTeste, SemChaveAtualizaALinhaQueOBancoAcharPeloUuid) {
  const QList<int> chaves = {5, 3, 4, 8, -1, 7, 9};
  for (const QString& recebido : kUuidsRecebidos) {
    SCOPED_TRACE(recebido.toStdString());
    FAmb.Executar("DELETE FROM unidades");
    for (int i = 0; i < chaves.size(); ++i)
      FAmb.Executar(QStringLiteral("INSERT INTO unidades (uni_001, uni_002, uni_003, emp_001, uuid, sit_001) "
                                   "VALUES (%1, 'U', 'U', 1, '%2', 4)")
                        .arg(chaves[i])
                        .arg(kUuidsDaTabela[i]));
    const QStringList noBanco = ChavesNoBanco("unidades", "uni_001", recebido);
    int esperada = 10;  // MAX + 1: a new row
    if (!noBanco.isEmpty() && noBanco.first().toInt() > 0) esperada = noBanco.first().toInt();

    FAmb.Sim().LimparDiario();
    Unidades(QStringLiteral(R"([{"uuid":"%1","sistema_codigo":0,"descricao":"Recebida","sigla":"R","status":"ATIVO"}])")
                 .arg(recebido)
                 .toUtf8());
    EXPECT_EQ(
        FAmb.Confirmacao("/unidades-confirmation"),
        QStringLiteral(R"({"registros":[{"uuid":"%1","sistema_codigo":"%2"}]})").arg(recebido).arg(esperada).toUtf8());
    EXPECT_EQ(FAmb.Valor("SELECT COUNT(*) FROM unidades").toInt(), esperada == 10 ? 8 : 7);
  }
}

TEST_P(TMapaUuidTeste, InativoApagaAsLinhasQueOBancoAcharPeloUuid) {
  for (const QString& recebido : kUuidsRecebidos) {
    SCOPED_TRACE(recebido.toStdString());
    FAmb.Executar("DELETE FROM materiais_composicao");
    InserirFichas(kUuidsDaTabela);
    QStringList restantes = Linhas("materiais_composicao", "id");
    for (const QString& chave : ChavesNoBanco("materiais_composicao", "id", recebido))
      restantes.removeIf([&](const QString& l) { return l.section('=', 0, 0) == chave; });

    // Then a keyless element with that uuid: nothing carries it any more, so it is a new row.
    Fichas("[" + Ficha(recebido, "INATIVO") + "," + Ficha(recebido, "ATIVO") + "]");
    QStringList depois = Linhas("materiais_composicao", "id");
    ASSERT_EQ(depois.size(), restantes.size() + 1);
    EXPECT_EQ(depois.mid(0, restantes.size()), restantes);
    EXPECT_EQ(depois.last().section('=', 1), recebido);
  }
}

INSTANTIATE_TEST_SUITE_P(Bancos, TMapaUuidTeste, testing::ValuesIn(TBancosTeste::Tipos()),
                         [](const testing::TestParamInfo<int>& aInfo) {
                           return TBancosTeste::NomeTipo(aInfo.param).toStdString();
                         });

}  // namespace

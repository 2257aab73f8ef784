// Product pictures: the archive served by the simulator is downloaded, unpacked into "imagem_temp" and each
// picture stored in its product's row; hostile archives leave nothing outside the folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QUuid>

#include "Dataset.Factory.h"
#include "Importacao.Ambiente.h"
#include "Teste.Impressao.h"  // before gtest: QString in failure messages
#include "Teste.Zip.h"

namespace {

// Each test runs once per database kind: it sets what the simulator will serve, runs
// DoReceiveProdutoImagens, then checks the rows, the memo lines and the confirmation body. Since
// each seeded product starts with the picture "antiga", the checks can tell a replaced picture
// (new bytes), a cleared one (empty) and an untouched one apart.
class TImagensTeste : public testing::TestWithParam<int> {
 protected:
  TAmbienteImportacao FAmb{GetParam()};

  // The codes "789" and "789_SEM_IMAGEM" are both seeded so that a marker stripped by mistake
  // would show up on the wrong row.
  void SetUp() override {
    int chave = 1;
    for (const char* codigo : {"123", "456", "789", "789_SEM_IMAGEM"}) {
      TParams params;
      params.AddInteger("mat_001", chave++);
      params.AddString("mat_004", codigo);
      params.AddString("mat_003", QStringLiteral("Produto %1").arg(codigo));
      params.AddBlob("mat_010", QByteArray("antiga"));
      TFactoryDataset::New(FAmb.Conexao())
          ->ExecSQL(
              "INSERT INTO materiais (mat_001, mat_004, mat_003, mat_010) VALUES (:mat_001, :mat_004, :mat_003, "
              ":mat_010)",
              &params);
    }
  }
  // A NULL and a zero-length picture both compare equal to QByteArray(), so callers learn that the
  // picture is gone, not how it was stored. The code is pasted into the SQL text and must not
  // contain quotes.
  QByteArray Imagem(const QString& aCodigo) {
    return FAmb.Valor(QStringLiteral("SELECT mat_010 FROM materiais WHERE mat_004 = '%1'").arg(aCodigo)).toByteArray();
  }
  QStringList Processadas() const { return FAmb.Linhas().filter("Processando imagem "); }
};

TEST_P(TImagensTeste, GravaImagemELimpaMarcador) {
  // 10 + 3000 + 2 = 3012 bytes, with a zero byte near the start, so a picture cut at the first NUL
  // or handled as text would not match.
  const QByteArray jpeg =
      QByteArray::fromHex("ffd8ffe000104a464946") + QByteArray(3000, '\x7f') + QByteArray::fromHex("ffd9");
  FAmb.Sim().DefinirArquivoImagens({{"123.jpg", jpeg}, {"456_sem_imagem.jpg", "x"}});
  EXPECT_FALSE(FAmb.Importador().DoReceiveProdutoImagens().IsFalha());

  EXPECT_EQ(Imagem("123"), jpeg);
  // The entry's content "x" is not stored: the "_sem_imagem" suffix clears the picture of product
  // 456.
  EXPECT_EQ(Imagem("456"), QByteArray());
  EXPECT_EQ(Imagem("789"), QByteArray("antiga"));
  EXPECT_EQ(Processadas(),
            (QStringList{"Processando imagem 123.jpg (123) ...", "Processando imagem 456_sem_imagem.jpg (456) ..."}));
  // A cleared picture is confirmed like a stored one, under the code without its suffix; 789 was
  // not in the archive and is not listed.
  EXPECT_EQ(FAmb.Confirmacao("/produtos-imagens-confirmation"), R"({"registros":[{"codigo":"123"},{"codigo":"456"}]})");
  EXPECT_TRUE(QFile::exists(FAmb.Pasta().Caminho("imagens.zip")));
  EXPECT_EQ(FAmb.Linhas().first(), "Consultando Imagens Online ...");
  EXPECT_TRUE(FAmb.LogRecebidas().contains(QString::fromUtf8("Ação:        Importação de Imagens")));
}

TEST_P(TImagensTeste, MarcadorMaiusculoNaoERemovido) {
  FAmb.Sim().DefinirArquivoImagens({{"789_SEM_IMAGEM.jpg", "x"}});
  FAmb.Importador().DoReceiveProdutoImagens();
  // In upper case the suffix still clears the picture, but it stays part of the code, so the row
  // changed is "789_SEM_IMAGEM" and not "789".
  EXPECT_EQ(Imagem("789_SEM_IMAGEM"), QByteArray());
  EXPECT_EQ(Imagem("789"), QByteArray("antiga"));
  EXPECT_EQ(FAmb.Confirmacao("/produtos-imagens-confirmation"), R"({"registros":[{"codigo":"789_SEM_IMAGEM"}]})");
}

TEST_P(TImagensTeste, SemImagensPendentes) {
  FAmb.Importador().DoReceiveProdutoImagens();  // the fixture has no pictures: 404
  // A 404 ends the register with a plain notice instead of an error line.
  EXPECT_EQ(FAmb.Linhas(), (QStringList{"Consultando Imagens Online ...",
                                        QString::fromUtf8("Não existem imagens Online pendentes ...")}));
  EXPECT_FALSE(QFile::exists(FAmb.Pasta().Caminho("imagens.zip")));
  EXPECT_TRUE(FAmb.Confirmacoes("/produtos-imagens-confirmation").isEmpty());
}

TEST_P(TImagensTeste, ArquivoVazio) {
  // 4 signature bytes and 18 zeros form the 22-byte end record of a ZIP without entries, so this
  // archive opens but yields no picture.
  FAmb.Sim().DefinirArquivoImagens(QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
  FAmb.Importador().DoReceiveProdutoImagens();
  EXPECT_EQ(FAmb.Linhas().last(), "Nenhuma imagem recebida ...");
  EXPECT_TRUE(FAmb.Confirmacoes("/produtos-imagens-confirmation").isEmpty());
}

TEST_P(TImagensTeste, ArquivoHostilNaoEscreveForaDaPasta) {
  // A fresh uuid in the name keeps a file left in /tmp by another run from failing the check
  // below.
  const QString fora = QStringLiteral("/tmp/zelpo-evil-%1.jpg").arg(QUuid::createUuid().toString(QUuid::Id128));
  // From "imagem_temp", "../evil.jpg" would land in the parent folder, which is where the test
  // looks for it; the second entry uses an absolute path.
  const QString zip =
      TTesteZip::Criar(FAmb.Pasta().Caminho("hostil.zip"), {{"../evil.jpg", "mal"}, {fora, "mal"}, {"123.jpg", "boa"}});
  QFile f(zip);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  FAmb.Sim().DefinirArquivoImagens(f.readAll());
  // A picture left from an earlier archive is not processed again.
  QDir().mkpath(FAmb.Pasta().Caminho("imagem_temp"));
  TTesteZip::Gravar(FAmb.Pasta().Caminho("imagem_temp/456.jpg"), "velha");

  FAmb.Importador().DoReceiveProdutoImagens();

  EXPECT_FALSE(QFile::exists(FAmb.Pasta().Caminho("evil.jpg")));
  EXPECT_FALSE(QFile::exists(fora));
  // The exact list proves both that 123.jpg was unpacked and that the earlier 456.jpg was removed.
  EXPECT_EQ(QDir(FAmb.Pasta().Caminho("imagem_temp")).entryList(QDir::Files), QStringList{"123.jpg"});
  EXPECT_EQ(Imagem("123"), QByteArray("boa"));
  EXPECT_EQ(Imagem("456"), QByteArray("antiga"));
  // One line for each of the two refused entries; the valid entry beside them is still processed.
  EXPECT_EQ(FAmb.Linhas().filter("Entrada ignorada do arquivo ZIP").size(), 2);
  EXPECT_EQ(FAmb.Confirmacao("/produtos-imagens-confirmation"), R"({"registros":[{"codigo":"123"}]})");
}

TEST_P(TImagensTeste, FalhasDoDownloadEDoArquivo) {
  FAmb.DefinirResposta("GET", "/produtos-imagens", 500, "erro", "text/plain");
  EXPECT_TRUE(FAmb.Importador().DoReceiveProdutoImagens().IsFalha());
  // mid(1) skips the opening "Consultando" line.
  EXPECT_EQ(FAmb.Linhas().mid(1), (QStringList{"Error ao baixar o zip de imagens",
                                               "*** ERRO ***[ENVIA REQUEST IMAGE] Error ao baixar o zip de imagens"}));

  FAmb.LimparLinhas();
  FAmb.Sim().DefinirArquivoImagens(QByteArray("isto não é um zip"));
  EXPECT_TRUE(FAmb.Importador().DoReceiveProdutoImagens().IsFalha());
  EXPECT_TRUE(FAmb.Linhas().last().startsWith("*** ERRO ***[DESCOMPACTAR IMAGENS] "))
      << FAmb.Linhas().last().toStdString();
  EXPECT_TRUE(FAmb.Confirmacoes("/produtos-imagens-confirmation").isEmpty());
}

TEST_P(TImagensTeste, EntradaSemCodigoEIgnorada) {
  // The first two names leave an empty code once suffix and extension are removed; the third shows
  // that a .png is accepted too.
  FAmb.Sim().DefinirArquivoImagens({{"_sem_imagem.jpg", "x"}, {".jpg", "y"}, {"123.png", "z"}});
  FAmb.Importador().DoReceiveProdutoImagens();
  EXPECT_EQ(FAmb.Valor("SELECT COUNT(*) FROM materiais").toInt(), 4);  // no product was inserted
  EXPECT_EQ(Imagem("123"), QByteArray("z"));
  EXPECT_EQ(FAmb.Confirmacao("/produtos-imagens-confirmation"), R"({"registros":[{"codigo":"123"}]})");
}

INSTANTIATE_TEST_SUITE_P(Bancos, TImagensTeste, testing::ValuesIn(TiposBancoImportacao()),
                         [](const auto& aInfo) { return NomeTipoBanco(aInfo.param); });

}  // namespace

// Unpacking the picture archive as outside input: archives are built by the real `zip` tool, entry names
// crafted with `zipnote`, and nothing may land outside the target folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUuid>

#include "Importacao.Zip.h"
#include "Teste.Ambiente.h"
#include "Teste.Zip.h"
#include "Util.Excecao.h"

namespace {

// gtest builds a new fixture object per test, so FLog starts empty and its size counts the
// messages of that test alone.
class TDescompactar : public testing::Test {
 protected:
  TAmbienteTeste FAmbiente;
  QStringList FLog;
  QString Pasta() const { return FAmbiente.Caminho("imagem_temp"); }
  void Extrair(const QString& aZip, const TLimitesZip& aLimites = {}) {
    TDescompactadorZip::DoExtrair(
        aZip, Pasta(), [this](const QString& l) { FLog << l; }, aLimites);
  }
  // Folders are listed along with files, so an unwanted subfolder also breaks the comparisons; a
  // target folder that was not created gives an empty list.
  QStringList Extraidos() const { return QDir(Pasta()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name); }
};

TEST_F(TDescompactar, NomesHostisNuncaSaemDaPasta) {
  // The random name keeps a file left in /tmp by another run from deciding the check below.
  const QString fora = QStringLiteral("/tmp/zelpo-fora-%1.jpg").arg(QUuid::createUuid().toString(QUuid::Id128));
  // One acceptable name, then a parent path, an absolute path, a subfolder, a backslash path, a
  // drive prefix and a bare "..".
  const QString zip = TTesteZip::Criar(FAmbiente.Caminho("hostil.zip"), {{"123.jpg", "foto"},
                                                                         {"../evil.jpg", "mal"},
                                                                         {fora, "mal"},
                                                                         {"sub/456.jpg", "mal"},
                                                                         {"..\\evil2.jpg", "mal"},
                                                                         {"C:evil3.jpg", "mal"},
                                                                         {"..", "mal"}});
  Extrair(zip);

  EXPECT_EQ(Extraidos(), QStringList{"123.jpg"});
  // Seen from imagem_temp, "../evil.jpg" would land here, one level up.
  EXPECT_FALSE(QFile::exists(FAmbiente.Caminho("evil.jpg")));
  EXPECT_FALSE(QFile::exists(fora));
  EXPECT_FALSE(QDir(FAmbiente.Caminho("imagem_temp/sub")).exists());
  // Seven entries less the accepted 123.jpg leave six messages, in archive order, so the first
  // names "../evil.jpg".
  EXPECT_EQ(FLog.size(), 6) << FLog.join("\n").toStdString();
  EXPECT_TRUE(FLog.at(0).startsWith(QString::fromUtf8("Entrada ignorada do arquivo ZIP (nome inválido): ../evil.jpg")));
}

TEST_F(TDescompactar, PastasDoArquivoSaoIgnoradas) {
  // `zip -r` stores the folder entry "fotos/" and the file "fotos/1.jpg".
  QDir(FAmbiente.Pasta()).mkpath("fotos");
  TTesteZip::Gravar(FAmbiente.Caminho("fotos/1.jpg"), "x");
  TTesteZip::Gravar(FAmbiente.Caminho("2.jpg"), "y");
  QProcess zip;
  zip.setWorkingDirectory(FAmbiente.Pasta());
  zip.start("zip", {"-q", "-r", "pastas.zip", "fotos", "2.jpg"});
  ASSERT_TRUE(zip.waitForFinished(30000));
  ASSERT_EQ(zip.exitCode(), 0);

  Extrair(FAmbiente.Caminho("pastas.zip"));
  // The file inside "fotos/" is dropped with its folder; it is not flattened to "1.jpg".
  EXPECT_EQ(Extraidos(), QStringList{"2.jpg"});
}

TEST_F(TDescompactar, EntradaGrandeDemaisEIgnorada) {
  const QString zip = TTesteZip::Criar(FAmbiente.Caminho("grande.zip"),
                                       {{"1.jpg", QByteArray(2000, 'a')}, {"2.jpg", QByteArray(100, 'b')}});
  // Only the entry limit can act here: 2000 bytes exceed 1000, while the total and the entry count
  // stay far below theirs. The oversized entry is skipped with one message and extraction goes on.
  Extrair(zip, {.MaximoEntrada = 1000, .MaximoTotal = 1'000'000, .MaximoEntradas = 100});
  EXPECT_EQ(Extraidos(), QStringList{"2.jpg"});
  ASSERT_EQ(FLog.size(), 1);
  EXPECT_TRUE(FLog.at(0).contains("1.jpg"));
}

TEST_F(TDescompactar, ArquivoQueExpandeDemaisERecusado) {
  const QString zip = TTesteZip::Criar(FAmbiente.Caminho("total.zip"),
                                       {{"1.jpg", QByteArray(1000, 'a')}, {"2.jpg", QByteArray(1000, 'b')}});
  // Each entry is exactly at the 1000 allowed, but together they make 2000 against 1500. Unlike a
  // single oversized entry, this raises.
  EXPECT_THROW(Extrair(zip, {.MaximoEntrada = 1000, .MaximoTotal = 1500, .MaximoEntradas = 100}), EZelpo);
  // Nothing stays behind, not even 1.jpg, which fits the total by itself.
  EXPECT_TRUE(Extraidos().isEmpty());
}

TEST_F(TDescompactar, EntradasDemaisRecusam) {
  const QString zip =
      TTesteZip::Criar(FAmbiente.Caminho("muitas.zip"), {{"1.jpg", "a"}, {"2.jpg", "b"}, {"3.jpg", "c"}});
  // Three one-byte entries against a maximum of two, so the size limits play no part.
  EXPECT_THROW(Extrair(zip, {.MaximoEntrada = 1000, .MaximoTotal = 1000, .MaximoEntradas = 2}), EZelpo);
}

TEST_F(TDescompactar, ArquivoQueNaoEZipFalha) {
  TTesteZip::Gravar(FAmbiente.Caminho("falso.zip"), "isto não é um zip");
  EXPECT_THROW(Extrair(FAmbiente.Caminho("falso.zip")), EZelpo);
}

TEST_F(TDescompactar, ConteudoPreservadoByteAByte) {
  QByteArray binario;
  // 7 and 256 share no factor, so the bytes run through all 256 values, zero and line ends
  // included; 70000 bytes also go past 64 KiB.
  for (int i = 0; i < 70000; ++i) binario.append(static_cast<char>(i * 7));
  const QString zip = TTesteZip::Criar(FAmbiente.Caminho("bin.zip"), {{"9.jpg", binario}});
  Extrair(zip);
  QFile f(Pasta() + "/9.jpg");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), binario);
}

}  // namespace

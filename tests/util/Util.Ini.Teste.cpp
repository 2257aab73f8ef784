/*
 * Pins down how TUtilIni reads and writes INI files, byte for byte. Each test first builds a
 * TAmbienteTeste, which gives the path where Config.ini is expected, then plants exact bytes with
 * Gravar, calls the static TUtilIni methods and checks either the value read or the raw bytes from
 * Ler. Raw bytes are compared after writes because line ends, spacing, comments and order must
 * survive, which a read through TUtilIni would not show.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <vector>

#include "Teste.Ambiente.h"
#include "Teste.Impressao.h"
#include "Util.Excecao.h"
#include "Util.Ini.h"
#include "Util.Relogio.h"

namespace {

// A missing file and an empty one both give an empty array, so an absent file shows up as a failed
// comparison against the expected content.
QByteArray Ler(const QString& aCaminho) {
  QFile f(aCaminho);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Rewrites the file in place, without text mode, so "\n" stays a bare LF on Windows too. The bytes
// are on disk when f closes at the end of the call, before the next TUtilIni read. The return type
// must stay void, since ASSERT_TRUE leaves the function with a plain return; it ends this helper,
// not the calling test.
void Gravar(const QString& aCaminho, const QByteArray& aConteudo) {
  QFile f(aCaminho);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(aConteudo);
}

}  // namespace

TEST(TUtilIni, SemArquivoLeituraDevolvePadraoENaoCriaArquivo) {
  TAmbienteTeste amb;
  EXPECT_EQ(TUtilIni::doLeString("ZELPO_ONLINE", "AMBIENTE", "P"), "P");
  EXPECT_EQ(TUtilIni::doLeInteger("ZELPO_ONLINE", "QTDE_LOTE", 100), 100);
  EXPECT_TRUE(TUtilIni::doLeBoolean("ZELPO_ONLINE", "ENVIAR_DADOS", true));
  // Checked after three reads of different types: falling back to the default must not leave an
  // empty file behind.
  EXPECT_FALSE(QFile::exists(amb.Caminho("Config.ini")));

  // The first write creates file, section and key together, and a new file gets CRLF line ends on
  // every platform.
  TUtilIni::doGravaString("ZELPO_ONLINE", "HASH", "ABC");
  EXPECT_EQ(Ler(amb.Caminho("Config.ini")), QByteArray("[ZELPO_ONLINE]\r\nHASH=ABC\r\n"));
  EXPECT_EQ(TUtilIni::ToCaminhoArquivo(), QDir::toNativeSeparators(amb.Caminho("Config.ini")));
}

// One read of the file planted by the parameterised test. Results of all three types are compared
// as text, so one table can hold them.
struct CasoLeitura {
  const char* Secao;
  const char* Chave;
  const char* Padrao;    // default given to the read
  const char* Esperado;  // expected result as text ("1"/"0" for Booleans)
  char Tipo;             // 's' string, 'i' integer, 'b' Boolean
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// CasoLeitura. Without it a failing case would be printed as raw bytes.
void PrintTo(const CasoLeitura& c, std::ostream* os) {
  *os << c.Secao << "/" << c.Chave << " (" << c.Tipo << " " << c.Padrao << ")";
}

class TUtilIniLeitura : public ::testing::TestWithParam<CasoLeitura> {};

TEST_P(TUtilIniLeitura, LeComAsRegrasDoPerfilDoWindows) {
  TAmbienteTeste amb;
  // The section and some keys are in lower or mixed case while the cases ask in upper case, so the
  // lookup must ignore case. The Banco line has blanks around key, value and quotes. The section
  // given twice at the end shows that the first one answers: AMBIENTE gives "d".
  Gravar(amb.Caminho("Config.ini"),
         "; comentário inicial\n"
         "[conexao]\n"
         "tipo_banco=2\n"
         "  Banco  =  \"C:\\dados\\loja.fdb\"  \n"
         "USUARIO='sysdba'\n"
         "SENHA=\n"
         "ASPAS_DESIGUAIS=\"abc'\n"
         "ASPA_SO=\"\n"
         "HEXA=0x1A\n"
         "HEXA2=0X1a\n"
         "HEXA_SO=0x\n"
         "NEGATIVO=-1\n"
         "DOIS=2\n"
         "ZERO=0\n"
         "PALAVRA=true\n"
         "GRANDE=2147483648\n"
         "MISTO=12abc\n"
         "\n"
         "[ZELPO_ONLINE]\n"
         "AMBIENTE=d\n"
         "[zelpo_online]\n"
         "AMBIENTE=ignorada: vale a primeira seção\n");
  const CasoLeitura c = GetParam();
  QString obtido;
  switch (c.Tipo) {
    case 's':
      obtido = TUtilIni::doLeString(c.Secao, c.Chave, c.Padrao);
      break;
    case 'i':
      // The default travels as text in the table and is converted here, so "7" is passed as 7 and
      // an unreadable value comes back as "7".
      obtido = QString::number(TUtilIni::doLeInteger(c.Secao, c.Chave, QString(c.Padrao).toInt()));
      break;
    case 'b':
      obtido = TUtilIni::doLeBoolean(c.Secao, c.Chave, QString(c.Padrao) == "1") ? "1" : "0";
      break;
  }
  EXPECT_EQ(obtido, QString::fromUtf8(c.Esperado)) << c.Secao << "/" << c.Chave;
}

// An empty value is present for a string read, giving "", but is no number, so integer and Boolean
// reads return the default. Only a matching pair of quotes is removed. HEXA 0x1A gives 1*16+10 =
// 26, while a bare 0x has no digits and gives the default 9. GRANDE is 2^31, one above the largest
// int, so it gives 5 instead of wrapping, and 12abc gives 5, not 12. A Boolean is true for any
// nonzero number, -1 and 2 included; the word "true" is not a number, so it follows whichever
// default is passed.
INSTANTIATE_TEST_SUITE_P(
    Casos, TUtilIniLeitura,
    ::testing::Values(CasoLeitura{"CONEXAO", "TIPO_BANCO", "1", "2", 'i'},
                      CasoLeitura{"CONEXAO", "BANCO", "", "C:\\dados\\loja.fdb", 's'},
                      CasoLeitura{"CONEXAO", "USUARIO", "", "sysdba", 's'},
                      CasoLeitura{"CONEXAO", "SENHA", "padrão", "", 's'},  // present but empty
                      CasoLeitura{"CONEXAO", "SENHA", "7", "7", 'i'}, CasoLeitura{"CONEXAO", "SENHA", "1", "1", 'b'},
                      CasoLeitura{"CONEXAO", "ASPAS_DESIGUAIS", "", "\"abc'", 's'},
                      CasoLeitura{"CONEXAO", "ASPA_SO", "", "\"", 's'}, CasoLeitura{"CONEXAO", "HEXA", "0", "26", 'i'},
                      CasoLeitura{"CONEXAO", "HEXA2", "0", "26", 'i'}, CasoLeitura{"CONEXAO", "HEXA_SO", "9", "9", 'i'},
                      CasoLeitura{"CONEXAO", "NEGATIVO", "0", "1", 'b'}, CasoLeitura{"CONEXAO", "DOIS", "0", "1", 'b'},
                      CasoLeitura{"CONEXAO", "ZERO", "1", "0", 'b'}, CasoLeitura{"CONEXAO", "PALAVRA", "0", "0", 'b'},
                      CasoLeitura{"CONEXAO", "PALAVRA", "1", "1", 'b'}, CasoLeitura{"CONEXAO", "GRANDE", "5", "5", 'i'},
                      CasoLeitura{"CONEXAO", "MISTO", "5", "5", 'i'}, CasoLeitura{"CONEXAO", "FALTANDO", "x", "x", 's'},
                      CasoLeitura{"PARAMETROS", "GRAVAR_LOG_SQL", "0", "0", 'b'},
                      CasoLeitura{"Zelpo_Online", "ambiente", "P", "d", 's'}));

// The file holds all 3000 characters; the limit applies to what a string read returns.
TEST(TUtilIni, ValorLongoCortadoEm2047Caracteres) {
  TAmbienteTeste amb;
  Gravar(amb.Caminho("Config.ini"), "[S]\r\nK=" + QByteArray(3000, 'x') + "\r\n");
  EXPECT_EQ(TUtilIni::doLeString("S", "K", "").size(), 2047);
}

TEST(TUtilIni, GravacaoTrocaNoLugarEAcrescentaSemMexerNoResto) {
  TAmbienteTeste amb;
  // LF line ends, comments, blank lines, odd spacing and a last line without a line end.
  Gravar(amb.Caminho("Config.ini"),
         "; cabeçalho à mão\n"
         "[zelpo_online]\n"
         "  hash = antigo\n"
         "QTDE_LOTE=100\n"
         "\n"
         "[CONEXAO]\n"
         "TIPO_BANCO=1");
  // The key is found despite its case and leading blanks. The text up to the equals sign stays as
  // typed and everything after it is replaced, so "  hash = antigo" becomes "  hash =novo".
  TUtilIni::doGravaString("ZELPO_ONLINE", "HASH", "novo");
  // A new key goes after the last non-blank line of its section, so it lands before the empty line
  // that separates it from [CONEXAO].
  TUtilIni::doGravaBoolean("ZELPO_ONLINE", "ENVIAR_DADOS", true);
  // The last line has no line end, so one must be added first; otherwise the result would be
  // "TIPO_BANCO=1PORTA=-5".
  TUtilIni::doGravaInteger("CONEXAO", "PORTA", -5);
  // An absent section is appended at the end of the file with no blank line before it.
  TUtilIni::doGravaString("PARAMETROS", "GRAVAR_LOG_SQL", "0");
  EXPECT_EQ(Ler(amb.Caminho("Config.ini")), QByteArray("; cabeçalho à mão\n"
                                                       "[zelpo_online]\n"
                                                       "  hash =novo\n"
                                                       "QTDE_LOTE=100\n"
                                                       "ENVIAR_DADOS=1\n"
                                                       "\n"
                                                       "[CONEXAO]\n"
                                                       "TIPO_BANCO=1\n"
                                                       "PORTA=-5\n"
                                                       "[PARAMETROS]\n"
                                                       "GRAVAR_LOG_SQL=0\n"));
  EXPECT_EQ(TUtilIni::doLeString("ZELPO_ONLINE", "HASH", ""), "novo");
  EXPECT_EQ(TUtilIni::doLeInteger("CONEXAO", "PORTA", 0), -5);
}

// Several values in one write land exactly as the same values written one by one, a new section and a
// key given twice included (the last wins).
TEST(TUtilIni, VariosValoresDeUmaVezComoUmAUm) {
  // The last entry names the first one's key in another case, so both must hit the same line: HASH
  // ends as "ultimo" and appears once.
  const std::vector<TValorIni> valores{{"ZELPO_ONLINE", "HASH", "novo"},
                                       {"CONEXAO", "BANCO", "loja.db"},
                                       {"ZELPO_ONLINE", "ENVIAR_DADOS", "1"},
                                       {"NOVA", "X", "a"},
                                       {"zelpo_online", "hash", "ultimo"}};
  // Declared outside the block because the block's end destroys the first environment before the
  // second is created, and the bytes must outlive it.
  QByteArray umAUm;
  {
    TAmbienteTeste amb;
    Gravar(amb.Caminho("Config.ini"), "[ZELPO_ONLINE]\r\nHASH=antigo\r\n");
    for (const TValorIni& v : valores) TUtilIni::doGravaString(v.Secao, v.Chave, v.Valor);
    umAUm = Ler(amb.Caminho("Config.ini"));
  }
  TAmbienteTeste amb;
  Gravar(amb.Caminho("Config.ini"), "[ZELPO_ONLINE]\r\nHASH=antigo\r\n");
  TUtilIni::doGravaValores(valores);
  EXPECT_EQ(Ler(amb.Caminho("Config.ini")), umAUm);
  EXPECT_EQ(TUtilIni::doLeString("ZELPO_ONLINE", "HASH", ""), "ultimo");
}

// New lines copy the line end already used in the file, for an added key as well as for an added
// section.
TEST(TUtilIni, ArquivoComCrLfRecebeLinhasNovasComCrLf) {
  TAmbienteTeste amb;
  Gravar(amb.Caminho("Config.ini"), "[A]\r\nX=1\r\n");
  TUtilIni::doGravaString("A", "Y", "ação");
  TUtilIni::doGravaString("B", "Z", "2");
  // Written in the system's code page (UTF-8 on Linux, the ANSI code page on Windows).
  EXPECT_EQ(Ler(amb.Caminho("Config.ini")),
            "[A]\r\nX=1\r\nY=" + QStringLiteral("ação").toLocal8Bit() + "\r\n[B]\r\nZ=2\r\n");
  EXPECT_EQ(TUtilIni::doLeString("A", "Y", ""), "ação");
}

// Each CR and each LF is written as one space, so "\r\n" becomes two. Kept as they are, they would
// start a real [CONEXAO] section holding SENHA=x.
TEST(TUtilIni, QuebraDeLinhaNoValorNaoCriaChavesNemSecoes) {
  TAmbienteTeste amb;
  TUtilIni::doGravaString("ZELPO_ONLINE", "IDENTIFICACAO", "loja\r\n[CONEXAO]\r\nSENHA=x");
  EXPECT_EQ(TUtilIni::doLeString("CONEXAO", "SENHA", "ausente"), "ausente");
  EXPECT_EQ(TUtilIni::doLeString("ZELPO_ONLINE", "IDENTIFICACAO", ""), "loja  [CONEXAO]  SENHA=x");
}

TEST(TUtilIni, ArquivoSomenteLeituraFalhaComCaminhoCompletoESemAlteracao) {
  TAmbienteTeste amb;
  const QString caminho = amb.Caminho("Config.ini");
  const QByteArray original("[ZELPO_ONLINE]\r\nHASH=1\r\n");
  Gravar(caminho, original);
  ASSERT_TRUE(QFile::setPermissions(caminho, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
  try {
    TUtilIni::doGravaString("ZELPO_ONLINE", "HASH", "2");
    FAIL() << "a gravação deveria falhar";
  } catch (const EZelpo& e) {
    EXPECT_EQ(e.Mensagem(), "Unable to write to " + QDir::toNativeSeparators(caminho));
  }
  // A failed write must leave the old bytes whole, not a truncated or half-written file.
  EXPECT_EQ(Ler(caminho), original);
  // Windows does not delete read-only files, so write permission comes back before amb is
  // destroyed.
  QFile::setPermissions(caminho, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// The optional last argument replaces only the file name; the folder stays the same, and
// Config.ini is not touched.
TEST(TUtilIni, ArquivoComNomeProprio) {
  TAmbienteTeste amb;
  TUtilIni::doGravaInteger("S", "N", 7, "Outro.ini");
  EXPECT_TRUE(QFile::exists(amb.Caminho("Outro.ini")));
  EXPECT_FALSE(QFile::exists(amb.Caminho("Config.ini")));
  EXPECT_EQ(TUtilIni::doLeInteger("S", "N", 0, "Outro.ini"), 7);
}

TEST(TUtilIni, EdicaoAMaoNoLugarEVistaNaLeituraSeguinte) {
  // Reads reuse the file parsed before while it is unchanged; a hand edit of the same size, made in
  // place right after a read or long after it, must still be seen.
  TAmbienteTeste amb;
  const QString caminho = amb.Caminho("Config.ini");
  Gravar(caminho, "[PARAMETROS]\nGRAVAR_LOG_SQL=0\n");
  EXPECT_FALSE(TUtilIni::doLeBoolean("PARAMETROS", "GRAVAR_LOG_SQL", true));
  Gravar(caminho, "[PARAMETROS]\nGRAVAR_LOG_SQL=1\n");
  EXPECT_TRUE(TUtilIni::doLeBoolean("PARAMETROS", "GRAVAR_LOG_SQL", false));

  // Old enough to be kept between reads: the change back-dated, and the clock moved past the inode
  // change that back-dating makes now. The edit below then carries a time of its own.
  {
    // ReadWrite opens without truncating, so the content stays while the time is set; setFileTime
    // needs an open file.
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
  }
  TRelogio::Avancar(3);
  // This read may keep the parsed file, and the next one asks for the same key in lower case, so a
  // kept copy must ignore case as well.
  EXPECT_TRUE(TUtilIni::doLeBoolean("PARAMETROS", "GRAVAR_LOG_SQL", false));
  EXPECT_TRUE(TUtilIni::doLeBoolean("parametros", "gravar_log_sql", false));
  // Same size as before, so only the file's time, now instead of a minute ago, tells that the
  // content changed.
  Gravar(caminho, "[PARAMETROS]\nGRAVAR_LOG_SQL=0\n");
  EXPECT_FALSE(TUtilIni::doLeBoolean("PARAMETROS", "GRAVAR_LOG_SQL", true));
  // A write through TUtilIni must be seen by the next read too, not hidden by what was kept before
  // it.
  TUtilIni::doGravaBoolean("PARAMETROS", "GRAVAR_LOG_SQL", true);
  EXPECT_TRUE(TUtilIni::doLeBoolean("PARAMETROS", "GRAVAR_LOG_SQL", false));
  // With the file gone the default must come back, not the "1" last read from it.
  QFile::remove(caminho);
  EXPECT_FALSE(TUtilIni::doLeBoolean("PARAMETROS", "GRAVAR_LOG_SQL", false));
}

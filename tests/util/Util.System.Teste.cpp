/*
 * Pins the exact results of the static helpers of TUtilSystem: text cleaning, colours, version
 * texts, folder clearing and the choice of the platform address. Most tests run a table of inputs
 * and expected outputs and print the failing input. Those that need files or settings first create
 * a TAmbienteTeste, take their paths from it and write files with the helper below or settings
 * through TUtilIni.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "Teste.Ambiente.h"
#include "Teste.Impressao.h"
#include "Util.Excecao.h"
#include "Util.Ini.h"
#include "Util.System.h"

namespace {

// Creates or overwrites a file, which QFile's destructor closes on return. The parent folder must
// exist already, since QFile makes none. A failed open ends only this helper, not the calling
// test.
void Criar(const QString& aCaminho, const QByteArray& aConteudo = "x") {
  QFile f(aCaminho);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(aConteudo);
}

const QString CR(QChar(13));
const QString BS(QChar('\\'));

}  // namespace

TEST(TUtilSystem, ToClearString) {
  struct Caso {
    QString Entrada, Saida;
  };
  // The backslashes put in for a carriage return survive, so that replacement has to come after
  // the removal of backslashes. A real line feed inside the text is kept.
  const std::vector<Caso> casos = {
      {"12.345.678/0001-90", "12345678000190"},
      {"a b_c+d", "abcd"},
      {"-.,:;* /\\_+\u00B4`", ""},
      {"linha" + CR + "\n" + "fim", "linha" + BS + BS + BS + "n\nfim"},  // CR -> three backslashes and n
      {"x\\ny", "xny"},                                                  // the backslash was removed first
      {"ação#1", "ação#1"},
      {"", ""},
  };
  for (const auto& c : casos) EXPECT_EQ(TUtilSystem::ToClearString(c.Entrada), c.Saida) << c.Entrada.toStdString();
}

TEST(TUtilSystem, ToClearStringJson) {
  struct Caso {
    QString Entrada, Saida;
  };
  // A lone backslash is doubled, but one before n, t, b, r or f ends up as three. Blanks and
  // control characters are trimmed at the ends only.
  const std::vector<Caso> casos = {
      {" diz \"oi\"\n", "diz \\\"oi\\\""},
      {"x\r\n", "x" + BS + BS + BS + "n"},  // the carriage return is no longer a control character
      {BS, BS + BS},
      {BS + "n", BS + BS + BS + "n"},
      {"a" + CR + "b", "a" + BS + BS + BS + "nb"},
      {BS + "t" + BS + "b" + BS + "r" + BS + "f",
       BS + BS + BS + "t" + BS + BS + BS + "b" + BS + BS + BS + "r" + BS + BS + BS + "f"},
      {"d\u00B4agua `x`", "dagua x"},
      {QString("\t\x01 meio \x1F"), "meio"},
      {"tab\treal", "tab\treal"},  // a real tab inside the text stays
      {"", ""},
  };
  for (const auto& c : casos) EXPECT_EQ(TUtilSystem::ToClearStringJson(c.Entrada), c.Saida) << c.Entrada.toStdString();
}

TEST(TUtilSystem, IsPossuiCaracteresValidos) {
  struct Caso {
    QString Texto;
    bool Valido;
  };
  // Leading blanks are skipped ("  Maria", "\tZ"), and valid letters further on do not rescue a
  // refused first character ("#abc"). Accented letters are not all equal: ñ passes, ý does not.
  const std::vector<Caso> casos = {
      {"#abc", false}, {"  Maria", true}, {"", false},    {"   ", false}, {"9", true},  {"Ónibus", true},
      {"ñ", true},     {"ý", false},      {"-x", true},   {"_", true},    {"@", true},  {".", true},
      {",", true},     {"|", true},       {"!oi", false}, {"\"q", false}, {"ø", false}, {"\tZ", true},
  };
  for (const auto& c : casos)
    EXPECT_EQ(TUtilSystem::IsPossuiCaracteresValidos(c.Texto), c.Valido) << c.Texto.toStdString();
}

TEST(TUtilSystem, ConversoesDeCor) {
  EXPECT_EQ(TUtilSystem::ToHexToTStr("FF8000"), "0080FF");
  EXPECT_EQ(TUtilSystem::ToHexToTStr("ABCD"), "CDAB");
  EXPECT_EQ(TUtilSystem::ToHexToTStr(""), "");
  // Red goes to the lowest byte: FF8000 gives 255 + 128 * 256 = 33023.
  EXPECT_EQ(TUtilSystem::ToHexToTColor("FF8000"), 0xFF + 0x80 * 256);
  EXPECT_EQ(TUtilSystem::ToHexToTColor("0000ff"), 0xFF * 65536);
  EXPECT_THROW(TUtilSystem::ToHexToTColor("GG0000"), EZelpo);
  // Four digits are refused here, though ToHexToTStr swaps the pairs of "ABCD" without complaint.
  EXPECT_THROW(TUtilSystem::ToHexToTColor("FF80"), EZelpo);
}

TEST(TUtilSystem, RegraDaVersao) {
  struct Caso {
    int Maj, Min, Rel, Bld;
    const char* Texto;
  };
  // Release and build keep at most their first two digits: 345 becomes 34 and 65535 becomes 65,
  // while 7 stays 7.
  const std::vector<Caso> casos = {{1, 0, 12, 345, "1.0.12.34"},
                                   {3, 1, 0, 7, "3.1.0.7"},
                                   {10, 2, 100, 4000, "10.2.10.40"},
                                   {0, 99, 2024, 65535, "0.99.20.65"}};
  for (const auto& c : casos) EXPECT_EQ(TUtilSystem::ToVersaoTexto(c.Maj, c.Min, c.Rel, c.Bld), c.Texto);
  EXPECT_EQ(TUtilSystem::ToVersaoExecutavel(), "1.0.0.0");
}

TEST(TUtilSystem, VersaoDeOutroExecutavelPeloArquivoAoLado) {
  TAmbienteTeste amb;
  Criar(amb.Caminho("outro.exe"));
  EXPECT_EQ(TUtilSystem::ToVersaoExecutavel(amb.Caminho("outro.exe")), "");
  // The version comes from the text beside the executable; its line end is dropped and the
  // two-digit rule applies, so 400 becomes 40.
  Criar(amb.Caminho("outro.exe.versao"), "2.13.400.5\r\n");
  EXPECT_EQ(TUtilSystem::ToVersaoExecutavel(amb.Caminho("outro.exe")), "2.13.40.5");
  Criar(amb.Caminho("ruim.exe.versao"), "2.x");
  EXPECT_EQ(TUtilSystem::ToVersaoExecutavel(amb.Caminho("ruim.exe")), "");
}

TEST(TUtilSystem, NomeDoComputador) {
  const QString nome = TUtilSystem::ToNomeComputador();
  EXPECT_FALSE(nome.isEmpty());
  EXPECT_LE(nome.size(), 15);
  EXPECT_EQ(nome, nome.toUpper());
  EXPECT_FALSE(nome.contains('.'));
}

TEST(TUtilSystem, DoLimparPastaApagaSoOsArquivosDaPasta) {
  TAmbienteTeste amb;
  TUtilSystem::DoLimparPasta(amb.Caminho("nao_existe"));  // nothing happens
  ASSERT_TRUE(QDir().mkpath(amb.Caminho("upload/sub")));
  Criar(amb.Caminho("upload/1.jpg"));
  Criar(amb.Caminho("upload/.oculto"));
  Criar(amb.Caminho("upload/sub/2.jpg"));
  TUtilSystem::DoLimparPasta(amb.Caminho("upload"));
  // Without QDir::Hidden a surviving .oculto would go unnoticed.
  EXPECT_EQ(QDir(amb.Caminho("upload")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"sub"});
  EXPECT_TRUE(QFile::exists(amb.Caminho("upload/sub/2.jpg")));
}

TEST(TUtilSystem, EnderecoBasePorAmbiente) {
  TAmbienteTeste amb;
  struct Caso {
    const char* Ambiente;  // nullptr: key absent
    const char* Base;
    const char* Chave;
  };
  // The order matters: the row with the key absent must run first, because each later row leaves
  // its AMBIENTE written. Upper and lower case both count, and URL_LOCAL is never written here, so
  // the localhost address is the built-in one.
  const std::vector<Caso> casos = {
      {nullptr, "https://producao.exemplo/api", "URL_PRODUCAO"},
      {"l", "http://localhost:8888/api", "URL_LOCAL"},
      {"B", "https://beta.exemplo/api", "URL_BETA"},
      {"d", "", "URL_DESENVOLVIMENTO"},  // no built-in address
      {"X", "", "AMBIENTE"},
      {"", "", "AMBIENTE"},
  };
  TUtilIni::doGravaString("ZELPO_ONLINE", "URL_PRODUCAO", "https://producao.exemplo/api");
  TUtilIni::doGravaString("ZELPO_ONLINE", "URL_BETA", "https://beta.exemplo/api");
  for (const auto& c : casos) {
    if (c.Ambiente) TUtilIni::doGravaString("ZELPO_ONLINE", "AMBIENTE", c.Ambiente);
    EXPECT_EQ(TUtilSystem::ToAmbienteUrlBase(), c.Base) << (c.Ambiente ? c.Ambiente : "(ausente)");
    EXPECT_EQ(TUtilSystem::ToNomeConfigUrl(), c.Chave) << (c.Ambiente ? c.Ambiente : "(ausente)");
  }
  EXPECT_EQ(TUtilSystem::ToUrlInternet(), "https://www.google.com");
}

TEST(TUtilSystem, OperacoesAuxiliares) {
  EXPECT_EQ(TUtilSystem::ToRemoveAcento("Ação Ñandú è ÿ"), "Acao Nandu è ÿ");
  // The emoji takes two UTF-16 units in a QString, yet yields a single question mark.
  EXPECT_EQ(TUtilSystem::ToRemoveAcentoAnsi("Ação è Ø “x” – 😀 ß"), "Acao e O \"x\" - ? ?");
  EXPECT_DOUBLE_EQ(TUtilSystem::ToTruncar(1.239, 2), 1.23);
  // Cuts toward zero; rounding down would give -8.0.
  EXPECT_DOUBLE_EQ(TUtilSystem::ToTruncar(-7.999, 1), -7.9);
  EXPECT_DOUBLE_EQ(TUtilSystem::ToTruncar(5.5, 0), 5.0);
  EXPECT_DOUBLE_EQ(TUtilSystem::ToTruncar(42, 3), 42.0);
  EXPECT_TRUE(TUtilSystem::IsValueIn(3, {1, 2, 3}));
  EXPECT_FALSE(TUtilSystem::IsValueIn(4, {}));
  EXPECT_EQ(TUtilSystem::ToRetirarZeros("000120"), "120");
  EXPECT_EQ(TUtilSystem::ToRetirarZeros("0000"), "");
  EXPECT_EQ(TUtilSystem::ToCountCaracter("a-b-c", '-'), 2);
  EXPECT_EQ(TUtilSystem::ToNumeros("(11) 9.8a"), "1198");
  EXPECT_EQ(TUtilSystem::ToLetras("a1-Bç"), "aB");
  EXPECT_TRUE(TUtilSystem::IsSubstringExiste({"X", "PIX"}, "  p1i-x "));
  // The search looks for the element inside the text: the blank in " PIX" has no match in "pix".
  EXPECT_FALSE(TUtilSystem::IsSubstringExiste({" PIX"}, "pix"));  // elements are not trimmed
}

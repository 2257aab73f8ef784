/*
 * Exercises the text log through real files: the hour stamp in file names, line endings and
 * prefixes, parameter formatting, clean-up by age and by total size, and errors. Where time
 * matters, TRelogio::Fixar pins the clock and files get back-dated modification times, so the
 * results do not depend on the day of the run. Clean-up is never called directly: a GravarLog sets
 * it off, and the test then checks which files are left. Contents are mostly compared byte for
 * byte, so a change in the log's layout shows up here.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>

#include "Log.Texto.h"
#include "Teste.Ambiente.h"
#include "Teste.Impressao.h"
#include "Util.Excecao.h"
#include "Util.Ini.h"
#include "Util.Relogio.h"

namespace {

// A file that cannot be opened reads as empty, so an absent log fails a content comparison instead
// of stopping the test.
QByteArray Ler(const QString& aCaminho) {
  QFile f(aCaminho);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The ASSERT macros need a void function and return only from this helper: a failure is recorded,
// but the calling test goes on.
void CriarComData(const QString& aCaminho, const QDateTime& aModificacao) {
  QFile f(aCaminho);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("x");
  f.flush();  // a later flush would move the modification time back to now
  ASSERT_TRUE(f.setFileTime(aModificacao, QFileDevice::FileModificationTime));
}

// Its hour stamp is 1312202421, which the expected file names below spell out.
const QDateTime kAgora(QDate(2024, 12, 13), QTime(21, 30, 5));

}  // namespace

// The stamp is day, month, year and hour. Minutes are dropped, not rounded: 07:59 on 5 January
// 2024 gives 0501202407. Without an argument the time comes from TRelogio.
TEST(TLogTexto, CarimboHorario) {
  EXPECT_EQ(TLogTexto::ToCarimboHora(QDateTime(QDate(2024, 1, 5), QTime(7, 59))), "0501202407");
  EXPECT_EQ(TLogTexto::ToCarimboHora(kAgora), "1312202421");
  TAmbienteTeste amb;
  TRelogio::Fixar(QDateTime(QDate(2025, 3, 2), QTime(0, 0)));
  EXPECT_EQ(TLogTexto::ToCarimboHora(), "0203202500");
}

TEST(TLogTexto, PrimeiraGravacaoCriaAsPastasEOArquivoComCrLf) {
  TAmbienteTeste amb;
  TRelogio::Fixar(kAgora);
  const QString nome = "log_EXPORT_" + TLogTexto::ToCarimboHora() + ".txt";
  // The second call must append to the first. The line feed inside the text stays as it is; only
  // the end of each block gets CRLF.
  TLogTexto::New()->Diretorio("enviadas")->NomeArquivo(nome)->GravarLog("linha 1")->GravarLog("ação\nsegunda");
  // Written out instead of reusing nome, so a wrong stamp would be noticed here too.
  const QString caminho = amb.Caminho("Log/enviadas/log_EXPORT_1312202421.txt");
  EXPECT_EQ(TLogTexto::ToPastaLog("enviadas"), QDir::toNativeSeparators(amb.Caminho("Log/enviadas/")));
  // In the system's code page (UTF-8 on Linux, the ANSI code page on Windows).
  EXPECT_EQ(Ler(caminho), "linha 1\r\n" + QStringLiteral("ação").toLocal8Bit() + "\nsegunda\r\n");
}

TEST(TLogTexto, PrefixoDeDataEHoraPorLinha) {
  TAmbienteTeste amb;
  TRelogio::Fixar(kAgora);
  TParams p;
  p.AddInteger("id", 1);
  // A parameter list ends with a dashed line and an empty one. The prefix goes on the dashed line
  // as well, but not on the empty one.
  TLogTexto::New()->NomeArquivo("a.txt")->DataHoraLinha(true)->GravarLog("texto")->GravarLogParams(&p);
  EXPECT_EQ(Ler(amb.Caminho("Log/a.txt")),
            QByteArray("13/12/2024 - 21:30:05 - texto\r\n"
                       "13/12/2024 - 21:30:05 - PARAM [id] -> 1\r\n"
                       "13/12/2024 - 21:30:05 - ----------------------------------\r\n\r\n"));
}

// Age counts in calendar days, not hours. With the clock at 13 December 08:00, a file from 3
// December 23:59:59 is little more than 9 days old and still goes, while one from midnight, a
// second later, stays.
TEST(TLogTexto, LimpezaPorDataDeModificacao) {
  TAmbienteTeste amb;
  TRelogio::Fixar(QDateTime(QDate(2024, 12, 13), QTime(8, 0)));
  const QString pasta = amb.Caminho("Log/SQL/");
  ASSERT_TRUE(QDir().mkpath(pasta + "antiga"));
  struct Caso {
    const char* Nome;
    QDateTime Modificacao;
    bool Fica;
  };
  // Names with another extension or none are included because the clean-up must not depend on it,
  // and the subfolder shows that it goes down the tree.
  const std::vector<Caso> casos = {
      {"dez_dias_10h.txt", QDateTime(QDate(2024, 12, 3), QTime(10, 0)), false},
      {"limite_exato.dat", QDateTime(QDate(2024, 12, 3), QTime(23, 59, 59, 0)), false},
      {"vinte_dias", QDateTime(QDate(2024, 11, 23), QTime(12, 0)), false},
      {"nove_dias_0h.txt", QDateTime(QDate(2024, 12, 4), QTime(0, 0, 0)), true},
      {"hoje.txt", QDateTime(QDate(2024, 12, 13), QTime(7, 0)), true},
      {"antiga/em_subpasta.txt", QDateTime(QDate(2024, 1, 1), QTime(0, 0)), false},
      {"antiga/recente.txt", QDateTime(QDate(2024, 12, 12), QTime(0, 0)), true},
  };
  for (const auto& c : casos) CriarComData(pasta + c.Nome, c.Modificacao);

  TLogTexto::New()->Diretorio("SQL")->NomeArquivo("LogSQL_1312202408.txt")->GravarLog("select 1");
  for (const auto& c : casos) EXPECT_EQ(QFile::exists(pasta + c.Nome), c.Fica) << c.Nome;
  EXPECT_TRUE(QFile::exists(pasta + "LogSQL_1312202408.txt"));
}

// An old file that cannot be deleted (held open elsewhere; here immutable, as root ignores permissions)
// is skipped: the others go and the line is still written.
TEST(TLogTexto, ArquivoAntigoQueNaoSeApagaEPulado) {
  TAmbienteTeste amb;
  TRelogio::Fixar(QDateTime(QDate(2024, 12, 13), QTime(8, 0)));
  const QString pasta = amb.Caminho("Log/SQL/");
  ASSERT_TRUE(QDir().mkpath(pasta));
  const QDateTime antiga(QDate(2024, 11, 1), QTime(10, 0));
  CriarComData(pasta + "a_preso.txt", antiga);
  CriarComData(pasta + "b_velho.txt", antiga);
  // chattr may be absent, lack the rights or have no effect on the file system. The remove, tried
  // only after chattr succeeded, proves that the flag really holds; if the file can be deleted,
  // the test would show nothing.
  if (QProcess::execute("chattr", {"+i", pasta + "a_preso.txt"}) != 0 || QFile::remove(pasta + "a_preso.txt"))
    GTEST_SKIP() << "chattr +i indisponível";

  EXPECT_NO_THROW(TLogTexto::New()->Diretorio("SQL")->NomeArquivo("LogSQL_1312202408.txt")->GravarLog("select 1"));
  // Clears the flag before the checks, so the file can be deleted again afterwards. Do not put an
  // ASSERT before this line: its early return would leave an undeletable file behind.
  QProcess::execute("chattr", {"-i", pasta + "a_preso.txt"});
  EXPECT_TRUE(QFile::exists(pasta + "a_preso.txt"));
  EXPECT_FALSE(QFile::exists(pasta + "b_velho.txt"));
  EXPECT_TRUE(Ler(pasta + "LogSQL_1312202408.txt").startsWith("select 1"));
}

// The retention covers the whole log, whichever folder a block is written to.
TEST(TLogTexto, LimpezaPassaPorTodasAsPastasDoLog) {
  TAmbienteTeste amb;
  TRelogio::Fixar(kAgora);
  for (const char* sub : {"recebidas", "SQL", "atualizacao"}) ASSERT_TRUE(QDir().mkpath(amb.Caminho("Log/") + sub));
  const QStringList velhos = {"Log/velho.txt", "Log/recebidas/velho.txt", "Log/SQL/velho.txt",
                              "Log/atualizacao/velho.txt"};
  for (const QString& v : velhos) CriarComData(amb.Caminho(v), kAgora.addDays(-30));
  CriarComData(amb.Caminho("Log/SQL/recente.txt"), kAgora.addDays(-1));
  // The write goes to a folder that holds none of the old files, so their removal shows that the
  // sweep is not limited to the folder in use.
  TLogTexto::New()->Diretorio("enviadas")->NomeArquivo("log_EXPORT_1312202421.txt")->GravarLog("x");
  for (const QString& v : velhos) EXPECT_FALSE(QFile::exists(amb.Caminho(v))) << v.toStdString();
  EXPECT_TRUE(QFile::exists(amb.Caminho("Log/SQL/recente.txt")));
}

// The ceiling of the whole log: over it, the oldest files go first, across all folders, until the new
// block fits; the file being written stays even when it is the oldest, and its first new line says
// what went.
TEST(TLogTexto, LimiteDaPastaLogApagaOsMaisAntigosPrimeiro) {
  constexpr qint64 kKb = 1024;
  struct Caso {
    const char* Nome;
    const char* LimiteMb;  // nullptr: the default (200 MB)
    QStringList Removidos;
    QByteArray Aviso;
  };
  // The files add up to 300 + 3 × 400 = 1500 KB. Under 1 MB (1024 KB), removing a.txt leaves 1100,
  // still too much, and removing b.txt leaves 700, so c.txt stays. The 800 KB removed are reported
  // as 0,8 MB. A limit of 2 MB is not reached, and "0" turns the ceiling off.
  const std::vector<Caso> casos = {
      {"abaixo do padrão", nullptr, {}, {}},
      {"sem limite", "0", {}, {}},
      {"acima de 1 MB",
       "1",
       {"Log/recebidas/a.txt", "Log/enviadas/b.txt"},
       "Limite da pasta Log (1 MB) atingido: 2 arquivo(s) mais antigo(s) removido(s), 0,8 MB.\r\n"},
      {"acima de 2 MB", "2", {}, {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    TAmbienteTeste amb;
    TRelogio::Fixar(kAgora);
    // Must be set before the write that applies it; for nullptr nothing is stored, so the default
    // holds.
    if (c.LimiteMb) TUtilIni::doGravaString("PARAMETROS", "LIMITE_LOG_MB", c.LimiteMb);
    for (const char* sub : {"recebidas", "enviadas", "SQL"}) ASSERT_TRUE(QDir().mkpath(amb.Caminho("Log/") + sub));
    struct Arquivo {
      QString Nome;
      qint64 Tamanho;
      int HorasAtras;
    };
    // The file written to is the oldest of all: it still stays.
    const QString alvo = "Log/enviadas/log_EXPORT_1312202421.txt";
    // All are at most 5 hours old, so clean-up by age leaves them alone and only the size limit
    // can remove them.
    const std::vector<Arquivo> arquivos = {{alvo, 300 * kKb, 5},
                                           {"Log/recebidas/a.txt", 400 * kKb, 3},
                                           {"Log/enviadas/b.txt", 400 * kKb, 2},
                                           {"Log/SQL/c.txt", 400 * kKb, 1}};
    for (const Arquivo& a : arquivos) {
      QFile f(amb.Caminho(a.Nome));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(QByteArray(a.Tamanho, 'z'));
      f.flush();
      ASSERT_TRUE(f.setFileTime(kAgora.addSecs(-3600 * a.HorasAtras), QFileDevice::FileModificationTime));
    }
    TLogTexto::New()->Diretorio("enviadas")->NomeArquivo("log_EXPORT_1312202421.txt")->GravarLog("bloco");
    for (const Arquivo& a : arquivos)
      EXPECT_EQ(QFile::exists(amb.Caminho(a.Nome)), !c.Removidos.contains(a.Nome)) << a.Nome.toStdString();
    // Skips the 300 KB of filler already in the file. What follows must be the notice, if one is
    // due, and then the block.
    EXPECT_EQ(Ler(amb.Caminho(alvo)).mid(300 * kKb), c.Aviso + "bloco\r\n");
  }
}

TEST(TLogTexto, ParametrosFormatadosComoNoBrasilEmQualquerLocale) {
  TAmbienteTeste amb;
  const QLocale anterior;
  // A US default would give a decimal point and month-first dates, so the expected text shows that
  // the format does not follow the default locale.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  TParams p;
  p.AddString("nome", "Mesa 1");
  p.AddInteger("id", -42);
  // This is 2^53 + 1, which a double cannot hold: a detour through floating point would print a
  // final 2.
  p.Add("grande", TFieldType::ftLargeint, qint64(9007199254740993));
  p.AddBoolean("ativo", true);
  p.Add("inativo", TFieldType::ftBoolean, false);
  p.AddFloat("preco", 1234.5);
  // The sum is 0.30000000000000004 in binary floating point and must still print as 0,3.
  p.Add("dizima", TFieldType::ftCurrency, 0.1 + 0.2);
  // Only the date is expected in the log, although the value has a time.
  p.AddDateTime("alterado", QDateTime(QDate(2024, 12, 13), QTime(21, 30)));
  p.Add("dia", TFieldType::ftDate, QDate(2024, 2, 9));
  // Nulls print as "Vazio", except for the null string at the end, which prints as nothing.
  p.AddNull("hora", TFieldType::ftTime);
  p.Add("hora2", TFieldType::ftTime, QTime(8, 5, 0));
  p.AddNull("quando", TFieldType::ftDateTime);
  p.AddNull("qtd", TFieldType::ftInteger);
  p.AddBlob("foto", QByteArray("\x89PNG"));
  // The value of this field must not reach the log; asterisks stand in its place.
  p.AddString("USU_004", "segredo123");
  p.AddNull("vazio", TFieldType::ftString);
  TLogTexto::New()->NomeArquivo("p.txt")->GravarLogParams(&p);
  // Restored before the check. The default locale is global to the process, so leaving it changed
  // would affect later tests.
  QLocale::setDefault(anterior);
  EXPECT_EQ(QString::fromUtf8(Ler(amb.Caminho("Log/p.txt"))).toStdString(),
            std::string("PARAM [nome] -> Mesa 1\r\n"
                        "PARAM [id] -> -42\r\n"
                        "PARAM [grande] -> 9007199254740993\r\n"
                        "PARAM [ativo] -> True\r\n"
                        "PARAM [inativo] -> False\r\n"
                        "PARAM [preco] -> 1234,5\r\n"
                        "PARAM [dizima] -> 0,3\r\n"
                        "PARAM [alterado] -> 13/12/2024\r\n"
                        "PARAM [dia] -> 09/02/2024\r\n"
                        "PARAM [hora] -> Vazio\r\n"
                        "PARAM [hora2] -> 08:05:00\r\n"
                        "PARAM [quando] -> Vazio\r\n"
                        "PARAM [qtd] -> Vazio\r\n"
                        "PARAM [foto] -> Campo Blob\r\n"
                        "PARAM [USU_004] -> ********\r\n"
                        "PARAM [vazio] -> \r\n"
                        "----------------------------------\r\n\r\n"));
}

TEST(TLogTexto, ListaVaziaNaoGravaNada) {
  TAmbienteTeste amb;
  TParams vazia;
  // A null pointer counts as an empty list. Not even the dashed line is written, so the file is
  // never created.
  TLogTexto::New()->NomeArquivo("p.txt")->GravarLogParams(&vazia)->GravarLogParams(nullptr);
  EXPECT_FALSE(QFile::exists(amb.Caminho("Log/p.txt")));
}

TEST(TLogTexto, FalhasSaoLevantadas) {
  TAmbienteTeste amb;
  // A file where the folder should be: the folder cannot be created.
  QFile bloqueio(amb.Caminho("Log"));
  ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
  bloqueio.close();
  EXPECT_THROW(TLogTexto::New()->Diretorio("enviadas")->NomeArquivo("a.txt")->GravarLog("x"), EZelpo);
  // Removes the obstacle, so that the next failure can only come from the missing file name.
  ASSERT_TRUE(QFile::remove(amb.Caminho("Log")));
  // No file name: the path names the folder itself.
  EXPECT_THROW(TLogTexto::New()->Diretorio("x")->GravarLog("sem nome"), EZelpo);
}

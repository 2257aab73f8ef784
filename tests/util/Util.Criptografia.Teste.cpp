/*
 * Exercises the reversible text encryption, whose output is hexadecimal: one pair for a random
 * start value, then one pair per character, each chained on the pair before it and mixed with a
 * key used in a cycle. The key comes from the MONITORZELPO_CHAVE variable or, without it, from the
 * first line of a key file. TAmbienteTeste sets up the surroundings of each test, and the tests
 * that need another key source change the variable after creating it.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <vector>

#include "Teste.Ambiente.h"
#include "Teste.Impressao.h"
#include "Util.Criptografia.h"
#include "Util.Excecao.h"

namespace {

// Reads one pair of digits as a number; pair 0 is the start value, so character n of the text,
// counted from 1, is pair n.
int Par(const QString& aCifrado, int aIndice) {
  return aCifrado.mid(aIndice * 2, 2).toInt(nullptr, 16);
}

// What the decryption of a single pair gives, worked out by hand from the documented rule.
QChar DecifrarUm(int aInicio, int aCifrado, QChar aChave) {
  // XOR takes the key off, then the previous value is subtracted; a result that is not above it
  // wraps by 255. With a start of 165, t = 200 gives 35 and t = 100 gives 190, while t = 165 gives
  // 255 and not 0.
  const int t = aCifrado ^ aChave.unicode();
  return QChar(static_cast<char16_t>(t > aInicio ? t - aInicio : t + 255 - aInicio));
}

}  // namespace

TEST(TUtilCriptografia, VazioDaVazioSemPrecisarDeChave) {
  TAmbienteTeste amb;
  qunsetenv("MONITORZELPO_CHAVE");
  EXPECT_EQ(TUtilCriptografia::doCriptografar(""), "");
  EXPECT_EQ(TUtilCriptografia::doDescriptografar(""), "");
}

TEST(TUtilCriptografia, IdaEVoltaComTamanhoEDigitosMaiusculos) {
  TAmbienteTeste amb;
  const QString textos[] = {"a", "HASH-DO-DISPOSITIVO", "senha com espaço e ç, ã, é", QString(300, QChar(0xFF))};
  for (const QString& texto : textos) {
    const QString cifrado = TUtilCriptografia::doCriptografar(texto);
    // Two digits for the start value and two per character: "a" gives 4 digits.
    EXPECT_EQ(cifrado.size(), 2 + 2 * texto.size());
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]+$").match(cifrado).hasMatch()) << cifrado.toStdString();
    EXPECT_EQ(TUtilCriptografia::doDescriptografar(cifrado), texto);
    EXPECT_EQ(TUtilCriptografia::doDescriptografar(cifrado.toLower()), texto);
  }
}

TEST(TUtilCriptografia, ValorDeInicioSorteadoACadaChamada) {
  TAmbienteTeste amb;
  QSet<QString> distintos;
  for (int i = 0; i < 20; ++i) distintos.insert(TUtilCriptografia::doCriptografar("mesmo texto"));
  // Asks only for more than one distinct result, because two calls may draw the same start value
  // by chance.
  EXPECT_GT(distintos.size(), 1);
  for (const QString& c : distintos) EXPECT_EQ(TUtilCriptografia::doDescriptografar(c), "mesmo texto");
}

TEST(TUtilCriptografia, ChaveUsadaEmCiclo) {
  TAmbienteTeste amb;
  const QString chave = TAmbienteTeste::ChaveGerada();
  QString texto;
  // 96 characters are more than the 94 of the key cycle, so the last two make it start again.
  for (int i = 0; i < 96; ++i) texto += QChar(u'A' + i % 26);
  const QString cifrado = TUtilCriptografia::doCriptografar(texto);
  // Pair n (n >= 1) encrypts character n with key character ((n - 1) mod 94) + 1, chained on pair n - 1.
  for (int n : {1, 94, 95, 96}) {
    // n = 94 uses the key's last character, at(93), and n = 95 is back at at(0). The expected
    // value is built from the pair before it in the real output, so the random start value does
    // not matter.
    const int esperado = ((texto.at(n - 1).unicode() + Par(cifrado, n - 1)) % 255) ^ chave.at((n - 1) % 94).unicode();
    EXPECT_EQ(Par(cifrado, n), esperado) << "caractere " << n;
  }
}

TEST(TUtilCriptografia, PeculiaridadesDaDecifragem) {
  TAmbienteTeste amb;
  const QString chave = TAmbienteTeste::ChaveGerada();

  // Character 0 does not survive the round trip: adding 0 leaves the previous value unchanged
  // modulo 255, and the decryption reads "no difference" as 255.
  EXPECT_EQ(TUtilCriptografia::doDescriptografar(TUtilCriptografia::doCriptografar(QString(QChar(0)))),
            QString(QChar(255)));
  // The euro sign's code is above 255 and does not fit in one pair, so it cannot come back.
  const QString euro(QChar(0x20AC));
  EXPECT_NE(TUtilCriptografia::doDescriptografar(TUtilCriptografia::doCriptografar(euro)), euro);

  // Odd digit counts: five or more digits ignore the last one; three digits decode the single third one.
  const QString cifrado = TUtilCriptografia::doCriptografar("xy");
  EXPECT_EQ(TUtilCriptografia::doDescriptografar(cifrado + "7"), "xy");
  // "xy" encrypts to 6 digits. Five of them are the start value, the pair for "x" and half a pair,
  // which is dropped.
  EXPECT_EQ(TUtilCriptografia::doDescriptografar(cifrado.left(5)), "x");
  EXPECT_EQ(TUtilCriptografia::doDescriptografar("A57"), QString(DecifrarUm(0xA5, 0x7, chave.at(0))));
  // Code 255 right after a start value of 255 decrypts to 255, not to 0.
  EXPECT_EQ(TUtilCriptografia::doDescriptografar(QStringLiteral("FF%1").arg(chave.at(0).unicode(), 2, 16, QChar('0'))),
            QString(QChar(255)));

  // A start value alone, a single digit, and a character that is not hexadecimal in the start pair
  // or later are all refused.
  for (const char* invalido : {"A5", "A", "ZZ00", "00G1", "0012 4"}) {
    EXPECT_THROW(TUtilCriptografia::doDescriptografar(invalido), EZelpo) << invalido;
  }
}

TEST(TUtilCriptografia, ChaveDoArquivoQuandoNaoHaVariavel) {
  TAmbienteTeste amb;
  const QString chave = TAmbienteTeste::ChaveGerada();
  const QString cifrado = TUtilCriptografia::doCriptografar("segredo");
  // The text was encrypted with the key from the variable; from here on the same key can only come
  // from the file written below.
  qunsetenv("MONITORZELPO_CHAVE");
  {
    QFile f(amb.Caminho("MonitorZELPO.chave"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Only the first line counts, and its CRLF must not become part of the key. The inner block
    // closes the file, so the text is on disk before it is read.
    f.write(chave.toLatin1() + "\r\nsegunda linha ignorada\r\n");
  }
  EXPECT_EQ(TUtilCriptografia::doDescriptografar(cifrado), "segredo");
}

TEST(TUtilCriptografia, SemChaveOuChaveInvalidaFalhaComMensagemClara) {
  TAmbienteTeste amb;
  qunsetenv("MONITORZELPO_CHAVE");
  try {
    TUtilCriptografia::doCriptografar("x");
    FAIL();
  } catch (const EZelpo& e) {
    EXPECT_TRUE(e.Mensagem().contains("MONITORZELPO_CHAVE"));
    EXPECT_TRUE(e.Mensagem().contains("MonitorZELPO.chave"));
  }
  for (const char* invalida : {"CURTA", "minusculas"}) {
    qputenv("MONITORZELPO_CHAVE", invalida);
    EXPECT_THROW(TUtilCriptografia::doDescriptografar("0011"), EZelpo);
  }
  // 93 letters and a hyphen have the full length of 94, so it is the character that makes this key
  // invalid, and the message has a long run of A it could leak.
  qputenv("MONITORZELPO_CHAVE", QByteArray(93, 'A') + "-");
  try {
    TUtilCriptografia::doCriptografar("x");
    FAIL();
  } catch (const EZelpo& e) {
    EXPECT_FALSE(e.Mensagem().contains("AAAA")) << "a chave nunca aparece na mensagem";
  }
}

// A first start: with neither the variable nor the file, one key is created where the file is looked
// for, owner-only, and it serves from then on; with either one, nothing is created or replaced.
TEST(TUtilCriptografia, CriarChaveSoQuandoNaoHaNenhuma) {
  struct TCaso {
    const char* Nome;
    bool Variavel;
    const char* Arquivo;  // nullptr: no file
    bool Cria;
  };
  const std::vector<TCaso> casos{{"nenhuma", false, nullptr, true},
                                 {"variavel", true, nullptr, false},
                                 {"arquivo", false, "CHAVE-ANTIGA\n", false},
                                 {"arquivo-vazio", false, "", false}};
  for (const TCaso& caso : casos) {
    TAmbienteTeste amb;
    if (!caso.Variavel) qunsetenv("MONITORZELPO_CHAVE");
    const QString caminho = amb.Caminho("MonitorZELPO.chave");
    if (caso.Arquivo) {
      QFile f(caminho);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(caso.Arquivo);
    }
    const QString criada = TUtilCriptografia::DoCriarChaveSeAusente();
    if (!caso.Cria) {
      EXPECT_TRUE(criada.isEmpty()) << caso.Nome;
      // A file exists afterwards only if the case put one there, so a key in the variable creates
      // none.
      EXPECT_EQ(QFile::exists(caminho), caso.Arquivo != nullptr) << caso.Nome;
      if (caso.Arquivo) {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Compared byte for byte: even an empty file counts as present and is left empty.
        EXPECT_EQ(f.readAll(), QByteArray(caso.Arquivo)) << caso.Nome;
      }
      continue;
    }
    EXPECT_EQ(QFileInfo(criada).canonicalFilePath(), QFileInfo(caminho).canonicalFilePath());
#ifndef Q_OS_WIN  // Windows has no mode bits: the key sits in the user's own profile
    // The mask leaves out Qt's "User" bits, which describe the current user's access and repeat
    // the owner's here; owner, group and other remain.
    EXPECT_EQ(QFile::permissions(caminho) & 0x7077u, QFile::ReadOwner | QFile::WriteOwner);
#endif
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray linha = f.readAll();
    EXPECT_TRUE(QRegularExpression("^[A-Z0-9]{94}\n$").match(QString::fromLatin1(linha)).hasMatch()) << linha.data();
    // The variable is unset in this round, so the file just created has to supply the key.
    EXPECT_EQ(TUtilCriptografia::doDescriptografar(TUtilCriptografia::doCriptografar("segredo")), "segredo");
    EXPECT_TRUE(TUtilCriptografia::DoCriarChaveSeAusente().isEmpty()) << "the second save keeps the first key";
  }
}

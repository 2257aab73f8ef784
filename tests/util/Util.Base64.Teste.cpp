/*
 * Checks the Base64 conversion of text, which goes through UTF-8, and of raw bytes, in both
 * directions. Line breaking is compared with the system's base64 program, which must be on the
 * PATH.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>

#include "Teste.Impressao.h"
#include "Util.Base64.h"

TEST(TUtilBase64, CurtoSemQuebraEUtf8) {
  EXPECT_EQ(TUtilBase64::ToBase64(""), "");
  EXPECT_EQ(TUtilBase64::ToBase64("ação"), "YcOnw6Nv");
  EXPECT_EQ(TUtilBase64::DeBase64("YcOnw6Nv"), "ação");
}

TEST(TUtilBase64, QuebraCrLfACada76ComoOBase64DoSistema) {
  // Lengths around the line boundary: 57 bytes fill exactly one 76-character line.
  for (int tamanho : {56, 57, 58, 114, 1000}) {
    QString texto;
    // Gives characters from '!' to 'z' only, one UTF-8 byte each, so the length in characters is
    // also the length in bytes.
    for (int i = 0; i < tamanho; ++i) texto += QChar(u'!' + (i * 7) % 90);
    const QString nosso = TUtilBase64::ToBase64(texto);

    QProcess base64;
    base64.start("base64", {});
    ASSERT_TRUE(base64.waitForStarted());
    base64.write(texto.toUtf8());
    // base64 reads until end of input; with the channel open it would never finish.
    base64.closeWriteChannel();
    ASSERT_TRUE(base64.waitForFinished());
    QString sistema = QString::fromLatin1(base64.readAllStandardOutput());
    sistema.chop(1);  // coreutils ends with a line feed and breaks lines with LF only

    EXPECT_FALSE(nosso.endsWith("\r\n")) << tamanho;
    // Finds a line feed without a carriage return before it.
    EXPECT_FALSE(nosso.contains(QRegularExpression("[^\r]\n"))) << tamanho;
    EXPECT_EQ(QString(nosso).replace("\r\n", "\n"), sistema) << tamanho;
    EXPECT_EQ(TUtilBase64::DeBase64(nosso), texto) << tamanho;
  }
}

TEST(TUtilBase64, BytesCrus) {
  const QByteArray bytes("\x00\xFF\x10\x80", 4);
  EXPECT_EQ(TUtilBase64::ToBase64Bytes(bytes), "AP8QgA==");
  EXPECT_EQ(TUtilBase64::DeBase64Bytes("AP8Q\r\ngA=="), bytes);
}

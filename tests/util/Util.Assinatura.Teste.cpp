// Ed25519 signatures of the update downloads: the written forms of the public key, and the signature
// checked against files signed by the openssl command line as the README tells a publisher to.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "Teste.Assinatura.h"
#include "Util.Assinatura.h"
#include "Util.Excecao.h"

namespace {

// Runs the openssl program found on the PATH and returns its standard output. A failure comes back
// as a marker text holding the error output, so a caller that expects "" or a PEM header fails
// with the reason in its message.
QString Openssl(const QStringList& aArgumentos) {
  QProcess openssl;
  openssl.start("openssl", aArgumentos);
  // The wait comes first because the exit code means something only once the process has finished;
  // the wait also returns false when the program could not be started.
  if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
    return "<openssl falhou: " + QString::fromLocal8Bit(openssl.readAllStandardError()) + ">";
  return QString::fromLatin1(openssl.readAllStandardOutput());
}

// A file that cannot be opened reads as empty, which the later signature checks then turn into a
// test failure.
QByteArray Ler(const QString& aArquivo) {
  QFile f(aArquivo);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A public key of another kind (EC P-256), in PEM.
QString ChaveEc() {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> chave(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"),
                                                            &EVP_PKEY_free);
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
  PEM_write_bio_PUBKEY(bio.get(), chave.get());
  char* dados = nullptr;
  const long tamanho = BIO_get_mem_data(bio.get(), &dados);
  // The memory BIO still owns this buffer and does not end it with a NUL, so the text is copied
  // with its explicit length before the BIO is freed on return.
  return QString::fromLatin1(dados, tamanho);
}

}  // namespace

TEST(TUtilAssinatura, ChavePublicaEmCadaFormaEscrita) {
  const TChaveTeste chave = TChaveTeste::Gerar();
  const QString pem = chave.PublicaPem();
  const QString corpoPem = pem.section('\n', 1, 1);
  const struct {
    const char* Nome;
    QString Texto;
  } casos[] = {
      {"Base64 dos 32 bytes", chave.PublicaBase64()},
      {"PEM em várias linhas", pem},
      {"PEM numa linha com \\n", QString(pem).replace('\n', "\\n")},
      {"PEM numa linha com espaços", QString(pem).replace('\n', ' ')},
      {"linha do meio do PEM", corpoPem},
      {"com espaços em volta", "  " + chave.PublicaBase64() + "\r\n"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Nome);
    // Whatever the written form, the result is the same raw key; the DER header of the PEM forms
    // must be gone.
    EXPECT_EQ(TUtilAssinatura::ToChavePublica(c.Texto), chave.Publica);
  }
}

TEST(TUtilAssinatura, ChaveQueNaoServeDizPorque) {
  const TChaveTeste chave = TChaveTeste::Gerar();
  const struct {
    const char* Nome;
    QString Texto;
    QString Motivo;
  } casos[] = {
      {"vazia", "   ", "chave pública vazia"},
      {"não é Base64", "isto não é uma chave!", "a chave pública não está em Base64 nem em PEM"},
      {"31 bytes", QString::fromLatin1(QByteArray(31, 'x').toBase64()), "a chave pública não é uma chave Ed25519"},
      {"chave privada", QString::fromLatin1(chave.PemPrivada), "foi informada uma chave privada"},
      {"chave EC", ChaveEc(), "a chave pública não é do tipo Ed25519"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Nome);
    try {
      TUtilAssinatura::ToChavePublica(c.Texto);
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << "aceita";
    } catch (const EZelpo& e) {
      EXPECT_TRUE(e.Mensagem().startsWith(c.Motivo)) << e.what();
      // The message must not echo what was pasted, since it may be a private key. Short texts are
      // skipped: the blank case trims to "", which any message contains, so the check would fail
      // for no reason.
      if (c.Texto.trimmed().size() >= 20) {
        EXPECT_FALSE(e.Mensagem().contains(c.Texto.trimmed().left(20))) << "repete a chave: " << e.what();
      }
    }
  }
}

TEST(TUtilAssinatura, ConfereSoOArquivoAssinadoComAChave) {
  const TChaveTeste chave = TChaveTeste::Gerar();
  const TChaveTeste outra = TChaveTeste::Gerar();
  // The explicit length keeps the NUL byte and what follows: 9 characters, 3 raw bytes and 5
  // characters make 17. Without it the array would end after "programa ".
  const QByteArray dados("programa \x00\x01\x02 novo", 17);
  const QByteArray assinatura = chave.Assinar(dados);
  EXPECT_TRUE(TUtilAssinatura::IsAssinaturaValida(dados, assinatura, chave.Publica));

  QByteArray alterado = dados;
  alterado[3] = 'X';
  QByteArray assinaturaAlterada = assinatura;
  // XOR with 1 flips a single bit, so the byte is sure to differ from the original whatever the
  // signature holds.
  assinaturaAlterada[10] = char(assinaturaAlterada[10] ^ 1);
  EXPECT_FALSE(TUtilAssinatura::IsAssinaturaValida(alterado, assinatura, chave.Publica));
  EXPECT_FALSE(TUtilAssinatura::IsAssinaturaValida(dados + "!", assinatura, chave.Publica));
  EXPECT_FALSE(TUtilAssinatura::IsAssinaturaValida(dados, assinaturaAlterada, chave.Publica));
  EXPECT_FALSE(TUtilAssinatura::IsAssinaturaValida(dados, assinatura, outra.Publica));
  // A signature or a key one byte short makes the check return false rather than throw;
  // ToAssinatura below throws for the same short signature.
  EXPECT_FALSE(TUtilAssinatura::IsAssinaturaValida(dados, assinatura.left(63), chave.Publica));
  EXPECT_FALSE(TUtilAssinatura::IsAssinaturaValida(dados, assinatura, chave.Publica.left(31)));

  // As published: raw bytes or their Base64.
  EXPECT_EQ(TUtilAssinatura::ToAssinatura(assinatura), assinatura);
  // The line end after the Base64 text has to be tolerated, since a text file usually ends with
  // one.
  EXPECT_EQ(TUtilAssinatura::ToAssinatura(assinatura.toBase64() + "\n"), assinatura);
  EXPECT_THROW(TUtilAssinatura::ToAssinatura(assinatura.left(63)), EZelpo);
  EXPECT_THROW(TUtilAssinatura::ToAssinatura("<html>404</html>"), EZelpo);
}

// The README's recipe: a key pair with `openssl genpkey`, the file signed with `openssl pkeyutl`.
TEST(TUtilAssinatura, ArquivoAssinadoPeloOpensslDaLinhaDeComando) {
  QTemporaryDir pasta;
  const QString privada = pasta.filePath("atualizacao-privada.pem");
  const QString arquivo = pasta.filePath("MonitorZELPO");
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(100000, '\x7f') + "fim");
  // Closing flushes the 100003 bytes to disk before the openssl process reads the file.
  f.close();

  ASSERT_EQ(Openssl({"genpkey", "-algorithm", "ed25519", "-out", privada}), "");
  const QString publica = Openssl({"pkey", "-in", privada, "-pubout"});
  ASSERT_TRUE(publica.startsWith("-----BEGIN PUBLIC KEY-----")) << publica.toStdString();
  // Ed25519 signs the message itself and not a digest made beforehand, so -rawin hands over the
  // whole file.
  ASSERT_EQ(Openssl({"pkeyutl", "-sign", "-rawin", "-inkey", privada, "-in", arquivo, "-out", arquivo + ".sig"}), "");

  const QByteArray chave = TUtilAssinatura::ToChavePublica(publica.section('\n', 1, 1));
  const QByteArray assinatura = TUtilAssinatura::ToAssinatura(Ler(arquivo + ".sig"));
  EXPECT_TRUE(TUtilAssinatura::IsAssinaturaValida(Ler(arquivo), assinatura, chave));
  EXPECT_FALSE(TUtilAssinatura::IsAssinaturaValida(Ler(arquivo) + "\n", assinatura, chave));
}

// The product pictures: written to "upload" beside the executable, packed into "imagens.zip" (checked with
// the unzip tool) and uploaded to the simulator; the folder cleared first, an unsafe product code skipped,
// a refused upload shown and logged.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>

#include "Conexao.Tipos.h"
#include "Exportacao.Ambiente.h"
#include "Teste.Impressao.h"
#include "Util.Caminhos.h"

namespace {

// Codigo starts at -1, a value no finished unzip run returns, so a test comparing it with 0 also
// fails when the tool never ran.
struct TSaidaUnzip {
  int Codigo = -1;
  QString Texto;
  QByteArray Bytes;
};

// Waits up to 60 seconds. If the tool is not installed or does not end in time, the default result
// comes back, with code -1 and no output. Only standard output is collected.
TSaidaUnzip Unzip(const QStringList& aArgumentos) {
  QProcess unzip;
  unzip.start(QStringLiteral("unzip"), aArgumentos);
  TSaidaUnzip saida;
  if (!unzip.waitForFinished(60000)) return saida;
  saida.Codigo = unzip.exitCode();
  saida.Bytes = unzip.readAllStandardOutput();
  // The decoded text serves the listings. Picture contents must be compared through Bytes, because
  // decoding replaces sequences that are not valid UTF-8.
  saida.Texto = QString::fromUtf8(saida.Bytes);
  return saida;
}

// The entries "unzip -Z1" lists, one name per line.
QStringList Entradas(const QString& aZip) {
  // SkipEmptyParts drops the empty piece after the last line break. A run that failed gives an
  // empty list, which no expected list here equals.
  return Unzip({"-Z1", aZip}).Texto.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A file that cannot be opened reads as empty bytes, the same as an empty file.
QByteArray Ler(const QString& aCaminho) {
  QFile arquivo(aCaminho);
  return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
}

// Googletest builds a new fixture object for each test, so each one starts with its own FAmb, here
// on SQLite alone.
class TImagensExportacaoTeste : public testing::Test {
 protected:
  TAmbienteExportacao FAmb{tbSQLite};

  // A product with a picture given as hexadecimal bytes (empty: without picture).
  void DoCriarProduto(int aChave, const QString& aCodigo, const QByteArray& aImagem) {
    // The picture goes into the statement as an SQL blob literal: the bytes FF D8 become X'ffd8'.
    // Empty bytes become NULL, so this helper cannot store an empty blob.
    const QString imagem =
        aImagem.isEmpty() ? QStringLiteral("NULL") : "X'" + QString::fromLatin1(aImagem.toHex()) + "'";
    QString codigo = aCodigo;
    // Doubled quotes keep the SQL literal whole: a code a'b is written as 'a''b'.
    codigo.replace(QLatin1Char('\''), QLatin1String("''"));
    // The key is filled in first, then code and picture together in one call. That call replaces
    // %2 and %3 in a single pass, so a code that itself contains "%3" stays as it is.
    FAmb.Executar(QStringLiteral("INSERT INTO materiais (mat_001, mat_004, mat_010) VALUES (%1, '%2', %3)")
                      .arg(aChave)
                      .arg(codigo, imagem));
  }
  static QString Pasta(const QString& aNome = QString()) {
    return TUtilCaminhos::Juntar(TUtilCaminhos::DiretorioExecutavel(), aNome);
  }
  QStringList Erros() {
    QStringList erros;
    for (const auto& caixa : FAmb.FrontEnd().Caixas()) erros << caixa.Mensagem;
    return erros;
  }
};

const QByteArray kJpeg10 = QByteArray::fromHex("FFD8FFE000104A46494600010101004800480000FFD9");
// The long run of one byte gives a picture of more than 3000 bytes that compresses well, beside
// two very short ones.
const QByteArray kJpeg20 =
    QByteArray::fromHex("FFD8FFDB004300080606070605080707070909080A0C14FFD9") + QByteArray(3000, 'a');
const QByteArray kPng30 = QByteArray::fromHex("89504E470D0A1A0A0000000D49484452");  // not JPEG: sent as it is

TEST_F(TImagensExportacaoTeste, TresProdutosNumArquivoEnviado) {
  // The keys are inserted as 3, 1, 2, 4, so the order expected below cannot come from the order of
  // insertion.
  DoCriarProduto(3, "30", kPng30);
  DoCriarProduto(1, "10", kJpeg10);
  DoCriarProduto(2, "20", kJpeg20);
  // A product without a picture is not counted: four rows are inserted and Lidos must be 3.
  DoCriarProduto(4, "40", {});
  // A file left in the folder by another program goes before the pictures are written.
  ASSERT_TRUE(QDir().mkpath(Pasta("upload")));
  QFile velho(Pasta("upload/velho.txt"));
  ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
  velho.write("resto");
  velho.close();

  const TResultadoRegistro resultado = FAmb.NovoExportador()->DoSendImagens();

  EXPECT_TRUE(Erros().isEmpty()) << Erros().join('\n').toStdString();
  EXPECT_TRUE(resultado.Confirmado);
  EXPECT_EQ(resultado.Lidos, 3);
  // The exact list also proves that velho.txt is gone. File names come from the product code and
  // not the key, and take ".jpg" whatever the bytes are.
  EXPECT_EQ(QDir(Pasta("upload")).entryList(QDir::Files, QDir::Name), (QStringList{"10.jpg", "20.jpg", "30.jpg"}));

  const QString zip = Pasta("imagens.zip");
  EXPECT_EQ(Entradas(zip), (QStringList{"10.jpg", "20.jpg", "30.jpg"}));
  // "-t" makes unzip check every entry against its stored checksum; exit code 0 means that all of
  // them passed.
  EXPECT_EQ(Unzip({"-tq", zip}).Codigo, 0);
  EXPECT_EQ(Unzip({"-p", zip, "10.jpg"}).Bytes, kJpeg10);
  EXPECT_EQ(Unzip({"-p", zip, "20.jpg"}).Bytes, kJpeg20);
  EXPECT_EQ(Unzip({"-p", zip, "30.jpg"}).Bytes, kPng30);
  // Deflate entries, stored under their bare names.
  const QString detalhes = Unzip({"-v", zip}).Texto;
  EXPECT_EQ(detalhes.count("Defl:"), 3) << detalhes.toStdString();

  const QJsonArray uploads = FAmb.Sim().Uploads();
  ASSERT_EQ(uploads.size(), 1);
  EXPECT_EQ(uploads.at(0).toObject().value("entradas").toArray(), QJsonArray({"10.jpg", "20.jpg", "30.jpg"}));
  // The simulator must have received exactly the bytes of the archive on disk, which also shows
  // that the archive stays there after the upload.
  EXPECT_EQ(FAmb.Sim().Upload(0), Ler(zip));

  const QJsonObject envio = FAmb.Sim().Requisicoes("POST", "/api/produtos-imagens").at(0).toObject();
  TCabecalhosHttp cabecalhos = TSimuladorPlataforma::CabecalhosDe(envio);
  cabecalhos.erase(cabecalhos.begin());  // Host
  // This has to be an ASSERT: it ends the test before positions 3 and 4 are read from a shorter
  // list. Both positions count from the header after Host.
  ASSERT_GE(cabecalhos.size(), 5u);
  EXPECT_EQ(cabecalhos[3], (std::pair<QByteArray, QByteArray>{"X-Carga", "COMPLETA"}));
  // Only the start is compared, which leaves the value of the boundary free.
  EXPECT_TRUE(cabecalhos[4].second.startsWith("multipart/form-data; boundary="));
  EXPECT_TRUE(TSimuladorPlataforma::CorpoDe(envio).contains("name=\"imagens\""));

  const QString log = TAmbienteExportacao::LogExportacao();
  // For pictures the block logs the path of the archive as what was sent, not its bytes.
  EXPECT_TRUE(log.contains("Ação:        Exportação de Imagens\r\nURL:        " + FAmb.Sim().UrlApi() +
                           "/produtos-imagens\r\nStatusCode: 200\r\nEnviado:    " + zip + "\r\n"))
      << log.toStdString();
}

TEST_F(TImagensExportacaoTeste, RespostaDiferenteDe200MostraOCodigoEGravaOLog) {
  DoCriarProduto(1, "10", kJpeg10);
  FAmb.DefinirResposta("POST", "/produtos-imagens", 413, "arquivo muito grande", "text/plain");

  const TResultadoRegistro resultado = FAmb.NovoExportador()->DoSendImagens();

  const QString mensagem = "Erro ao enviar imagens para o Servidor.\r\nStatus Code: 413";
  EXPECT_TRUE(Erros().isEmpty());  // returned for the migration to show
  // The returned error carries the send tag in front of the message, while the log's exception
  // line below has the message alone.
  EXPECT_EQ(resultado.Erro, "[SEND ENVIO DE IMAGENS] " + mensagem);
  const QString log = TAmbienteExportacao::LogExportacao();
  EXPECT_TRUE(log.contains("StatusCode: 413\r\nEnviado:    " + Pasta("imagens.zip") +
                           "\r\nRecebido:   arquivo muito grande\r\nException:  " + mensagem + "\r\n"))
      << log.toStdString();
}

TEST_F(TImagensExportacaoTeste, CodigoQueSairiaDaPastaEIgnorado) {
  DoCriarProduto(1, "../x", kJpeg10);
  DoCriarProduto(2, "ok", kJpeg20);
  DoCriarProduto(3, "C:y", kJpeg10);
  DoCriarProduto(4, "a/b", kJpeg10);
  DoCriarProduto(5, "..", kJpeg10);
  // An empty code would give a file called just ".jpg".
  DoCriarProduto(6, "", kJpeg10);
  DoCriarProduto(7, QStringLiteral("z\tz"), kJpeg10);
  // Names Windows keeps for itself or cannot hold.
  DoCriarProduto(8, "CON", kJpeg10);
  DoCriarProduto(9, "nul", kJpeg10);
  DoCriarProduto(10, "COM1", kJpeg10);
  // A reserved name is refused with an extension and in lower case as well.
  DoCriarProduto(11, "lpt9.x", kJpeg10);
  DoCriarProduto(12, "a*b", kJpeg10);
  DoCriarProduto(13, "a?b", kJpeg10);
  DoCriarProduto(14, "a\"b", kJpeg10);
  DoCriarProduto(15, "a<b>", kJpeg10);
  DoCriarProduto(16, "a|b", kJpeg10);
  // Begins with the reserved "CON" but is a valid name, so it must be written: the check may not
  // work by prefix.
  DoCriarProduto(17, "CONSOLE", kJpeg20);
  // Taken after the set-up and just before the send, so that what the set-up itself left in the
  // folder is in both lists.
  const QStringList antes = QDir(Pasta()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

  FAmb.NovoExportador()->DoSendImagens();

  EXPECT_TRUE(Erros().isEmpty()) << Erros().join('\n').toStdString();
  // Folders are listed too, so a subfolder "a" created for the code "a/b" would show up here.
  EXPECT_EQ(QDir(Pasta("upload")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            (QStringList{"CONSOLE.jpg", "ok.jpg"}));
  QStringList depois = QDir(Pasta()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  // The send may add these three entries beside the executable and nothing else. "Log" is taken
  // out of both lists, since it may exist before the send.
  depois.removeAll("upload");
  depois.removeAll("imagens.zip");
  depois.removeAll("Log");
  QStringList esperado = antes;
  esperado.removeAll("Log");
  EXPECT_EQ(depois, esperado);
  // The listing above covers only the executable's folder, so the file that "../x" would produce
  // one level up is looked for by itself.
  EXPECT_FALSE(QFileInfo::exists(QDir(Pasta()).absoluteFilePath("../x.jpg")));
  EXPECT_EQ(Entradas(Pasta("imagens.zip")), (QStringList{"CONSOLE.jpg", "ok.jpg"}));
  const QString log = TAmbienteExportacao::LogExportacao();
  for (const char* codigo :
       {"../x", "C:y", "a/b", "..", "", "CON", "nul", "COM1", "lpt9.x", "a*b", "a?b", "a\"b", "a<b>", "a|b"})
    EXPECT_TRUE(
        log.contains(QStringLiteral("o código \"%1\" não pode ser nome de arquivo").arg(QString::fromUtf8(codigo))))
        << codigo;
}

// With no picture to send, the call ends without failure and leaves no trace: no request, box,
// folder, archive or log. The checks on "upload" and "imagens.zip" need both to be absent when the
// test starts, as these paths are the same for all the tests.
TEST_F(TImagensExportacaoTeste, SemImagensNadaAcontece) {
  DoCriarProduto(1, "10", {});
  const TResultadoRegistro resultado = FAmb.NovoExportador()->DoSendImagens();
  EXPECT_FALSE(resultado.IsFalha());
  EXPECT_TRUE(FAmb.Sim().Diario().isEmpty());
  EXPECT_TRUE(Erros().isEmpty());
  EXPECT_FALSE(QFileInfo::exists(Pasta("upload")));
  EXPECT_FALSE(QFileInfo::exists(Pasta("imagens.zip")));
  EXPECT_TRUE(TAmbienteExportacao::LogExportacao().isEmpty());
}

}  // namespace

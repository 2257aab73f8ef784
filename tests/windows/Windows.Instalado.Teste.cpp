// An installed program (the installer's marker "pacote" beside the executable) keeps every file it
// writes in %APPDATA%\MonitorZELPO and writes nothing beside its executable.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "Log.Texto.h"
#include "Teste.Ambiente.h"
#include "Util.Caminhos.h"
#include "Util.Criptografia.h"

namespace {
// Sorted by name because comparing two QStringLists depends on order. Hidden entries are included;
// the contents of files and of subfolders are not looked at.
QStringList ToConteudo(const QString& aPasta) {
  return QDir(aPasta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}
}  // namespace

TEST(WindowsInstalado, NadaEscritoAoLadoDoExecutavel) {
  QTemporaryDir raiz;
  ASSERT_TRUE(raiz.isValid());
  const QString programas = raiz.filePath(QStringLiteral("Programs/MonitorZELPO"));
  const QString appData = raiz.filePath(QStringLiteral("AppData/Roaming"));
  ASSERT_TRUE(QDir().mkpath(programas) && QDir().mkpath(appData));
  QFile marca(TUtilCaminhos::ToMarcaInstalacao(programas + QLatin1Char('/')));
  // Checked before the marker is created, so that it cannot land outside the temporary tree.
  ASSERT_EQ(QDir::cleanPath(QFileInfo(marca).absolutePath()), QDir::cleanPath(programas));
  ASSERT_TRUE(marca.open(QIODevice::WriteOnly));
  marca.close();
  // Taken after the marker exists, or the marker itself would count as a new file in the final
  // comparison.
  const QStringList antes = ToConteudo(programas);

  const QByteArray appDataAnterior = qgetenv("APPDATA");
  const QByteArray chaveAnterior = qgetenv("MONITORZELPO_CHAVE");
  const QString diretorioAnterior = QDir::currentPath();
  qputenv("APPDATA", QDir::toNativeSeparators(appData).toUtf8());
  qunsetenv("MONITORZELPO_PASTA");
  qunsetenv("MONITORZELPO_CHAVE");  // the key is read from its file in the data folder
  // It also makes a file written by a relative path show up in that comparison.
  QDir::setCurrent(programas);      // a Start menu entry starts it in its own folder
  TUtilCaminhos::DefinirDiretorioExecutavel(programas);

  ASSERT_TRUE(TUtilCaminhos::IsInstalado());
  const QString dados = QDir::cleanPath(appData + QStringLiteral("/MonitorZELPO"));
  for (const QString& caminho :
       {TUtilCaminhos::ArquivoConfig(), TUtilCaminhos::ArquivoChave(), TUtilCaminhos::PastaLog(),
        TUtilCaminhos::PastaUpload(), TUtilCaminhos::ArquivoZipExportacao(), TUtilCaminhos::ArquivoZipImportacao(),
        TUtilCaminhos::PastaImagemTemp(), TUtilCaminhos::ArquivoEstado(), TUtilCaminhos::ArquivoTravaAtividade()})
    EXPECT_TRUE(QDir::cleanPath(QDir::fromNativeSeparators(caminho)).startsWith(dados + QLatin1Char('/')))
        << caminho.toStdString();
  // The key must be in place before the first encryption. QFile makes no folders and this test
  // creates only the APPDATA folder, so the data folder must already have been made by the
  // TUtilCaminhos calls.
  QFile chave(TUtilCaminhos::ArquivoChave());
  ASSERT_TRUE(chave.open(QIODevice::WriteOnly));
  chave.write(TAmbienteTeste::ChaveGerada().toUtf8() + '\n');
  chave.close();
  const QString cifrado = TUtilCriptografia::doCriptografar(QStringLiteral("segredo"));
  EXPECT_EQ(TUtilCriptografia::doDescriptografar(cifrado), QStringLiteral("segredo"));
  TLogTexto::New()->Diretorio(QStringLiteral("teste"))->NomeArquivo(QStringLiteral("log.txt"))->GravarLog("linha");

  EXPECT_EQ(ToConteudo(programas), antes);
  EXPECT_TRUE(QFile::exists(TUtilCaminhos::ArquivoChave()));
  EXPECT_TRUE(QFile::exists(TLogTexto::ToPastaLog(QStringLiteral("teste")) + QStringLiteral("log.txt")));

  TUtilCaminhos::DefinirDiretorioExecutavel(QString());
  // Windows does not remove a folder that is a process's current one, so this must happen before
  // raiz is destroyed.
  QDir::setCurrent(diretorioAnterior);
  qputenv("APPDATA", appDataAnterior);
  // An absent variable reads as empty and is then left unset.
  if (!chaveAnterior.isEmpty()) qputenv("MONITORZELPO_CHAVE", chaveAnterior);
}

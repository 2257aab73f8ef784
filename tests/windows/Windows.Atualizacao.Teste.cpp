// The update's swap on Windows: the running executable cannot be overwritten, only renamed. The new
// one takes its name while the old one runs on as the backup; the backup is put back once the new one
// has ended.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "Atualizacao.Arquivos.h"
#include "Util.Processo.h"

namespace {
QByteArray ToConteudo(const QString& aCaminho) {
  QFile arquivo(aCaminho);
  return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
}
}  // namespace

TEST(WindowsAtualizacao, SubstituiExecutavelEmExecucaoEReverte) {
  QTemporaryDir pasta;
  ASSERT_TRUE(pasta.isValid());
  const TArquivosAtualizacao arquivos = TArquivosAtualizacao::Em(pasta.path());
  // This very program stands in for the running MonitorZELPO.exe.
  ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), arquivos.Executavel));
  const QByteArray antigo = ToConteudo(arquivos.Executavel);
  auto rodando = TProcesso::Iniciar(arquivos.Executavel, {QStringLiteral("--dormir")});
  QThread::msleep(500);
  int codigo = 0;
  ASSERT_FALSE(rodando->IsEncerrado(codigo)) << "the stand-in ended at once with " << codigo;

  ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), arquivos.Sincronizador));
  const QByteArray novo = antigo + QByteArray(4096, 'n');
  const QByteArray novoSincronizador = antigo + QByteArray(4096, 's');
  arquivos.DoGravarTemporarios(novo, novoSincronizador);
  ASSERT_NO_THROW(arquivos.DoInstalar());
  EXPECT_EQ(ToConteudo(arquivos.Executavel), novo);
  EXPECT_EQ(ToConteudo(arquivos.Sincronizador), novoSincronizador);
  EXPECT_EQ(ToConteudo(arquivos.Backup), antigo);
  EXPECT_EQ(ToConteudo(arquivos.SincronizadorBackup), antigo);
  EXPECT_FALSE(QFile::exists(arquivos.Temporario));
  EXPECT_FALSE(QFile::exists(arquivos.SincronizadorTemporario));
  EXPECT_FALSE(rodando->IsEncerrado(codigo)) << "the old program kept running under the backup's name";

  // The new one did not answer: the old one gets its name back.
  rodando->DoEncerrar();
  ASSERT_NO_THROW(arquivos.DoRestaurarBackup());
  EXPECT_EQ(ToConteudo(arquivos.Executavel), antigo);
  EXPECT_EQ(ToConteudo(arquivos.Sincronizador), antigo);
  EXPECT_FALSE(QFile::exists(arquivos.Backup));
}

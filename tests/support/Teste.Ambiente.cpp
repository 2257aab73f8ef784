/*
 * Replaces process-wide state for the length of a test and puts it back in the destructors: the
 * working directory, the executable's folder and environment variables. A TInstalacaoTeste must be
 * destroyed before its TAmbienteTeste, because it puts back the executable's folder it found,
 * which lies in the scratch folder. Since the state belongs to the whole process, tests that use
 * these classes cannot overlap on threads.
 */
#include "Teste.Ambiente.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "Util.Caminhos.h"
#include "Util.Relogio.h"

TAmbienteTeste::TAmbienteTeste() : FDir(std::make_unique<QTemporaryDir>()) {
  FDiretorioAnterior = QDir::currentPath();
  // Presence is kept apart from the value because qgetenv gives an empty array both for an unset
  // variable and for one set to nothing.
  FTinhaChave = qEnvironmentVariableIsSet("MONITORZELPO_CHAVE");
  FChaveAnterior = qgetenv("MONITORZELPO_CHAVE");
  QDir::setCurrent(FDir->path());
  TUtilCaminhos::DefinirDiretorioExecutavel(FDir->path());
  qputenv("MONITORZELPO_CHAVE", ChaveGerada().toUtf8());
}

TAmbienteTeste::~TAmbienteTeste() {
  // Leaves the scratch folder before FDir, destroyed after this body, removes it; Windows refuses
  // to delete a current directory.
  QDir::setCurrent(FDiretorioAnterior);
  TUtilCaminhos::DefinirDiretorioExecutavel(QString());
  TRelogio::Liberar();
  if (FTinhaChave)
    qputenv("MONITORZELPO_CHAVE", FChaveAnterior);
  else
    qunsetenv("MONITORZELPO_CHAVE");
}

QString TAmbienteTeste::Pasta() const { return FDir->path(); }

QString TAmbienteTeste::Caminho(const QString& aNome) const { return FDir->path() + QLatin1Char('/') + aNome; }

QString TAmbienteTeste::ChaveGerada() {
  static const QString chave = [] {
    const QString alfabeto = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ");
    QString k;
    auto* rng = QRandomGenerator::global();
    // The alphabet has 37 characters and bounded excludes its limit, so the index runs from 0 to
    // 36.
    for (int i = 0; i < 94; ++i) k += alfabeto.at(rng->bounded(alfabeto.size()));
    return k;
  }();
  return chave;
}

TInstalacaoTeste::TInstalacaoTeste(const TAmbienteTeste& aAmbiente, bool aPorVariavel)
    : FExecutavelAnterior(TUtilCaminhos::DiretorioExecutavel()) {
  FTinhaPasta = qEnvironmentVariableIsSet("MONITORZELPO_PASTA");
  FPastaAnterior = qgetenv("MONITORZELPO_PASTA");
  FTinhaXdg = qEnvironmentVariableIsSet("XDG_DATA_HOME");
  FXdgAnterior = qgetenv("XDG_DATA_HOME");
  const QString bin = aAmbiente.Caminho(QStringLiteral("usr/bin"));
  QDir().mkpath(bin);
  const QString marca = TUtilCaminhos::ToMarcaInstalacao(bin + QLatin1Char('/'));
  // QFile::open does not create missing folders, so the marker's parent has to exist first.
  QDir().mkpath(QFileInfo(marca).path());
  QFile arquivo(marca);
  arquivo.open(QIODevice::WriteOnly);
  TUtilCaminhos::DefinirDiretorioExecutavel(bin);
  if (aPorVariavel) {
    FPastaDados = aAmbiente.Caminho(QStringLiteral("dados"));
    qputenv("MONITORZELPO_PASTA", FPastaDados.toUtf8());
  } else {
    // A value inherited from the shell would otherwise stay set in the mode that relies on
    // XDG_DATA_HOME.
    qunsetenv("MONITORZELPO_PASTA");
    qputenv("XDG_DATA_HOME", aAmbiente.Caminho(QStringLiteral("xdg")).toUtf8());
    FPastaDados = aAmbiente.Caminho(QStringLiteral("xdg/MonitorZELPO"));
  }
}

TInstalacaoTeste::~TInstalacaoTeste() {
  TUtilCaminhos::DefinirDiretorioExecutavel(FExecutavelAnterior);
  const auto restaurar = [](const char* aNome, bool aTinha, const QByteArray& aValor) {
    if (aTinha)
      qputenv(aNome, aValor);
    else
      qunsetenv(aNome);
  };
  restaurar("MONITORZELPO_PASTA", FTinhaPasta, FPastaAnterior);
  restaurar("XDG_DATA_HOME", FTinhaXdg, FXdgAnterior);
}

#include "Teste.Ambiente.h"
#include "Util.Caminhos.h"
#include "Util.Relogio.h"
#include <QDir>
#include <QRandomGenerator>

TAmbienteTeste::TAmbienteTeste() : FDir(std::make_unique<QTemporaryDir>()) {
  FDiretorioAnterior = QDir::currentPath();
  FTinhaChave = qEnvironmentVariableIsSet("MONITORZELPO_CHAVE");
  FChaveAnterior = qgetenv("MONITORZELPO_CHAVE");
  QDir::setCurrent(FDir->path());
  TUtilCaminhos::DefinirDiretorioExecutavel(FDir->path());
  qputenv("MONITORZELPO_CHAVE", ChaveGerada().toUtf8());
}

TAmbienteTeste::~TAmbienteTeste() {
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
    for (int i = 0; i < 94; ++i) k += alfabeto.at(rng->bounded(alfabeto.size()));
    return k;
  }();
  return chave;
}

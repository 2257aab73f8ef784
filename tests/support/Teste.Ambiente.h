#pragma once
// Shared test helpers: a scratch folder that becomes the working directory and the executable's
// folder for one test, and a generated encryption key.
#include <QString>
#include <QTemporaryDir>
#include <memory>

class TAmbienteTeste {
public:
  // Creates a fresh folder, makes it the working directory and the executable's folder, sets a
  // generated MONITORZELPO_CHAVE; everything is restored by the destructor.
  TAmbienteTeste();
  ~TAmbienteTeste();

  QString Pasta() const;                       // ends without a separator
  QString Caminho(const QString& aNome) const;  // Pasta() + "/" + aNome
  static QString ChaveGerada();                 // a valid 94-character key, the same within a process

private:
  std::unique_ptr<QTemporaryDir> FDir;
  QString FDiretorioAnterior;
  QByteArray FChaveAnterior;
  bool FTinhaChave = false;
};

// Inside a TAmbienteTeste, the layout of an installed package: the executable's folder is "usr/bin" of
// the scratch folder with the package's marker beside it, and the data folder is MONITORZELPO_PASTA =
// "dados" (or, with aPorVariavel false, "MonitorZELPO" under XDG_DATA_HOME = "xdg"). Restores both
// variables and the executable's folder on destruction.
class TInstalacaoTeste {
 public:
  explicit TInstalacaoTeste(const TAmbienteTeste& aAmbiente, bool aPorVariavel = true);
  ~TInstalacaoTeste();
  QString PastaDados() const { return FPastaDados; }  // ends without a separator
  QString Caminho(const QString& aNome) const { return FPastaDados + QLatin1Char('/') + aNome; }

 private:
  QString FExecutavelAnterior;
  QString FPastaDados;
  QByteArray FPastaAnterior, FXdgAnterior;
  bool FTinhaPasta = false, FTinhaXdg = false;
};

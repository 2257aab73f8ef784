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

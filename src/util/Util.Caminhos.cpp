#include "Util.Caminhos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <mutex>

namespace {
std::mutex gMutex;
QString gDiretorioExecutavel;

QString ComSeparador(QString aPasta) {
  aPasta = QDir::toNativeSeparators(aPasta);
  if (!aPasta.endsWith(QDir::separator())) aPasta += QDir::separator();
  return aPasta;
}
}  // namespace

QString TUtilCaminhos::DiretorioExecutavel() {
  {
    std::lock_guard<std::mutex> trava(gMutex);
    if (!gDiretorioExecutavel.isEmpty()) return gDiretorioExecutavel;
  }
  QString pasta = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                               : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
  if (pasta.isEmpty()) pasta = QDir::currentPath();
  return ComSeparador(pasta);
}

void TUtilCaminhos::DefinirDiretorioExecutavel(const QString& aDiretorio) {
  std::lock_guard<std::mutex> trava(gMutex);
  gDiretorioExecutavel = aDiretorio.isEmpty() ? QString() : ComSeparador(aDiretorio);
}

QString TUtilCaminhos::DiretorioTrabalho() {
  return ComSeparador(QDir::currentPath());
}

QString TUtilCaminhos::Juntar(const QString& aPasta, const QString& aNome) {
  if (aPasta.isEmpty()) return QDir::toNativeSeparators(aNome);
  return ComSeparador(aPasta) + QDir::toNativeSeparators(aNome);
}

bool TUtilCaminhos::IsNomeArquivoSimples(const QString& aNome) {
  if (aNome.isEmpty() || aNome == QLatin1String(".") || aNome == QLatin1String("..")) return false;
  for (QChar c : aNome)
    if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20) return false;
  return true;
}

bool TUtilCaminhos::IsNomeArquivoPortavel(const QString& aNome) {
  if (!IsNomeArquivoSimples(aNome)) return false;
  for (QChar c : aNome)
    if (QStringView(u"*?\"<>|").contains(c)) return false;
  static const QRegularExpression dispositivo(QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])(\\..*)?$"),
                                              QRegularExpression::CaseInsensitiveOption);
  return !dispositivo.match(aNome.trimmed()).hasMatch();
}

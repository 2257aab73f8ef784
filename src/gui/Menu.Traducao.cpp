/*
 * Tries a list of folders for Qt's Portuguese catalogue and installs the first one that loads.
 * gPasta keeps that folder and also marks the work as done, so a later call returns at once.
 */
#include "Menu.Traducao.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {
QString gPasta;
}

bool TTraducaoQt::DoInstalar(QCoreApplication& aAplicacao) {
  if (!gPasta.isEmpty()) return true;
  const QLocale portugues(QLocale::Portuguese, QLocale::Brazil);
  // Set before the search, so default-constructed locales are Brazilian even when no catalogue is
  // found.
  QLocale::setDefault(portugues);
  // Qt's own folder first, then where Debian puts the package's files, then beside the executable.
  const QStringList pastas = {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                              QStringLiteral("/usr/share/qt6/translations"),
                              QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"))};
  for (const QString& pasta : pastas) {
    auto* tradutor = new QTranslator(&aAplicacao);
    if (tradutor->load(portugues, QStringLiteral("qtbase"), QStringLiteral("_"), pasta)) {
      QCoreApplication::installTranslator(tradutor);
      gPasta = pasta;
      return true;
    }
    // Otherwise each failed attempt would stay allocated as a child of the application.
    delete tradutor;
  }
  return false;
}

QString TTraducaoQt::Pasta() {
  return gPasta;
}

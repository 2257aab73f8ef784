#pragma once
// Qt's own texts (the Yes/No and OK/Cancel buttons, the file and folder dialogs, the context menus of
// text fields) in Brazilian Portuguese, as the rest of the program: Debian's Qt translations
// (qt6-translations-l10n, "qtbase_pt_BR.qm") loaded with a QTranslator. The program speaks only
// Portuguese, so the system's language does not matter.
#include <QString>

class QCoreApplication;

class TTraducaoQt {
 public:
  // Installs the translation on the application (once); false when the file was not found, and then Qt's
  // English texts stay.
  static bool DoInstalar(QCoreApplication& aAplicacao);
  // The folder it was loaded from, empty when not loaded.
  static QString Pasta();
};

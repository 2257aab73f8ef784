#pragma once
// Files and folders only their owner can read: the logs hold whole request bodies with customers'
// names, documents and phones, Config.ini holds the device's hash. Every folder the program creates is
// made 0700 and every file 0600 at the moment of creation (a umask is not enough: the window's dialogs
// and Qt's defaults may run under another), so there is no moment when another user can open them. A
// file or folder that exists already keeps its mode: a person who widened it did so on purpose. Config.ini
// is the exception: it holds the database password, so every write leaves it owner-only (Util.Ini).
// Called by every writer of the program's files (logs, settings, status, pictures, archives).
#include <QFile>
#include <QString>

class TArquivoPrivado {
 public:
  // Creates aPasta and its missing parents, each new one 0700. False when it is not a folder afterwards.
  static bool DoCriarPasta(const QString& aPasta);
  // Opens aArquivo; when the open creates it, it is created 0600.
  static bool DoAbrir(QFile& aArquivo, QIODevice::OpenMode aModo);
  // Creates aCaminho empty and 0600 when it does not exist, so that a QSaveFile replacing it keeps
  // that mode (QSaveFile gives a new file the process's default mode).
  static void DoGarantirArquivo(const QString& aCaminho);
  // The process's default for whatever it creates without these helpers (Qt's lock files, a library's
  // temporary files): owner-only as well. Called first thing by each program.
  static void DoRestringirPadrao();
  // The permissions of a new file and of a new folder.
  static QFile::Permissions PermissoesArquivo();
  static QFile::Permissions PermissoesPasta();
};

/*
 * Builds each path from one of two base folders, the executable's or the working directory, and
 * replaces both with the data folder once the installation marker is found. The path methods go
 * through two private selectors, which ask IsInstalado on each call, so moving the executable's
 * folder changes later answers at once. The override and the cached marker answer are process-wide
 * and guarded by one mutex. A final pair of checks judges bare file names before they are joined
 * to a folder.
 */
#include "Util.Caminhos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <mutex>

#include "Util.ArquivoPrivado.h"
#include "Util.Constantes.h"
#include "Util.Excecao.h"

namespace {
// Guards the three variables below. It is not recursive, so no method may call DiretorioExecutavel
// while holding it.
std::mutex gMutex;
QString gDiretorioExecutavel;
// The answer for the last executable folder asked about: the marker is looked up once, not at every
// log line.
QString gMarcaVerificadaEm;
// Meaningful only while gMarcaVerificadaEm equals the folder being asked about.
bool gInstalado = false;

#ifdef Q_OS_WIN
// The installer (scripts/windows/instalador) puts the marker beside the programs it installs.
const QString kMarcaInstalacao = QStringLiteral("pacote");
#else
const QString kMarcaInstalacao = QStringLiteral("../share/monitorzelpo/pacote");
#endif
const char* const kVariavelPasta = "MONITORZELPO_PASTA";
const QString kPastaDadosUsuario = QStringLiteral("MonitorZELPO");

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
  // Before the application object exists Qt cannot tell the folder, so the process link in /proc
  // is resolved instead; if that gives nothing, the working directory serves.
  QString pasta = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                               : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
  if (pasta.isEmpty()) pasta = QDir::currentPath();
  return ComSeparador(pasta);
}

void TUtilCaminhos::DefinirDiretorioExecutavel(const QString& aDiretorio) {
  std::lock_guard<std::mutex> trava(gMutex);
  gDiretorioExecutavel = aDiretorio.isEmpty() ? QString() : ComSeparador(aDiretorio);
  // Forces a new marker lookup, even when the same folder is set again.
  gMarcaVerificadaEm.clear();
}

QString TUtilCaminhos::DiretorioTrabalho() {
  return ComSeparador(QDir::currentPath());
}

bool TUtilCaminhos::IsInstalado() {
  // Taken before the lock, because this call locks the same mutex.
  const QString pasta = DiretorioExecutavel();
  {
    std::lock_guard<std::mutex> trava(gMutex);
    if (gMarcaVerificadaEm == pasta) return gInstalado;
  }
  // The disk is read outside the lock. Two threads may both look, which only repeats the work;
  // each stores the folder together with its answer.
  const bool instalado = QFileInfo(ToMarcaInstalacao(pasta)).isFile();
  std::lock_guard<std::mutex> trava(gMutex);
  gMarcaVerificadaEm = pasta;
  gInstalado = instalado;
  return instalado;
}

QString TUtilCaminhos::ToMarcaInstalacao(const QString& aDiretorio) {
  // The marker may climb out of the folder, and cleanPath folds that: "/usr/bin/" gives
  // "/usr/share/monitorzelpo/pacote".
  return QDir::cleanPath(QDir(aDiretorio).filePath(kMarcaInstalacao));
}

QString TUtilCaminhos::PastaDados() {
  QString pasta = qEnvironmentVariable(kVariavelPasta);
  if (pasta.isEmpty()) {
#ifdef Q_OS_WIN
    // %APPDATA%: the user's own profile, which follows the user and is closed to other users.
    QString dadosUsuario = QDir::fromNativeSeparators(qEnvironmentVariable("APPDATA"));
    if (dadosUsuario.isEmpty()) dadosUsuario = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#else
    const QString dadosUsuario = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#endif
    if (dadosUsuario.isEmpty())
      throw EZelpo(QStringLiteral("Pasta de dados do usuário não encontrada: defina a variável %1.")
                       .arg(QString::fromLatin1(kVariavelPasta)));
    pasta = QDir(dadosUsuario).filePath(kPastaDadosUsuario);
  }
  // A relative value in the variable is resolved against the working directory of the moment.
  pasta = QDir(pasta).absolutePath();
  // Runs on every call, but returns at once when the folder exists, so one deleted during the run
  // is made again.
  if (!TArquivoPrivado::DoCriarPasta(pasta))
    throw EZelpo(QStringLiteral("Não foi possível criar a pasta de dados %1").arg(QDir::toNativeSeparators(pasta)));
  return ComSeparador(pasta);
}

QString TUtilCaminhos::PastaExecutavelOuDados() {
  return IsInstalado() ? PastaDados() : DiretorioExecutavel();
}

QString TUtilCaminhos::PastaTrabalhoOuDados() {
  return IsInstalado() ? PastaDados() : DiretorioTrabalho();
}

QString TUtilCaminhos::ArquivoConfig(const QString& aNome) {
  // aNome is joined as it comes, without the simple-name check.
  return Juntar(PastaConfig(), aNome.isEmpty() ? Constantes::ARQUIVO_CONFIG : aNome);
}

QString TUtilCaminhos::PastaConfig() {
  return PastaTrabalhoOuDados();
}

QString TUtilCaminhos::ArquivoChave() {
  return Juntar(PastaExecutavelOuDados(), Constantes::ARQUIVO_CHAVE_CRIPTOGRAFIA);
}

QString TUtilCaminhos::PastaLog() {
  // The outer join with an empty name only adds the closing separator: "/opt/x/Log" becomes
  // "/opt/x/Log/".
  return Juntar(Juntar(PastaExecutavelOuDados(), QStringLiteral("Log")), QString());
}

QString TUtilCaminhos::PastaUpload() {
  return Juntar(Juntar(PastaExecutavelOuDados(), QStringLiteral("upload")), QString());
}

QString TUtilCaminhos::ArquivoZipExportacao() {
  return Juntar(PastaExecutavelOuDados(), QStringLiteral("imagens.zip"));
}

QString TUtilCaminhos::ArquivoZipImportacao() {
  // In the portable layout this differs from the export's file unless the program runs from its
  // own folder; once installed, both are the same file.
  return Juntar(PastaTrabalhoOuDados(), QStringLiteral("imagens.zip"));
}

QString TUtilCaminhos::PastaImagemTemp() {
  return Juntar(Juntar(PastaTrabalhoOuDados(), QStringLiteral("imagem_temp")), QString());
}

QString TUtilCaminhos::PastaImagensCategoria() {
  const QString imagens = Juntar(PastaExecutavelOuDados(), QStringLiteral("Imagens"));
  return Juntar(Juntar(imagens, QStringLiteral("categoria")), QString());
}

QString TUtilCaminhos::ArquivoEstado() {
  return Juntar(PastaTrabalhoOuDados(), QStringLiteral("status.json"));
}

QString TUtilCaminhos::ArquivoTravaAtividade() {
  return Juntar(PastaTrabalhoOuDados(), QStringLiteral(".zelpo-sync.lock"));
}

QString TUtilCaminhos::PastaAtualizacao() {
  // Ignores the installed layout on purpose: new executables belong beside the running one, not in
  // the data folder.
  return DiretorioExecutavel();
}

QString TUtilCaminhos::Juntar(const QString& aPasta, const QString& aNome) {
  // Without this case an empty folder would gain a separator and turn a relative name into a path
  // from the root.
  if (aPasta.isEmpty()) return QDir::toNativeSeparators(aNome);
  return ComSeparador(aPasta) + QDir::toNativeSeparators(aNome);
}

bool TUtilCaminhos::IsNomeArquivoSimples(const QString& aNome) {
  // The dot names contain no forbidden character, so the loop below would let them through.
  if (aNome.isEmpty() || aNome == QLatin1String(".") || aNome == QLatin1String("..")) return false;
  for (QChar c : aNome)
    if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20) return false;
  return true;
}

bool TUtilCaminhos::IsNomeArquivoPortavel(const QString& aNome) {
  if (!IsNomeArquivoSimples(aNome)) return false;
  for (QChar c : aNome)
    if (QStringView(u"*?\"<>|").contains(c)) return false;
  // The name must be the device alone or be followed by a dot: "nul" and "com1.txt" match, "COM10"
  // and "console" do not. Trimming first catches "nul " too.
  static const QRegularExpression dispositivo(QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])(\\..*)?$"),
                                              QRegularExpression::CaseInsensitiveOption);
  return !dispositivo.match(aNome.trimmed()).hasMatch();
}

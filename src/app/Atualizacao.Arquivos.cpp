#include "Atualizacao.Arquivos.h"

#include <QFile>
#include <QFileInfo>

#include "Util.Caminhos.h"
#include "Util.Excecao.h"

namespace {

// Functions rather than constants: the names are also asked for while other files' constants are made.
QString ToSufixo() {
#ifdef Q_OS_WIN
  return QStringLiteral(".exe");
#else
  return QString();
#endif
}
QString ToBase() {
  return QStringLiteral("MonitorZELPO");
}

QString ToNome(const QString& aCaminho) {
  return QFileInfo(aCaminho).fileName();
}

// Renames aDe to aPara; raises with the system's reason.
void DoMover(const QString& aDe, const QString& aPara) {
  QFile arquivo(aDe);
  if (!arquivo.rename(aPara))
    throw EZelpo(QStringLiteral("não foi possível mover %1 para %2 (%3)")
                     .arg(ToNome(aDe), ToNome(aPara), arquivo.errorString()));
}

}  // namespace

QString TArquivosAtualizacao::NomeExecutavel() {
  return ToBase() + ToSufixo();
}

TArquivosAtualizacao TArquivosAtualizacao::Atuais() {
  return Em(TUtilCaminhos::DiretorioExecutavel());
}

TArquivosAtualizacao TArquivosAtualizacao::Em(const QString& aPasta) {
  TArquivosAtualizacao a;
  a.Executavel = TUtilCaminhos::Juntar(aPasta, NomeExecutavel());
  a.Temporario = TUtilCaminhos::Juntar(aPasta, ToBase() + QStringLiteral("_temp") + ToSufixo());
  a.Backup = TUtilCaminhos::Juntar(aPasta, ToBase() + QStringLiteral("_bkp") + ToSufixo());
  a.MarcaReversao = TUtilCaminhos::Juntar(aPasta, ToBase() + QStringLiteral("_revertido.txt"));
  return a;
}

void TArquivosAtualizacao::DoApagarBackup() const {
  QFile backup(Backup);
  if (backup.exists() && !backup.remove())
    throw EZelpo(QStringLiteral("não foi possível apagar %1 (%2)").arg(ToNome(Backup), backup.errorString()));
}

void TArquivosAtualizacao::DoGravarTemporario(const QByteArray& aBytes) const {
  QFile temporario(Temporario);
  if (!temporario.open(QIODevice::WriteOnly | QIODevice::Truncate) || temporario.write(aBytes) != aBytes.size() ||
      !temporario.flush())
    throw EZelpo(QStringLiteral("não foi possível gravar %1 (%2)").arg(ToNome(Temporario), temporario.errorString()));
  temporario.close();
  // The new executable runs as the one it replaces did.
  const QFile::Permissions permissoes = QFile::permissions(Executavel);
  if (permissoes != QFile::Permissions() && permissoes != temporario.permissions() &&
      !temporario.setPermissions(permissoes))
    throw EZelpo(QStringLiteral("não foi possível dar a %1 as permissões de %2 (%3)")
                     .arg(ToNome(Temporario), ToNome(Executavel), temporario.errorString()));
}

void TArquivosAtualizacao::DoApagarTemporario() const noexcept {
  QFile::remove(Temporario);
}

void TArquivosAtualizacao::DoInstalar() const {
  // A folder without an executable (a first install by hand) has nothing to keep.
  const bool existia = QFileInfo::exists(Executavel);
  if (existia) DoMover(Executavel, Backup);
  try {
    DoMover(Temporario, Executavel);
  } catch (const std::exception& e) {
    if (!existia) throw;
    QString motivo = ToMensagem(e);
    // Put back the executable that was there; a copy when even the rename back fails.
    QFile backup(Backup);
    if (!backup.rename(Executavel) && !QFile::copy(Backup, Executavel))
      motivo += QStringLiteral("; e não foi possível devolver %1 para %2 (%3)")
                    .arg(ToNome(Backup), ToNome(Executavel), backup.errorString());
    throw EZelpo(motivo);
  }
}

void TArquivosAtualizacao::DoRestaurarBackup() const {
  if (!QFileInfo::exists(Backup)) throw EZelpo(QStringLiteral("%1 não existe").arg(ToNome(Backup)));
  QFile executavel(Executavel);
  if (executavel.exists() && !executavel.remove())
    throw EZelpo(QStringLiteral("não foi possível apagar %1 (%2)").arg(ToNome(Executavel), executavel.errorString()));
  DoMover(Backup, Executavel);
}

void TArquivosAtualizacao::DoMarcarReversao(const QString& aMotivo) const noexcept {
  QFile marca(MarcaReversao);
  if (marca.open(QIODevice::WriteOnly | QIODevice::Truncate)) marca.write(aMotivo.toUtf8());
}

std::optional<QString> TArquivosAtualizacao::DoTomarMarcaReversao() const {
  QFile marca(MarcaReversao);
  if (!marca.exists()) return std::nullopt;
  QString motivo;
  if (marca.open(QIODevice::ReadOnly)) motivo = QString::fromUtf8(marca.readAll()).trimmed();
  marca.close();
  marca.remove();
  return motivo;
}

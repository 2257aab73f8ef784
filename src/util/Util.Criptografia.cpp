#include "Util.Criptografia.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "Util.ArquivoPrivado.h"
#include "Util.Caminhos.h"
#include "Util.Constantes.h"
#include "Util.Excecao.h"
#include "Util.FrontEnd.h"
#include "Util.Hex.h"

namespace {

constexpr int TAMANHO_CHAVE = 94;

bool IsCaractereChave(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u' ';
}

QString ToCaminhoArquivoChave() {
  return TUtilCaminhos::ArquivoChave();
}

QString ToChaveConfigurada() {
  const QString doAmbiente = qEnvironmentVariable(Constantes::VARIAVEL_CHAVE_CRIPTOGRAFIA);
  if (!doAmbiente.isEmpty()) return doAmbiente;
  QFile arquivo(ToCaminhoArquivoChave());
  if (!arquivo.open(QIODevice::ReadOnly)) return QString();
  QByteArray linha = arquivo.readLine();
  // Only the line end is dropped: a blank is a legal key character, also at either end.
  while (linha.endsWith('\n') || linha.endsWith('\r')) linha.chop(1);
  return QString::fromLocal8Bit(linha);
}

QString ToHex2(int aValor) {
  return QStringLiteral("%1").arg(aValor, 2, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

QString TUtilCriptografia::ToChave() {
  const QString chave = ToChaveConfigurada();
  if (chave.isEmpty())
    throw EZelpo(QStringLiteral("Chave de criptografia não configurada: defina a variável de ambiente %1 ou grave-a "
                                "na primeira linha do arquivo %2.")
                     .arg(QString::fromLatin1(Constantes::VARIAVEL_CHAVE_CRIPTOGRAFIA), ToCaminhoArquivoChave()));
  bool valida = chave.size() == TAMANHO_CHAVE;
  for (QChar c : chave) valida = valida && IsCaractereChave(c);
  if (!valida)
    throw EZelpo(QStringLiteral("Chave de criptografia inválida (variável %1 ou arquivo %2): são necessários "
                                "%3 caracteres entre A-Z, 0-9 e espaço.")
                     .arg(QString::fromLatin1(Constantes::VARIAVEL_CHAVE_CRIPTOGRAFIA), ToCaminhoArquivoChave())
                     .arg(TAMANHO_CHAVE));
  return chave;
}

bool TUtilCriptografia::IsChaveAusente() {
  return qEnvironmentVariableIsEmpty(Constantes::VARIAVEL_CHAVE_CRIPTOGRAFIA) &&
         !QFileInfo::exists(ToCaminhoArquivoChave());
}

QString TUtilCriptografia::DoCriarChaveSeAusente() {
  if (!IsChaveAusente()) return {};
  const QString caminho = ToCaminhoArquivoChave();
  // Letters and digits only: the blank is a legal key character, but one at either end is easily lost
  // when the key is copied by hand into a variable or another file.
  static const QByteArray alfabeto = QByteArrayLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
  QByteArray chave(TAMANHO_CHAVE, Qt::Uninitialized);
  for (char& c : chave) c = alfabeto.at(int(QRandomGenerator::system()->bounded(quint32(alfabeto.size()))));
  const auto falhar = [&caminho] {
    return EZelpo(
        QStringLiteral("Não foi possível criar a chave de criptografia em %1.").arg(QDir::toNativeSeparators(caminho)));
  };
  if (!TArquivoPrivado::DoCriarPasta(QFileInfo(caminho).absolutePath())) throw falhar();
  QFile arquivo(caminho);
  // NewOnly: a key another process wrote in the meantime is kept, never overwritten.
  if (!TArquivoPrivado::DoAbrir(arquivo, QIODevice::WriteOnly | QIODevice::NewOnly)) {
    if (QFileInfo::exists(caminho)) return {};
    throw falhar();
  }
  const bool escrito = arquivo.write(chave + '\n') == chave.size() + 1 && arquivo.flush();
  arquivo.close();
  if (!escrito) {
    QFile::remove(caminho);
    throw falhar();
  }
  return caminho;
}

QString TUtilCriptografia::doCriptografar(const QString& ASrc) {
  if (ASrc.isEmpty()) return QString();
  const QString chave = ToChave();
  const auto frontEnd = TFrontEnd::Atual();

  int inicio = static_cast<int>(QRandomGenerator::global()->bounded(256));
  QString destino = ToHex2(inicio);
  destino.reserve(2 + 2 * ASrc.size());
  int j = 0;
  for (QChar c : ASrc) {
    frontEnd->ProcessarMensagens();
    int valor = (c.unicode() + inicio) % 255;
    j = j < TAMANHO_CHAVE ? j + 1 : 1;
    valor ^= chave.at(j - 1).unicode();
    destino += ToHex2(valor);
    inicio = valor;
  }
  return destino;
}

QString TUtilCriptografia::doDescriptografar(const QString& ASrc) {
  if (ASrc.isEmpty()) return QString();
  const QString chave = ToChave();

  int inicio = ToByteHex(ASrc.left(2));
  QString destino;
  destino.reserve(ASrc.size() / 2);
  int j = 0;
  qsizetype p = 3;  // counted from 1
  do {
    const int cifrado = ToByteHex(ASrc.mid(p - 1, 2));
    j = j < TAMANHO_CHAVE ? j + 1 : 1;
    const int t = cifrado ^ chave.at(j - 1).unicode();
    int codigo = t > inicio ? t - inicio : t + 255 - inicio;
    // Code 255 encrypted right after a 255 comes out as 0 by the rule above; no text we encrypt yields a
    // 0 any other way (code 0 itself comes back as 255), so it is read as the 255 it was.
    if (codigo == 0) codigo = 255;
    destino += QChar(static_cast<char16_t>(codigo));
    inicio = cifrado;
    p += 2;
  } while (p < ASrc.size());
  return destino;
}

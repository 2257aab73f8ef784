/*
 * Rewrites a technical failure message as words for a store owner, purely by matching its text.
 * ToExplicacao strips a leading error prefix, looks the rest up in an ordered table of causes,
 * then joins what failed to what to check. A message with neither a known cause nor a tag comes
 * back unchanged. The patterns repeat the wording of drivers and other layers, so a text reworded
 * there drops to the generic advice or to no explanation.
 */
#include "Util.Falha.h"

#include <QRegularExpression>
#include <vector>

namespace {

const QString kOndeBanco = QStringLiteral("em \" Configurações\" > \"Banco de dados da loja\"");

struct TCausa {
  QRegularExpression Padrao;
  bool Banco;  // a cause in the store's database (otherwise the network or the platform)
  QString Verificacao;
};

// The patterns hold accented Portuguese, so they are read as UTF-8. Ignoring case lets "Connection
// refused" match "connection refused".
QRegularExpression ToPadrao(const char* aPadrao) {
  return QRegularExpression(QString::fromUtf8(aPadrao), QRegularExpression::CaseInsensitiveOption);
}

// Checked in this order: a wrong password is told apart from an unreachable server before the broader
// "could not connect" that drivers put in front of both. The drivers' texts are English (libpq, MySQL,
// Firebird, FreeTDS); the HTTP client's own are Portuguese.
const std::vector<TCausa>& ToCausas() {
  // Built on the first call and kept for the whole process, so the pointers ToCausa hands out stay
  // valid. A new row goes before any broader one that would also match its messages.
  static const std::vector<TCausa> causas{
      {ToPadrao("password authentication failed|access denied for user|user name and password are not "
                "defined|login failed for user|no pg_hba\\.conf entry|authentication failed"),
       true,
       QStringLiteral("O servidor do banco de dados recusou o usuário ou a senha: confira o usuário e a senha ") +
           kOndeBanco + QLatin1Char('.')},
      {ToPadrao("database \"[^\"]*\" does not exist|unknown database|cannot open database|i/o error during "
                "\"(open|createfile)"),
       true,
       QStringLiteral("O banco de dados informado não existe no servidor: confira o nome do banco ") + kOndeBanco +
           QLatin1Char('.')},
      {ToPadrao("arquivo do banco de dados não encontrado|unable to open database file"), true,
       QStringLiteral("O arquivo do banco de dados não foi encontrado: confira o caminho do arquivo ") + kOndeBanco +
           QStringLiteral(" e se a pasta dele está acessível neste computador.")},
      {ToPadrao("connection refused|could not connect to server|is the server running|connection to server (on "
                "socket|at)|can't connect to (local )?mysql server|unable to complete network request|failed to "
                "establish a connection|could not translate host name|unknown mysql server host|timeout expired|"
                "server closed the connection unexpectedly|lost connection to mysql server"),
       true,
       QStringLiteral("O servidor do banco de dados não respondeu: confira se ele está ligado e se o servidor e a "
                      "porta ") +
           kOndeBanco + QStringLiteral(" estão certos.")},
      {ToPadrao("falha na conexão segura \\(tls\\)"), false,
       QStringLiteral("A conexão segura com a plataforma ZELPO Online falhou: confira a data e a hora deste "
                      "computador e o endereço da plataforma em \" Configurações\".")},
      {ToPadrao("pelo proxy|o proxy \\S+ recusou"), false,
       QStringLiteral(
           "O proxy da rede recusou a conexão: confira o proxy, o usuário e a senha em \" Configurações\".")},
      {ToPadrao("conexão recusada pelo servidor|servidor não encontrado|conexão encerrada pelo servidor|tempo limite "
                "de \\d+ segundos esgotado|prazo de \\d+ segundos esgotado|rede indisponível|falha na comunicação "
                "com|sem conexão com a internet"),
       false,
       QStringLiteral("A plataforma ZELPO Online não respondeu: confira a conexão com a internet e tente de novo "
                      "em alguns minutos.")},
  };
  return causas;
}

// The first matching row wins: a text holding both "connection to server at" and "password
// authentication failed" gets the password advice.
const TCausa* ToCausa(const QString& aMensagem) {
  for (const TCausa& causa : ToCausas())
    if (causa.Padrao.match(aMensagem).hasMatch()) return &causa;
  return nullptr;
}

// The layers' tags: "[SEND PRODUTOS] ", "[EXPORT JSON UNIDADES] ", "Erro [EXECUTAR CONSULTA]: ".
const QRegularExpression& ToTag() {
  // Case-sensitive and not anchored: "[SEND PRODUTOS]" counts wherever it stands, while "[Senha]"
  // or "[08001]" does not.
  static const QRegularExpression tag(QStringLiteral("\\[[A-Z][A-Z0-9 _.-]*\\]"));
  return tag;
}

// What failed, from the outermost tag or the cause's place.
QString ToOQueFalhou(const QString& aMensagem, const TCausa* aCausa) {
  // Anchored, so only the outermost tag names the register: "[SEND PRODUTOS] [ENVIA REQUEST] ..."
  // gives "enviar produtos". It is tested before the cause, so a database failure during a send is
  // still told as a failed send, and the check sentence points to the database.
  static const QRegularExpression registro(QStringLiteral("^\\[(?:SEND|EXPORT JSON|LOAD) ([A-Z0-9 _]+)\\]"));
  if (const auto m = registro.match(aMensagem); m.hasMatch())
    return QStringLiteral("Não foi possível enviar %1 à plataforma ZELPO Online.").arg(m.captured(1).toLower());
  // This failure is known by its opening words, not by a tag. ToExplicacao makes the same test, so
  // the two must change together.
  if (aMensagem.startsWith(QLatin1String("ERRO AO LER CNPJ"), Qt::CaseInsensitive))
    return QStringLiteral("Não foi possível ler o CNPJ da empresa no banco de dados da loja.");
  if (aCausa && aCausa->Banco) return QStringLiteral("Não foi possível acessar o banco de dados da loja.");
  if (aCausa) return QStringLiteral("Não foi possível falar com a plataforma ZELPO Online.");
  // Reached for a tagged message with no register and no recognised cause.
  return QStringLiteral("A operação não pôde ser concluída.");
}

// Removes each prefix at most once, in this order, so that the anchored tests see the tag first:
// "ERRO: [SEND MESAS] x" becomes "[SEND MESAS] x". "Erro [EXECUTAR CONSULTA]: " stays, having no
// colon right after the word.
QString ToSemPrefixo(const QString& aMensagem) {
  QString m = aMensagem.trimmed();
  for (const QLatin1String prefixo : {QLatin1String("ERRO:"), QLatin1String("Erro:")})
    if (m.startsWith(prefixo)) m = m.mid(prefixo.size()).trimmed();
  return m;
}

}  // namespace

QString TUtilFalha::ToVerificacao(const QString& aMensagem) {
  const TCausa* causa = ToCausa(aMensagem);
  return causa ? causa->Verificacao : QString();
}

TFalhaExplicada TUtilFalha::ToExplicacao(const QString& aMensagem) {
  const QString mensagem = ToSemPrefixo(aMensagem);
  const TCausa* causa = ToCausa(mensagem);
  const bool comTag =
      ToTag().match(mensagem).hasMatch() || mensagem.startsWith(QLatin1String("ERRO AO LER CNPJ"), Qt::CaseInsensitive);
  // A plain message keeps even its prefix, and the empty details mark it as plain.
  if (!causa && !comTag) return {aMensagem, {}};
  const QString verificacao =
      causa ? causa->Verificacao
            : QStringLiteral("O motivo está em \"Detalhes\"; se o erro continuar, envie-o ao suporte.");
  return {ToOQueFalhou(mensagem, causa) + QLatin1Char('\n') + verificacao, mensagem};
}

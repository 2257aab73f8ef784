#include "Util.Plataforma.h"

#include <QDir>
#include <QHostAddress>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QUrl>
#include <algorithm>

#include "Log.Texto.h"
#include "Util.Base64.h"
#include "Util.Constantes.h"
#include "Util.Excecao.h"
#include "Util.Ini.h"
#include "Util.Json.h"
#include "Util.Relogio.h"
#include "Util.System.h"

namespace {

const QString& kSecao = Constantes::SECAO_ZELPO_ONLINE;
const QString kCrLf = QStringLiteral("\r\n");

bool IsChaveSecreta(QStringView aNome) {
  return aNome.compare(QLatin1String("token"), Qt::CaseInsensitive) == 0 ||
         aNome.compare(QLatin1String("senha"), Qt::CaseInsensitive) == 0 ||
         aNome.compare(QLatin1String("senha_local"), Qt::CaseInsensitive) == 0;
}

// The longest secret name in characters, and the most bytes one character of it can take written as an
// escape ("\u0073").
constexpr qsizetype kMaiorNomeSecreto = 11;
constexpr qsizetype kMaiorEscape = 6;

// A member's name as written in the text: the parser hands on "senh\u0061" as "senha", so escapes are
// decoded before the name is judged. A name whose escape does not decode is no name the parser reads.
bool IsNomeSecreto(QStringView aEscrito) {
  if (!aEscrito.contains(QLatin1Char('\\'))) return IsChaveSecreta(aEscrito);
  if (aEscrito.size() > kMaiorNomeSecreto * kMaiorEscape) return false;
  try {
    return IsChaveSecreta(ToJsonDesescapado(aEscrito));
  } catch (const EZelpo&) {
    return false;
  }
}

// Every written form a secret can take in a block: as is, without the Base64 line breaks, and escaped
// inside a JSON string.
QStringList ToFormasSegredo(const QStringList& aSegredos) {
  QStringList formas;
  for (const QString& s : aSegredos) {
    const QString limpo = s.trimmed();
    if (limpo.isEmpty()) continue;
    QString semQuebra = limpo;
    semQuebra.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    for (const QString& f : {limpo, semQuebra, ToJsonEscapado(limpo)})
      if (!f.isEmpty() && !formas.contains(f)) formas << f;
  }
  // Longest first, so a form that contains another is replaced whole.
  std::sort(formas.begin(), formas.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
  return formas;
}

QString ToSemSegredos(QString aTexto, const QStringList& aFormas) {
  for (const QString& f : aFormas) aTexto.replace(f, TUtilPlataforma::Mascara);
  return aTexto;
}

// The device token and the customers' data would cross the network in clear: plain http is for a
// platform on this very machine (the simulator, a developer's server).
void DoRecusarHttpRemoto(const QString& aBase, const QString& aChave) {
  const QUrl url(aBase);
  if (url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0) return;
  if (TUtilPlataforma::IsMaquinaLocal(url.host())) return;
  throw EZelpo(QStringLiteral("Endereço da plataforma recusado: \"%1\" (%2 da seção [ZELPO_ONLINE] do Config.ini) "
                              "usa http sem criptografia para um servidor que não é esta máquina; o token do "
                              "dispositivo e os dados dos clientes iriam abertos pela rede. Use https://")
                   .arg(aBase, aChave));
}

}  // namespace

bool TUtilPlataforma::IsMaquinaLocal(const QString& aHost) {
  const QString host = aHost.trimmed().toLower();
  if (host == QLatin1String("localhost")) return true;
  const QHostAddress endereco(host);
  return !endereco.isNull() && endereco.isLoopback();
}

QString TUtilPlataforma::ToUrlBase() {
  const QString ambiente = TUtilSystem::ToAmbiente();
  return ToUrlBase(ambiente, TUtilSystem::ToAmbienteUrlBase(ambiente));
}

QString TUtilPlataforma::ToUrlBase(const QString& aAmbiente, const QString& aEndereco) {
  const QString chave = TUtilSystem::ToNomeConfigUrl(aAmbiente);
  if (chave == Constantes::CHAVE_AMBIENTE)
    throw EZelpo(QStringLiteral("Ambiente \"%1\" desconhecido em AMBIENTE da seção [ZELPO_ONLINE] do Config.ini "
                                "(use L, P, B ou D)")
                     .arg(aAmbiente));
  QString base = aEndereco.trimmed();
  while (base.endsWith(QLatin1Char('/'))) base.chop(1);
  if (base.isEmpty())
    throw EZelpo(QStringLiteral("Endereço da plataforma não configurado: informe %1 na seção [ZELPO_ONLINE] do "
                                "Config.ini")
                     .arg(chave));
  DoRecusarHttpRemoto(base, chave);
  return base;
}

QString TUtilPlataforma::ToUrl(const QString& aPath) {
  return ToUrlBase() + aPath;
}

QString TUtilPlataforma::ToPathConfirmacao(const QString& aPath) {
  if (aPath == Constantes::PATH_COMANDAS_CATRACA) return Constantes::PATH_COMANDAS_CONFIRMATION;
  return aPath + Constantes::SUFIXO_CONFIRMATION;
}

QString TUtilPlataforma::ToToken(const QString& aHash) {
  const QString hash = aHash.trimmed();
  return hash.isEmpty() ? QString() : TUtilBase64::ToBase64(hash);
}

THttpCabecalhos TUtilPlataforma::ToCabecalhos(const QString& aToken, const QString& aCnpj, const QString& aCarga) {
  THttpCabecalhos c{{QStringLiteral("X-Token"), aToken},
                    {QStringLiteral("X-Device"), TUtilSystem::ToNomeComputador()},
                    {QStringLiteral("X-Cnpj"), aCnpj}};
  if (!aCarga.isEmpty()) c.emplace_back(QStringLiteral("X-Carga"), aCarga);
  return c;
}

namespace {

// How the scanner below sees a text: UTF-16, or UTF-8 bytes known to be valid. Only ASCII characters
// delimit JSON, so both are scanned unit by unit; blanks between a name and its colon and the names
// themselves are judged as characters, so both forms find the same members.
struct TMascaraUtf16 {
  using TVisao = QStringView;
  static qsizetype ToTamanhoBranco(TVisao aJson, qsizetype k) { return aJson[k].isSpace() ? 1 : 0; }
  static bool IsSecreta(TVisao aNome) { return IsNomeSecreto(aNome); }
};
struct TMascaraUtf8 {
  using TVisao = QByteArrayView;
  // The length in bytes of the blank character at k (QChar::isSpace, no-break and ideographic spaces
  // included), 0 when it is not one.
  static qsizetype ToTamanhoBranco(TVisao aJson, qsizetype k) {
    const auto b = static_cast<unsigned char>(aJson[k]);
    if (b < 0x80) return QChar::isSpace(b) ? 1 : 0;
    const qsizetype n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
    if (k + n > aJson.size()) return 0;
    const QString caractere = QString::fromUtf8(aJson.sliced(k, n));
    return caractere.size() == 1 && caractere.at(0).isSpace() ? n : 0;
  }
  static bool IsSecreta(TVisao aNome) {
    // Only names of the secrets' length can be one; names with other than ASCII are compared as text,
    // where case folding could still make them equal.
    if (aNome.contains('\\'))
      return aNome.size() <= kMaiorNomeSecreto * kMaiorEscape && IsNomeSecreto(QString::fromUtf8(aNome));
    if (aNome.size() < 5 || aNome.size() > 3 * kMaiorNomeSecreto) return false;
    for (char c : aNome)
      if (static_cast<unsigned char>(c) >= 0x80) return IsChaveSecreta(QString::fromUtf8(aNome));
    return IsChaveSecreta(QString::fromLatin1(aNome));
  }
};

// The spans (opening quote to closing quote) of the non-empty string values of secret members. A
// scanner rather than a parse: the logged copy must stay the text that was sent, and a body that does
// not parse must still have its secrets masked. Runs of text are skipped whole and names are looked at
// in place: answers of tens of megabytes pass through here.
template <typename TForma>
std::vector<std::pair<qsizetype, qsizetype>> ToValoresSecretos(typename TForma::TVisao aJson) {
  std::vector<std::pair<qsizetype, qsizetype>> valores;
  const qsizetype n = aJson.size();
  qsizetype i = 0;
  bool mascararValor = false;  // the string just ahead is the value of a secret member
  const auto pularBrancos = [&](qsizetype k) {
    while (k < n) {
      const qsizetype t = TForma::ToTamanhoBranco(aJson, k);
      if (t == 0) break;
      k += t;
    }
    return k;
  };
  while (i < n) {
    if (aJson[i] != '"') {
      i = aJson.indexOf('"', i);
      if (i < 0) break;
      continue;
    }
    qsizetype j = i + 1;  // the closing quote (or n when unterminated)
    while (j < n && aJson[j] != '"') j += aJson[j] == '\\' ? 2 : 1;
    j = qMin(j, n);
    const auto conteudo = aJson.sliced(i + 1, j - i - 1);
    const qsizetype depois = qMin(j + 1, n);
    if (mascararValor) {
      mascararValor = false;
      if (!conteudo.isEmpty()) valores.emplace_back(i, depois);
      i = depois;
      continue;
    }
    i = depois;
    const qsizetype k = pularBrancos(i);
    if (k < n && aJson[k] == ':' && TForma::IsSecreta(conteudo)) {
      const qsizetype m = pularBrancos(k + 1);
      i = m;
      mascararValor = m < n && aJson[m] == '"';
    }
  }
  return valores;
}

// A copy of aJson with the spans replaced by the quoted mask; aJson itself when there are none.
template <typename TTexto, typename TVisao>
TTexto ToComMascara(const TTexto& aJson, const std::vector<std::pair<qsizetype, qsizetype>>& aValores,
                    const TTexto& aMascara) {
  if (aValores.empty()) return aJson;
  TTexto saida;
  saida.reserve(aJson.size());
  qsizetype copiado = 0;
  for (const auto& [inicio, fim] : aValores) {
    saida += TVisao(aJson).sliced(copiado, inicio - copiado);
    saida += '"';
    saida += aMascara;
    saida += '"';
    copiado = fim;
  }
  saida += TVisao(aJson).sliced(copiado);
  return saida;
}

}  // namespace

QString TUtilPlataforma::ToSemSenhaUrl(const QString& aTexto) {
  // scheme "://" user ":" password "@": the password ends at the last "@" before the host, and holds no
  // "/", "?", "#" or blank (a URL percent-encodes them).
  static const QRegularExpression kSenha(QStringLiteral("([A-Za-z][A-Za-z0-9+.-]*://[^/?#@\\s:]*):[^/?#\\s]*@"));
  if (!aTexto.contains(QLatin1Char('@'))) return aTexto;
  QString saida = aTexto;
  return saida.replace(kSenha, QStringLiteral("\\1:") + Mascara + QLatin1Char('@'));
}

QString TUtilPlataforma::ToJsonMascarado(const QString& aJson, const QString& aMascara) {
  // A body without secrets comes back shared, not copied.
  return ToComMascara<QString, QStringView>(aJson, ToValoresSecretos<TMascaraUtf16>(aJson), aMascara);
}

QByteArray TUtilPlataforma::ToJsonMascaradoUtf8(const QByteArray& aJson, const QString& aMascara) {
  return ToComMascara<QByteArray, QByteArrayView>(aJson, ToValoresSecretos<TMascaraUtf8>(aJson), aMascara.toUtf8());
}

namespace {

// The block's parts; aRecebido is the answer's part, already cleaned.
template <typename TParte>
QList<TParte> ToPartesBloco(const TLogRequisicao& aLog, const QStringList& aFormas, TParte aRecebido) {
  const auto limpo = [&](const QString& aTexto) {
    return ToSemSegredos(TUtilPlataforma::ToJsonMascarado(aTexto), aFormas);
  };
  // The bodies stay parts of their own: an answer of tens of megabytes is written out as it is, never
  // copied into one block (ToSemSegredos leaves a text without those secrets shared too).
  return {QStringLiteral("Data/Hora:  ") + TRelogio::Agora().toString(QStringLiteral("dd/MM/yyyy hh:mm")) + kCrLf +
              QStringLiteral("Ação:        ") + aLog.Acao + kCrLf + QStringLiteral("URL:        ") +
              ToSemSegredos(TUtilPlataforma::ToSemSenhaUrl(aLog.Url), aFormas) + kCrLf +
              QStringLiteral("StatusCode: ") + QString::number(aLog.StatusCode) + kCrLf +
              QStringLiteral("Enviado:    "),
          limpo(aLog.Enviado), kCrLf + QStringLiteral("Recebido:   "), std::move(aRecebido),
          kCrLf + QStringLiteral("Exception:  ") +
              ToSemSegredos(TUtilPlataforma::ToSemSenhaUrl(aLog.Excecao), aFormas) + kCrLf};
}

QString ToTextoRecebido(const TLogRequisicao& aLog) {
  return aLog.Recebido.isEmpty() && !aLog.RecebidoBytes.isEmpty() ? ToTextoResposta(aLog.RecebidoBytes) : aLog.Recebido;
}

// The log file is written in UTF-8, so an answer's bytes can go in as they came when decoding and encoding
// them again would give the same bytes: valid UTF-8 without a byte order mark (which decoding drops),
// and no named secrets to search for in it as text.
bool IsRecebidoComoBytes(const TLogRequisicao& aLog, const QStringList& aFormas) {
  static const bool arquivoUtf8 = [] {
    const QString amostra = QStringLiteral("ação € \U0001F600");
    return QStringEncoder(QStringConverter::System).encode(amostra) == QByteArray(amostra.toUtf8());
  }();
  return arquivoUtf8 && aFormas.isEmpty() && aLog.Recebido.isEmpty() && !aLog.RecebidoBytes.isEmpty() &&
         !aLog.RecebidoBytes.startsWith("\xEF\xBB\xBF") && aLog.RecebidoBytes.isValidUtf8();
}

}  // namespace

QStringList TUtilPlataforma::ToPartesBlocoLog(const TLogRequisicao& aLog) {
  const QStringList formas = ToFormasSegredo(aLog.Segredos);
  return ToPartesBloco<QString>(aLog, formas, ToSemSegredos(ToJsonMascarado(ToTextoRecebido(aLog)), formas));
}

QString TUtilPlataforma::ToBlocoLog(const TLogRequisicao& aLog) {
  return ToPartesBlocoLog(aLog).join(QString());
}

QString TUtilPlataforma::ToTrechoExibivel(const QString& aTexto, const QStringList& aSegredos,
                                          const QString& aArquivoLog) {
  const QString limpo = ToSemSegredos(ToJsonMascarado(aTexto), ToFormasSegredo(aSegredos));
  if (limpo.size() <= TamanhoExibivel) return limpo;
  // A masked value cut in half would show its first characters: the cut never falls inside the mask.
  qsizetype corte = TamanhoExibivel;
  const qsizetype mascara = limpo.lastIndexOf(Mascara, corte);
  if (mascara >= 0 && mascara + Mascara.size() > corte) corte = mascara;
  return limpo.left(corte) + QStringLiteral("... (resposta completa em %1)").arg(QDir::toNativeSeparators(aArquivoLog));
}

QString TUtilPlataforma::ToArquivoLogRequisicao(const QString& aPasta, const QString& aPrefixo) {
  return TLogTexto::ToPastaLog(aPasta) + aPrefixo + TLogTexto::ToCarimboHora() + QStringLiteral(".txt");
}

void TUtilPlataforma::DoGravarLogRequisicao(const QString& aPasta, const QString& aPrefixo,
                                            const TLogRequisicao& aLog) {
  auto log =
      TLogTexto::New()->Diretorio(aPasta)->NomeArquivo(aPrefixo + TLogTexto::ToCarimboHora() + QStringLiteral(".txt"));
  const QStringList formas = ToFormasSegredo(aLog.Segredos);
  if (IsRecebidoComoBytes(aLog, formas)) {
    log->GravarLogPartesMistas(ToPartesBloco<TParteLog>(aLog, formas, ToJsonMascaradoUtf8(aLog.RecebidoBytes)));
    return;
  }
  log->GravarLogPartes(ToPartesBlocoLog(aLog));
}

#include "Util.Plataforma.h"

#include <QDir>
#include <QHostAddress>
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
void DoRecusarHttpRemoto(const QString& aBase) {
  const QUrl url(aBase);
  if (url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0) return;
  if (TUtilPlataforma::IsMaquinaLocal(url.host())) return;
  throw EZelpo(QStringLiteral("Endereço da plataforma recusado: \"%1\" (%2 da seção [ZELPO_ONLINE] do Config.ini) "
                              "usa http sem criptografia para um servidor que não é esta máquina; o token do "
                              "dispositivo e os dados dos clientes iriam abertos pela rede. Use https://")
                   .arg(aBase, TUtilSystem::ToNomeConfigUrl()));
}

}  // namespace

bool TUtilPlataforma::IsMaquinaLocal(const QString& aHost) {
  const QString host = aHost.trimmed().toLower();
  if (host == QLatin1String("localhost")) return true;
  const QHostAddress endereco(host);
  return !endereco.isNull() && endereco.isLoopback();
}

QString TUtilPlataforma::ToUrlBase() {
  QString base = TUtilSystem::ToAmbienteUrlBase().trimmed();
  while (base.endsWith(QLatin1Char('/'))) base.chop(1);
  if (!base.isEmpty()) {
    DoRecusarHttpRemoto(base);
    return base;
  }

  const QString chave = TUtilSystem::ToNomeConfigUrl();
  if (chave == Constantes::CHAVE_AMBIENTE)
    throw EZelpo(QStringLiteral("Ambiente \"%1\" desconhecido em AMBIENTE da seção [ZELPO_ONLINE] do Config.ini "
                                "(use L, P, B ou D)")
                     .arg(TUtilIni::doLeString(kSecao, Constantes::CHAVE_AMBIENTE, Constantes::PADRAO_AMBIENTE)));
  throw EZelpo(QStringLiteral("Endereço da plataforma não configurado: informe %1 na seção [ZELPO_ONLINE] do "
                              "Config.ini")
                   .arg(chave));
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

// The spans (opening quote to closing quote) of the non-empty string values of secret members. A
// scanner rather than a parse: the logged copy must stay the text that was sent, and a body that does
// not parse must still have its secrets masked. Runs of text are skipped whole and names are looked at
// in place: answers of tens of megabytes pass through here.
std::vector<std::pair<qsizetype, qsizetype>> ToValoresSecretos(QStringView aJson) {
  std::vector<std::pair<qsizetype, qsizetype>> valores;
  const qsizetype n = aJson.size();
  qsizetype i = 0;
  bool mascararValor = false;  // the string just ahead is the value of a secret member
  while (i < n) {
    if (aJson[i] != QLatin1Char('"')) {
      i = aJson.indexOf(QLatin1Char('"'), i);
      if (i < 0) break;
      continue;
    }
    qsizetype j = i + 1;  // the closing quote (or n when unterminated)
    while (j < n && aJson[j] != QLatin1Char('"')) j += aJson[j] == QLatin1Char('\\') ? 2 : 1;
    j = qMin(j, n);
    const QStringView conteudo = aJson.mid(i + 1, j - i - 1);
    const qsizetype depois = qMin(j + 1, n);
    if (mascararValor) {
      mascararValor = false;
      if (!conteudo.isEmpty()) valores.emplace_back(i, depois);
      i = depois;
      continue;
    }
    i = depois;
    qsizetype k = i;
    while (k < n && aJson[k].isSpace()) ++k;
    if (k < n && aJson[k] == QLatin1Char(':') && IsChaveSecreta(conteudo)) {
      qsizetype m = k + 1;
      while (m < n && aJson[m].isSpace()) ++m;
      i = m;
      mascararValor = m < n && aJson[m] == QLatin1Char('"');
    }
  }
  return valores;
}

}  // namespace

QString TUtilPlataforma::ToJsonMascarado(const QString& aJson, const QString& aMascara) {
  // A body without secrets comes back shared, not copied.
  const auto valores = ToValoresSecretos(aJson);
  if (valores.empty()) return aJson;
  QString saida;
  saida.reserve(aJson.size());
  qsizetype copiado = 0;
  for (const auto& [inicio, fim] : valores) {
    saida += QStringView(aJson).mid(copiado, inicio - copiado);
    saida += QLatin1Char('"');
    saida += aMascara;
    saida += QLatin1Char('"');
    copiado = fim;
  }
  saida += QStringView(aJson).mid(copiado);
  return saida;
}

QStringList TUtilPlataforma::ToPartesBlocoLog(const TLogRequisicao& aLog) {
  const QStringList formas = ToFormasSegredo(aLog.Segredos);
  const auto limpo = [&](const QString& aTexto) { return ToSemSegredos(ToJsonMascarado(aTexto), formas); };
  // The bodies stay parts of their own: an answer of tens of megabytes is written out as it is, never
  // copied into one block (ToSemSegredos leaves a text without those secrets shared too).
  return {QStringLiteral("Data/Hora:  ") + TRelogio::Agora().toString(QStringLiteral("dd/MM/yyyy hh:mm")) + kCrLf +
              QStringLiteral("Ação:        ") + aLog.Acao + kCrLf + QStringLiteral("URL:        ") +
              ToSemSegredos(aLog.Url, formas) + kCrLf + QStringLiteral("StatusCode: ") +
              QString::number(aLog.StatusCode) + kCrLf + QStringLiteral("Enviado:    "),
          limpo(aLog.Enviado), kCrLf + QStringLiteral("Recebido:   "), limpo(aLog.Recebido),
          kCrLf + QStringLiteral("Exception:  ") + ToSemSegredos(aLog.Excecao, formas) + kCrLf};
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
  TLogTexto::New()
      ->Diretorio(aPasta)
      ->NomeArquivo(aPrefixo + TLogTexto::ToCarimboHora() + QStringLiteral(".txt"))
      ->GravarLogPartes(ToPartesBlocoLog(aLog));
}

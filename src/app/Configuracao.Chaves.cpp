/*
 * Turns settings given as text into the exact form Config.ini stores, driven by one table of keys
 * per section. A pair is looked up by name, its value is checked and converted according to the
 * kind of its key, and the results are gathered in a list that a separate call writes. Nothing
 * reaches the file during conversion, and a bad value raises before the list is returned, so a
 * caller that converts everything first never writes half a set. The converted values point into
 * the tables instead of copying their entries.
 */
#include "Configuracao.Chaves.h"

#include <QUrl>

#include "Configuracao.Online.h"
#include "Util.Constantes.h"
#include "Util.Criptografia.h"
#include "Util.Excecao.h"
#include "Util.Ini.h"
#include "Util.Plataforma.h"
#include "Util.Proxy.h"

const QString TConfiguracaoChaves::SecaoOnline = Constantes::SECAO_ZELPO_ONLINE;
const QString TConfiguracaoChaves::SecaoConexao = Constantes::SECAO_CONEXAO;

namespace {
using T = TTipoChave;

// The three numbers after the kind are Minimo, Maximo and TamanhoMaximo. The first two are read
// only for whole numbers; a length of 0 means no limit. The list is static, so it is built on the
// first call and its entries keep their addresses, which ToChave hands out and TValorConfig
// stores.
const std::vector<TChaveConfig>& ChavesOnline() {
  static const std::vector<TChaveConfig> chaves = {
      {Constantes::SECAO_ZELPO_ONLINE, Constantes::CHAVE_ENVIAR_DADOS, T::Booleano, 0, 0, 0,
       "enviar dados para o servidor (1/0)"},
      {Constantes::SECAO_ZELPO_ONLINE, Constantes::CHAVE_RECEBER_DADOS, T::Booleano, 0, 0, 0,
       "receber dados do servidor (1/0)"},
      {Constantes::SECAO_ZELPO_ONLINE, Constantes::CHAVE_INICIAR_AUTOMATICAMENTE, T::Booleano, 0, 0, 0,
       "sincronizar ao iniciar o monitor (1/0)"},
      {Constantes::SECAO_ZELPO_ONLINE, Constantes::CHAVE_INTERVALO_SINCRONIZACAO, T::Inteiro,
       TConfiguracaoOnline::IntervaloMinimo, TConfiguracaoOnline::IntervaloMaximo, 0,
       "intervalo da sincronização em minutos (1 a 60)"},
      {Constantes::SECAO_ZELPO_ONLINE, Constantes::CHAVE_QTDE_LOTE, T::Inteiro, TConfiguracaoOnline::QtdeLoteMinimo,
       TConfiguracaoOnline::QtdeLoteMaximo, 0, "registros por lote no envio (1 a 500)"},
      {Constantes::SECAO_ZELPO_ONLINE, Constantes::CHAVE_HASH, T::Segredo, 0, 0,
       TConfiguracaoOnline::TamanhoMaximoTexto, "hash do dispositivo gerado online (gravado criptografado)"},
      {Constantes::SECAO_ZELPO_ONLINE, Constantes::CHAVE_IDENTIFICACAO, T::TextoAparado, 0, 0,
       TConfiguracaoOnline::TamanhoMaximoTexto, "identificação online (opcional; substitui o CNPJ)"},
      {Constantes::SECAO_ZELPO_ONLINE, Constantes::CHAVE_AMBIENTE, T::Letra, 0, 0, 1,
       "ambiente da plataforma: P, B, D ou L"},
      {Constantes::SECAO_ZELPO_ONLINE, Constantes::CHAVE_URL_LOCAL, T::UrlPlataforma, 0, 0, 0,
       "endereço da plataforma no ambiente L"},
      {Constantes::SECAO_ZELPO_ONLINE, Constantes::CHAVE_URL_PRODUCAO, T::UrlPlataforma, 0, 0, 0,
       "endereço da plataforma no ambiente P"},
      {Constantes::SECAO_ZELPO_ONLINE, Constantes::CHAVE_URL_BETA, T::UrlPlataforma, 0, 0, 0,
       "endereço da plataforma no ambiente B"},
      {Constantes::SECAO_ZELPO_ONLINE, Constantes::CHAVE_URL_DESENVOLVIMENTO, T::UrlPlataforma, 0, 0, 0,
       "endereço da plataforma no ambiente D"},
      {Constantes::SECAO_ZELPO_ONLINE, Constantes::CHAVE_URL_INTERNET, T::Url, 0, 0, 0,
       "endereço usado para verificar a conexão com a internet"},
      {Constantes::SECAO_ZELPO_ONLINE, "TEMPO_LIMITE", T::Inteiro, 1, 3600, 0,
       "tempo limite de cada requisição em segundos"},
      {Constantes::SECAO_ZELPO_ONLINE, "PRAZO_REQUISICAO", T::Inteiro, 1, 24 * 3600, 0,
       "prazo total de cada requisição em segundos (padrão: 10 vezes o TEMPO_LIMITE, no mínimo 300)"},
      {Constantes::SECAO_ZELPO_ONLINE, "TAMANHO_MAXIMO_RESPOSTA", T::Inteiro, 1, 4096, 0,
       "tamanho máximo de uma resposta da plataforma em MB (padrão 256)"},
      {Constantes::SECAO_ZELPO_ONLINE, "CERTIFICADO_CA", T::Texto, 0, 0, 0,
       "arquivo PEM de uma autoridade certificadora adicional"},
      {Constantes::SECAO_ZELPO_ONLINE, Constantes::CHAVE_PROXY, T::Proxy, 0, 0, 0,
       "proxy host:porta; DIRETO sem proxy; vazio usa o proxy do sistema"},
      {Constantes::SECAO_ZELPO_ONLINE, Constantes::CHAVE_PROXY_USUARIO, T::Texto, 0, 0, 0, "usuário do proxy"},
      {Constantes::SECAO_ZELPO_ONLINE, Constantes::CHAVE_PROXY_SENHA, T::Segredo, 0, 0, 0,
       "senha do proxy (gravada criptografada)"},
      {Constantes::SECAO_ZELPO_ONLINE, Constantes::CHAVE_LIMITE_ALTERACAO_EM_MASSA, T::Inteiro, 0, 100, 0,
       "% das linhas de uma tabela que um cadastro recebido pode desativar ou apagar (0 desliga; padrão 50)"},
  };
  return chaves;
}

// Same layout as the online keys. SENHA is the one secret here, and whether it is encrypted
// depends on another key of this section, TIPO_ENGINE, which ToValores settles before it converts
// anything.
const std::vector<TChaveConfig>& ChavesConexao() {
  static const std::vector<TChaveConfig> chaves = {
      {Constantes::SECAO_CONEXAO, "TIPO_BANCO", T::Inteiro, 0, 4, 0,
       "0 Firebird, 1 PostgreSQL, 2 SQLite, 3 SQL Server, 4 MySQL"},
      {Constantes::SECAO_CONEXAO, "TIPO_ENGINE", T::Inteiro, 0, 4, 0, "componente de acesso: 0, 1 ou 2"},
      {Constantes::SECAO_CONEXAO, "BANCO", T::Texto, 0, 0, 0, "nome do banco ou caminho do arquivo"},
      {Constantes::SECAO_CONEXAO, "USUARIO", T::Texto, 0, 0, 0, "usuário do banco"},
      {Constantes::SECAO_CONEXAO, "SENHA", T::Segredo, 0, 0, 0,
       "senha do banco (criptografada quando TIPO_ENGINE é 0)"},
      {Constantes::SECAO_CONEXAO, "PORTA", T::Texto, 0, 0, 0, "porta do servidor (vazio: a padrão do banco)"},
      {Constantes::SECAO_CONEXAO, "SERVIDOR", T::Texto, 0, 0, 0, "nome ou endereço do servidor"},
      {Constantes::SECAO_CONEXAO, "DRIVER", T::Texto, 0, 0, 0, "driver do componente de acesso (vazio: o padrão)"},
      {Constantes::SECAO_CONEXAO, "TEMPO_CONEXAO", T::Inteiro, 1, 3600, 0,
       "segundos para conectar ao servidor do banco (padrão 10)"},
      {Constantes::SECAO_CONEXAO, "TEMPO_BLOQUEIO", T::Inteiro, 1, 3600, 0,
       "segundos de espera por um registro bloqueado por outra conexão (padrão 30)"},
      {Constantes::SECAO_CONEXAO, "TEMPO_COMANDO", T::Inteiro, 1, 24 * 3600, 0,
       "segundos que um comando pode durar (padrão 300)"},
  };
  return chaves;
}

// Puts the key's name before the reason, as in "TEMPO_CONEXAO: informe um número inteiro de 1 a
// 3600". Being noreturn, it lets the checks below run on without an else: code after a refusal is
// reached only with an accepted value.
[[noreturn]] void Recusar(const TChaveConfig& aChave, const QString& aMotivo) {
  throw EZelpo(QStringLiteral("%1: %2").arg(aChave.Nome, aMotivo));
}

// A value must stay on one line of the settings file.
bool IsUmaLinha(const QString& aValor) {
  // Refuses every control character below 0x20 and also 0x7F, so a tab is turned down like a line
  // break. An empty value passes.
  for (const QChar c : aValor)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
  return true;
}

// Gives the text to store for one value, or raises through Recusar or ToBooleano. aCriptografar
// matters to secrets only; the other kinds ignore it.
QString ToFormaGravada(const TChaveConfig& aChave, const QString& aValor, bool aCriptografar) {
  // Both general checks look at the value as given, before any trimming or encryption. A trailing
  // line break is therefore refused even for kinds that are trimmed, surrounding spaces count
  // towards the length, and a secret's limit applies to its plain text and not to the longer
  // stored form.
  if (!IsUmaLinha(aValor)) Recusar(aChave, QStringLiteral("o valor não pode conter quebras de linha"));
  if (aChave.TamanhoMaximo > 0 && aValor.size() > aChave.TamanhoMaximo)
    Recusar(aChave, QStringLiteral("no máximo %1 caracteres").arg(aChave.TamanhoMaximo));
  switch (aChave.Tipo) {
    case T::Booleano:
      return TConfiguracaoChaves::ToBooleano(aValor) ? QStringLiteral("1") : QStringLiteral("0");
    case T::Inteiro: {
      bool ok = false;
      // Parsing and printing again leaves one spelling per number: " 015 " is stored as "15". Text
      // that is empty, not a number or too large for an int clears ok and is refused together with
      // values outside the limits, which are themselves accepted.
      const int n = aValor.trimmed().toInt(&ok);
      if (!ok || n < aChave.Minimo || n > aChave.Maximo)
        Recusar(aChave, QStringLiteral("informe um número inteiro de %1 a %2").arg(aChave.Minimo).arg(aChave.Maximo));
      return QString::number(n);
    }
    case T::Texto:
      return aValor;
    case T::TextoAparado:
      return aValor.trimmed();
    case T::Letra:
      if (aValor.size() != 1 || !aValor.at(0).isLetter()) Recusar(aChave, QStringLiteral("informe uma letra"));
      return aValor;
    case T::Url:
    case T::UrlPlataforma: {
      const QString valor = aChave.Tipo == T::UrlPlataforma ? aValor.trimmed() : aValor;
      // An empty address is accepted and stored empty, before the checks that would refuse it for
      // having no scheme or host.
      if (valor.isEmpty()) return valor;
      const QUrl url(valor, QUrl::StrictMode);
      const QString esquema = url.scheme().toLower();
      if (!url.isValid() || url.host().isEmpty() ||
          (esquema != QLatin1String("http") && esquema != QLatin1String("https")))
        Recusar(aChave, QStringLiteral("informe um endereço http:// ou https://"));
      // The device token and the customers' data must not cross the network in clear.
      if (aChave.Tipo == T::UrlPlataforma && esquema == QLatin1String("http") &&
          !TUtilPlataforma::IsMaquinaLocal(url.host()))
        Recusar(aChave, QStringLiteral("use https:// (http só para esta máquina: localhost, 127.0.0.1)"));
      return valor;
    }
    case T::Segredo:
      // The text is not trimmed, since spaces may belong to a password or hash. Without
      // aCriptografar it is stored as plain text.
      return aCriptografar ? TUtilCriptografia::doCriptografar(aValor) : aValor;
    case T::Proxy: {
      const QString valor = aValor.trimmed();
      if (valor.isEmpty()) return valor;
      // Any casing of the word is stored in the constant's own spelling, so "direto" and "Direto"
      // end up the same in the file.
      if (valor.compare(TUtilProxy::Direto, Qt::CaseInsensitive) == 0) return TUtilProxy::Direto;
      try {
        // Called only for the exception it raises on a malformed address; its result is dropped
        // and the trimmed text itself is stored. The catch replaces that message with one that
        // names the key and the accepted forms.
        TUtilProxy::ToHostPorta(valor);
      } catch (const EZelpo&) {
        Recusar(aChave, QStringLiteral("use host:porta, DIRETO ou vazio (proxy do sistema)"));
      }
      return valor;
    }
  }
  // Each kind above returns or raises, so this is reached only if a kind is added to TTipoChave
  // without a case here; its value would then be stored unchanged.
  return aValor;
}
}  // namespace

const std::vector<TChaveConfig>& TConfiguracaoChaves::Chaves(const QString& aSecao) {
  static const std::vector<TChaveConfig> nenhuma;
  if (aSecao.compare(SecaoOnline, Qt::CaseInsensitive) == 0) return ChavesOnline();
  if (aSecao.compare(SecaoConexao, Qt::CaseInsensitive) == 0) return ChavesConexao();
  return nenhuma;
}

// The pointer leads into the static table, so it stays valid and must not be deleted. An unknown
// section has an empty list and gives nullptr just as an unknown name does.
const TChaveConfig* TConfiguracaoChaves::ToChave(const QString& aSecao, const QString& aNome) {
  for (const auto& chave : Chaves(aSecao))
    if (chave.Nome.compare(aNome, Qt::CaseInsensitive) == 0) return &chave;
  return nullptr;
}

// Trims and ignores case, so " SIM " is true. Empty text is in neither list and raises instead of
// counting as false.
bool TConfiguracaoChaves::ToBooleano(const QString& aTexto) {
  const QString t = aTexto.trimmed().toLower();
  static const QStringList sim = {"1", "sim", "s", "true"};
  static const QStringList nao = {"0", "nao", "não", "n", "false"};
  if (sim.contains(t)) return true;
  if (nao.contains(t)) return false;
  throw EZelpo(QStringLiteral("valor lógico inválido \"%1\": use 1 ou 0").arg(aTexto));
}

// Works in three passes: resolve each name, find the engine, then convert. The result keeps the
// order of the pairs, and duplicates are kept too.
std::vector<TValorConfig> TConfiguracaoChaves::ToValores(const QString& aSecao,
                                                         const std::vector<std::pair<QString, QString>>& aPares) {
  if (Chaves(aSecao).empty()) throw EZelpo(QStringLiteral("seção desconhecida: %1").arg(aSecao));

  // The database password is stored encrypted only for engine 0; the engine given with it wins.
  int engine = TUtilIni::doLeInteger(SecaoConexao, QStringLiteral("TIPO_ENGINE"), 0);
  std::vector<std::pair<const TChaveConfig*, QString>> conhecidos;
  for (const auto& [nome, valor] : aPares) {
    const TChaveConfig* chave = ToChave(aSecao, nome);
    if (!chave)
      throw EZelpo(QStringLiteral("chave desconhecida na seção %1: %2").arg(Chaves(aSecao).front().Secao, nome));
    conhecidos.emplace_back(chave, valor);
  }
  // Needs its own pass because the password may come before the engine. With SENHA first and
  // TIPO_ENGINE=1 after it, the password is already known to stay plain when it is converted. If
  // the engine is given twice, the last one counts.
  for (const auto& [chave, valor] : conhecidos)
    if (chave->Nome == QLatin1String("TIPO_ENGINE")) engine = ToFormaGravada(*chave, valor, false).toInt();

  std::vector<TValorConfig> valores;
  for (const auto& [chave, valor] : conhecidos) {
    // Online secrets are encrypted whatever the engine. The comparison uses the section's spelling
    // from the table, so a caller's "zelpo_online" works as well. Criptografado stays false for an
    // empty secret, as there is nothing to hide.
    const bool criptografar = chave->Tipo == T::Segredo && (chave->Secao == SecaoOnline || engine == 0);
    valores.push_back({chave, valor, ToFormaGravada(*chave, valor, criptografar), criptografar && !valor.isEmpty()});
  }
  return valores;
}

// Writes only the stored form, under the table's spelling of section and key. The values must come
// from ToValores, since nothing is checked here and Chave is followed without a null test.
void TConfiguracaoChaves::DoGravar(const std::vector<TValorConfig>& aValores) {
  std::vector<TValorIni> valores;
  for (const auto& v : aValores) valores.push_back({v.Chave->Secao, v.Chave->Nome, v.Gravado});
  TUtilIni::doGravaValores(valores);
}

// The "ZELPO_ONLINE" settings as the screen and zelpo-sync store them, and the 30-second guard.
#include <gtest/gtest.h>

#include <QFile>

#include "Configuracao.Chaves.h"
#include "Configuracao.Online.h"
#include "Conta.Configuracao.h"
#include "Sincronizacao.Guarda.h"
#include "Teste.Ambiente.h"
#include "Util.Constantes.h"
#include "Util.Excecao.h"
#include "Util.Ini.h"
#include "Util.Relogio.h"

namespace {
// Gives an empty string when the file can't be opened, so a check that some text is missing also
// passes with no file at all; it needs a check for present text beside it. Latin-1 turns each byte
// into one character, so reading never fails on odd bytes.
QString LerArquivo(const QString& aCaminho) {
  QFile f(aCaminho);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromLatin1(f.readAll());
}
}  // namespace

// Minutes become hh:mm:ss text with the hour carried over: 59 gives 00:59:00, but 60 gives
// 01:00:00 and not 00:60:00.
TEST(ConfiguracaoOnline, IntervaloComoTextoDaContagem) {
  const std::pair<int, const char*> casos[] = {{1, "00:01:00"}, {3, "00:03:00"}, {59, "00:59:00"}, {60, "01:00:00"}};
  for (const auto& [minutos, texto] : casos)
    EXPECT_EQ(TConfiguracaoOnline::ToIntervaloSincronizacao(minutos), QString::fromLatin1(texto)) << minutos;
}

TEST(ConfiguracaoOnline, SemArquivoValemOsPadroes) {
  TAmbienteTeste ambiente;
  TConfigOnline config;
  // These two start away from their defaults, so the test proves that DoLeConfig overwrites what
  // the caller had: 9 must come back as 3, false as true.
  config.EnviarDados = false;
  config.IntervaloSincronizacao = 9;
  TConfiguracaoOnline::DoLeConfig(config);
  EXPECT_TRUE(config.EnviarDados);
  EXPECT_TRUE(config.ReceberDados);
  EXPECT_FALSE(config.IniciarAutomaticamente);
  EXPECT_EQ(config.IntervaloSincronizacao, 3);
  EXPECT_EQ(config.QtdeLote, 100);
  EXPECT_TRUE(config.Hash.isEmpty());
  // Called without arguments, both conversions work from the stored settings, here the defaults:
  // send and receive both on give tdsAmbos, and 3 minutes give 00:03:00.
  EXPECT_EQ(TConfiguracaoOnline::ToDirecaoSincronizacao(), tdsAmbos);
  EXPECT_EQ(TConfiguracaoOnline::ToIntervaloSincronizacao(), QStringLiteral("00:03:00"));
  // Reading must stay free of side effects: falling back to defaults doesn't create the file.
  EXPECT_FALSE(QFile::exists(ambiente.Caminho("Config.ini")));
}

TEST(ConfiguracaoOnline, GravaNasFormasDoProgramaELeDeVolta) {
  TAmbienteTeste ambiente;
  TConfigOnline gravada;
  gravada.EnviarDados = false;
  gravada.ReceberDados = true;
  gravada.IniciarAutomaticamente = true;
  gravada.IntervaloSincronizacao = 15;
  gravada.QtdeLote = 250;
  // Spaces at both ends of the hash and of the identification show the difference: the hash keeps
  // them, the identification is trimmed on saving.
  gravada.Hash = QStringLiteral(" HASHSECRETO9 ");
  gravada.Identificacao = QStringLiteral("  12.345.678/0001-99 ");
  TConfiguracaoOnline::DoGravaConfig(gravada);

  // Looks at the raw file, not through DoLeConfig, because a read-back alone would not show flags
  // kept as 0 and 1 or the hash kept out of plain text.
  const QString ini = LerArquivo(ambiente.Caminho("Config.ini"));
  EXPECT_TRUE(ini.contains(QStringLiteral("ENVIAR_DADOS=0")));
  EXPECT_TRUE(ini.contains(QStringLiteral("INICIAR_AUTOMATICAMENTE=1")));
  EXPECT_TRUE(ini.contains(QStringLiteral("IDENTIFICACAO=12.345.678/0001-99")));
  EXPECT_FALSE(ini.contains(QStringLiteral("HASHSECRETO9")));
  EXPECT_FALSE(ini.contains(QStringLiteral("ENVIADO_EM")));

  TConfigOnline lida;
  TConfiguracaoOnline::DoLeConfig(lida);
  EXPECT_FALSE(lida.EnviarDados);
  EXPECT_TRUE(lida.IniciarAutomaticamente);
  EXPECT_EQ(lida.IntervaloSincronizacao, 15);
  EXPECT_EQ(lida.QtdeLote, 250);
  EXPECT_EQ(lida.Hash, QStringLiteral(" HASHSECRETO9 "));  // stored as typed
  EXPECT_EQ(lida.Identificacao, QStringLiteral("12.345.678/0001-99"));
  // With sending off and receiving on, only the online-to-store direction is left.
  EXPECT_EQ(TConfiguracaoOnline::ToDirecaoSincronizacao(), tdsOnlineToLoja);
}

// The guard reads AMBIENTE and the stamp; the clock is fixed, the stamps are written around it.
TEST(ConfiguracaoOnline, GuardaDeTrintaSegundos) {
  struct Caso {
    const char* Ambiente;  // nullptr: key absent
    const char* Carimbo;   // nullptr: key absent
    bool Pode;
  };
  const QDateTime agora(QDate(2026, 3, 14), QTime(10, 0, 0));
  // The distance between stamp and clock counts in both directions, and 30 seconds still blocks:
  // 09:59:30 is refused and 09:59:29 allowed, while a stamp 20 seconds ahead is refused and one 31
  // seconds ahead allowed.
  const Caso casos[] = {
      {"P", "14/03/2026 09:59:50", false},  // 10 s ago
      {"P", "14/03/2026 09:59:30", false},  // exactly 30 s
      {"P", "14/03/2026 09:59:29", true},   // 31 s
      {"P", "14/03/2026 10:00:20", false},  // 20 s in the future (clock moved back)
      {"P", "14/03/2026 10:00:31", true},
      {nullptr, "14/03/2026 09:59:50", false},  // AMBIENTE defaults to P
      {"B", "14/03/2026 09:59:50", true},
      {"p", "14/03/2026 09:59:50", true},  // case-sensitive
      {"L", "14/03/2026 09:59:59", true},
      {"P", nullptr, true},
      {"P", "", true},
      {"P", "ontem", true},  // unreadable stamp never locks the command out
  };
  for (const auto& c : casos) {
    // Each case needs its own environment, since nullptr means that nothing is written. A 09:59:59
    // stamp left over from the "L" case would block the "P" case without a stamp that follows it.
    TAmbienteTeste ambiente;
    TRelogio::Fixar(agora);
    if (c.Ambiente) TUtilIni::doGravaString("ZELPO_ONLINE", "AMBIENTE", QString::fromLatin1(c.Ambiente));
    if (c.Carimbo) TUtilIni::doGravaString("ZELPO_ONLINE", "RECEBIDO_EM", QString::fromLatin1(c.Carimbo));
    EXPECT_EQ(TSincronizacaoGuarda::IsPodeExecutarManual(Constantes::CHAVE_RECEBIDO_EM), c.Pode)
        << (c.Ambiente ? c.Ambiente : "-") << " " << (c.Carimbo ? c.Carimbo : "-");
    // Only RECEBIDO_EM was written, so sending stays allowed in every case: the two commands don't
    // block each other.
    EXPECT_TRUE(TSincronizacaoGuarda::IsPodeExecutarManual(Constantes::CHAVE_ENVIADO_EM));
  }
}

TEST(ConfiguracaoChaves, ConfereEConverteCadaChave) {
  TAmbienteTeste ambiente;
  struct Caso {
    const char* Secao;
    const char* Chave;
    const char* Valor;
    const char* Gravado;  // nullptr: refused
  };
  // Key names match in any letter case, yes/no words become 1 or 0, and numbers are trimmed before
  // the range check (interval 1 to 60). The long IDENTIFICACAO and HASH values have 21 characters,
  // and a key is accepted only under its own section.
  const Caso casos[] = {
      {"ZELPO_ONLINE", "ENVIAR_DADOS", "1", "1"},
      {"ZELPO_ONLINE", "enviar_dados", "não", "0"},
      {"ZELPO_ONLINE", "RECEBER_DADOS", "sim", "1"},
      {"ZELPO_ONLINE", "RECEBER_DADOS", "talvez", nullptr},
      {"ZELPO_ONLINE", "INTERVALO_SINCRONIZACAO", "60", "60"},
      {"ZELPO_ONLINE", "INTERVALO_SINCRONIZACAO", "0", nullptr},
      {"ZELPO_ONLINE", "INTERVALO_SINCRONIZACAO", "61", nullptr},
      {"ZELPO_ONLINE", "QTDE_LOTE", " 500 ", "500"},
      {"ZELPO_ONLINE", "QTDE_LOTE", "5x", nullptr},
      {"ZELPO_ONLINE", "IDENTIFICACAO", "  LOJA 2 ", "LOJA 2"},
      {"ZELPO_ONLINE", "IDENTIFICACAO", "123456789012345678901", nullptr},
      {"ZELPO_ONLINE", "HASH", "123456789012345678901", nullptr},
      {"ZELPO_ONLINE", "AMBIENTE", "L", "L"},
      {"ZELPO_ONLINE", "AMBIENTE", "LL", nullptr},
      {"ZELPO_ONLINE", "URL_LOCAL", "http://127.0.0.1:8888/api", "http://127.0.0.1:8888/api"},
      {"ZELPO_ONLINE", "URL_LOCAL", "ftp://x/api", nullptr},
      {"ZELPO_ONLINE", "URL_INTERNET", "nada", nullptr},
      {"ZELPO_ONLINE", "ENVIADO_EM", "01/01/2026 00:00:00", nullptr},  // written by runs only
      {"ZELPO_ONLINE", "DESCONHECIDA", "1", nullptr},
      {"ZELPO_ONLINE", "BANCO", "x.db", nullptr},  // belongs to CONEXAO
      {"CONEXAO", "TIPO_BANCO", "2", "2"},
      {"CONEXAO", "TIPO_BANCO", "5", nullptr},
      {"CONEXAO", "BANCO", "/var/lib/zelpo/loja.db", "/var/lib/zelpo/loja.db"},
      {"CONEXAO", "USUARIO", "a\nb", nullptr},  // one line only
      {"CONEXAO", "HASH", "x", nullptr},
  };
  for (const auto& c : casos) {
    // Key and value are decoded as UTF-8 because "não" has a letter outside ASCII, which Latin-1
    // would split into two characters.
    const std::vector<std::pair<QString, QString>> pares = {{QString::fromUtf8(c.Chave), QString::fromUtf8(c.Valor)}};
    if (!c.Gravado) {
      // Unknown keys and bad values are refused the same way, by an EZelpo exception and not by an
      // empty result.
      EXPECT_THROW(TConfiguracaoChaves::ToValores(QString::fromLatin1(c.Secao), pares), EZelpo)
          << c.Chave << "=" << c.Valor;
      continue;
    }
    const auto valores = TConfiguracaoChaves::ToValores(QString::fromLatin1(c.Secao), pares);
    // ASSERT ends the test here if the size is wrong, so valores[0] is never read from an empty
    // list.
    ASSERT_EQ(valores.size(), 1u);
    EXPECT_EQ(valores[0].Gravado, QString::fromUtf8(c.Gravado)) << c.Chave << "=" << c.Valor;
  }
}

TEST(ConfiguracaoChaves, SegredosGravadosCriptografadosConformeOComponente) {
  TAmbienteTeste ambiente;
  // HASH is always encrypted; SENHA only for engine 0, whether given along or already stored.
  auto valores = TConfiguracaoChaves::ToValores("ZELPO_ONLINE", {{"HASH", " ABC123 "}});
  EXPECT_TRUE(valores[0].Criptografado);
  EXPECT_NE(valores[0].Gravado, QStringLiteral(" ABC123 "));
  TConfiguracaoChaves::DoGravar(valores);
  // Reading back through the account component proves that it can decrypt what DoGravar stored,
  // spaces included.
  EXPECT_EQ(TContaConfiguracaoIni().ToHash(), QStringLiteral(" ABC123 "));

  // SENHA comes before TIPO_ENGINE on purpose: the choice to encrypt must look at the whole list,
  // not just at the pairs already handled.
  valores = TConfiguracaoChaves::ToValores("CONEXAO", {{"SENHA", "s3nha"}, {"TIPO_ENGINE", "1"}});
  EXPECT_EQ(valores[0].Gravado, QStringLiteral("s3nha"));
  EXPECT_FALSE(valores[0].Criptografado);

  // The engine 1 above was only converted, never saved, so with none given or stored the password
  // is treated as for engine 0 and encrypted.
  valores = TConfiguracaoChaves::ToValores("CONEXAO", {{"SENHA", "s3nha"}});
  EXPECT_TRUE(valores[0].Criptografado);

  // Now engine 1 is stored, and the same call with SENHA alone must pick it up and leave the
  // password plain.
  TUtilIni::doGravaInteger("CONEXAO", "TIPO_ENGINE", 1);
  valores = TConfiguracaoChaves::ToValores("CONEXAO", {{"SENHA", "s3nha"}});
  EXPECT_FALSE(valores[0].Criptografado);
}

// status.json as runs and sends leave it, and zelpo-sync status's verdict on it, against the platform
// simulator (its fault injection) and a SQLite store.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>

#include "Teste.Loja.h"

namespace {
// A missing file, or one that is not a JSON object, gives an empty object: the value checks after
// it then fail on empty fields instead of crashing.
QJsonObject LerEstado(TLojaTeste& aLoja) {
  QFile arquivo(aLoja.Ambiente().Caminho("status.json"));
  if (!arquivo.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(arquivo.readAll()).object();
}

// Returns void because ASSERT_TRUE needs it. A failed open leaves only this helper, so the calling
// test is marked failed but goes on.
void GravarEstado(TLojaTeste& aLoja, const QJsonObject& aEstado) {
  QFile arquivo(aLoja.Ambiente().Caminho("status.json"));
  ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
  arquivo.write(QJsonDocument(aEstado).toJson());
}

// A missing key gives an empty list, the same as an empty array, so comparing with {} does not
// prove that the key is there.
QStringList Textos(const QJsonValue& aValor) {
  return aValor.toVariant().toStringList();
}

// Trimming first keeps the final newline from making an empty last line. Empty text still splits
// into one piece, so last() has something to return.
QString UltimaLinha(const QString& aTexto) {
  return aTexto.trimmed().split(QLatin1Char('\n')).last();
}

// One row of the table below. Fim picks the branch of checks: with nullptr only ComErro, Saida and
// Motivo are compared, so the CargaConfirmada and FalhasSeguidas of a send's row have no effect.
struct TCasoEstado {
  const char* Nome;
  // Runs after the pairing and the inserts and before Comando, so a fault set here cannot break
  // the setup.
  std::function<void(TLojaTeste&)> Preparar;
  QStringList Comando;
  const char* Fim;            // the run's "fim"; nullptr: no run recorded
  QStringList ComErro;        // the run's (or the send's) failed kinds
  bool CargaConfirmada;
  int FalhasSeguidas;
  int Saida;                  // zelpo-sync status's exit status
  const char* Motivo;         // a piece of its first line
};

void DoFalhar(TLojaTeste& aLoja, const char* aMetodo, const char* aCaminho) {
  aLoja.Simulador().AdicionarFalha(QJsonObject{
      {"metodo", aMetodo}, {"caminho", aCaminho}, {"status", 500}, {"corpo", "falha interna"}, {"vezes", 0}});
}
}  // namespace

// Each case runs one command in a fresh store, checks the file it left, then asks status twice, as
// text and as JSON. A failed kind or an unconfirmed load is a warning (1); a run that ended early
// is critical (2).
TEST(CliStatus, CadaDesfechoNoArquivoENaSaida) {
  const std::vector<TCasoEstado> casos = {
      {"Limpa", [](TLojaTeste&) {}, {"sincronizar"}, "concluida", {}, true, 0, 0, "OK - Última sincronização sem erros"},
      {"CadastroComFalha", [](TLojaTeste& l) { DoFalhar(l, "GET", "/api/mesas"); }, {"sincronizar"}, "concluida",
       {"MESAS"}, true, 0, 1, "WARNING - 1 cadastro(s) com erro: MESAS"},
      {"TerminaAntes",
       [](TLojaTeste& l) { l.Gravar("URL_INTERNET", ToUrlFechada()); },
       {"sincronizar"}, "sem-internet", {}, false, 1, 2, "CRITICAL - 1 falha seguida: Sem conexão com a Internet"},
      {"CargaNaoConfirmada", [](TLojaTeste& l) { DoFalhar(l, "PUT", "/api/carga/alterar-status"); }, {"sincronizar"},
       "concluida", {}, false, 0, 1, "WARNING - finalização da carga não confirmada"},
      {"EnvioComFalha", [](TLojaTeste& l) { DoFalhar(l, "POST", "/api/unidades"); },
       {"migrar", "unidades-de-medida", "categorias"}, nullptr, {"Unidades de Medida"}, false, 0, 1,
       "WARNING - último envio: 1 cadastro(s) com erro: Unidades de Medida"},
  };
  for (const TCasoEstado& caso : casos) {
    SCOPED_TRACE(caso.Nome);
    TLojaTeste loja;
    loja.DoParearDispositivo();
    // One row for each kind the EnvioComFalha case sends: the unit meets the simulated failure of
    // POST /api/unidades, while the category has no fault set against it.
    ASSERT_TRUE(loja.ExecutarSql({"INSERT INTO unidades (uni_001, uni_002, uni_003) VALUES (1, 'Unidade', 'UN')",
                                  "INSERT INTO categoria (cat_001, cat_002) VALUES (1, 'Pizzas')"}));
    caso.Preparar(loja);
    const auto execucao = loja.Executar(caso.Comando);
    ASSERT_NE(execucao.Codigo, -1);

    const QString caminho = loja.Ambiente().Caminho("status.json");
    ASSERT_TRUE(QFile::exists(caminho));
    // Clears the owner's read and write bits and expects nothing to be left. Mode 0600 passes;
    // 0644 would leave the group and other read bits and fail. Qt reports the owner's rights under
    // both the User and the Owner flags, hence the four names.
    EXPECT_EQ(QFile::permissions(caminho) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ReadOwner | QFile::WriteOwner),
              QFileDevice::Permissions());
    const QJsonObject estado = LerEstado(loja);
    EXPECT_FALSE(estado.value("versao").toString().isEmpty());
    if (caso.Fim) {
      EXPECT_EQ(estado.value("fim").toString(), caso.Fim);
      EXPECT_EQ(estado.value("direcao").toString(), "ambos");
      EXPECT_EQ(Textos(estado.value("cadastros_com_erro")), caso.ComErro);
      EXPECT_EQ(estado.value("carga").toObject().value("confirmada").toBool(), caso.CargaConfirmada);
      EXPECT_EQ(estado.value("falhas_seguidas").toInt(), caso.FalhasSeguidas);
      const bool concluida = QString::fromUtf8(caso.Fim) == "concluida";
      // A completed run lists all 27 kinds even when one of them failed, as MESAS does; a run
      // stopped by the missing Internet lists none.
      EXPECT_EQ(estado.value("cadastros").toArray().size(), concluida ? 27 : 0);
      // Completed is enough to count as the last good synchronization: the cases with a failed
      // kind or an unconfirmed load also carry the run's own time here.
      EXPECT_EQ(estado.value("ultima_sincronizacao_ok").toString(),
                concluida ? estado.value("momento").toString() : QString());
      if (concluida) {
        EXPECT_GT(estado.value("linhas_gravadas").toInt(), 0);
      }
      // Holds because each case starts from a fresh store. An error kept from an earlier run can
      // stand beside exit status 0, as FalhasSeguidasAteUmaRodadaConcluida shows.
      EXPECT_EQ(estado.value("ultimo_erro").toString().isEmpty(), caso.Saida == 0);
      if (caso.ComErro.contains("MESAS")) {
        EXPECT_TRUE(estado.value("ultimo_erro").toString().startsWith("MESAS: "))
            << estado.value("ultimo_erro").toString().toStdString();
      }
    } else {
      // A send writes its result under "envio" and leaves the run's fields out, so it cannot pass
      // for a synchronization.
      EXPECT_FALSE(estado.contains("momento"));
      const QJsonObject envio = estado.value("envio").toObject();
      EXPECT_EQ(envio.value("fim").toString(), "concluida");
      EXPECT_EQ(Textos(envio.value("cadastros_com_erro")), caso.ComErro);
      // Both kinds asked for are listed, the failed one included.
      EXPECT_EQ(envio.value("cadastros").toArray().size(), 2);
      // The send's last stdout line stays; what failed goes to stderr.
      EXPECT_EQ(UltimaLinha(execucao.Saida), "Finalizado !");
      EXPECT_EQ(UltimaLinha(execucao.Erro), "1 cadastro(s) com erro: Unidades de Medida") << execucao.Erro.toStdString();
    }

    const auto status = loja.Executar({"status"});
    EXPECT_EQ(status.Codigo, caso.Saida) << status.Saida.toStdString();
    EXPECT_TRUE(status.Saida.startsWith(QString::fromUtf8(caso.Motivo))) << status.Saida.toStdString();
    const auto json = loja.Executar({"status", "--json"});
    EXPECT_EQ(json.Codigo, caso.Saida);
    // estado was read before either status call, so the JSON answer has to be the object the
    // command left, with nothing added or dropped.
    EXPECT_EQ(QJsonDocument::fromJson(json.Saida.toUtf8()).object(), estado);
  }
}

TEST(CliStatus, SemArquivoEDesconhecida) {
  TLojaTeste loja;
  // The order matters, since both passes share one store: the pass without a file must come before
  // the one that writes it.
  for (const char* conteudo : {"", "{cortado"}) {  // none yet; one cut short
    SCOPED_TRACE(conteudo);
    if (*conteudo) {
      QFile arquivo(loja.Ambiente().Caminho("status.json"));
      ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
      arquivo.write(conteudo);
    }
    const auto status = loja.Executar({"status"});
    EXPECT_EQ(status.Codigo, 3);
    EXPECT_TRUE(status.Saida.startsWith("UNKNOWN - ")) << status.Saida.toStdString();
    // A monitoring system parsing the answer still gets an object: the state and why.
    const auto json = loja.Executar({"status", "--json"});
    EXPECT_EQ(json.Codigo, 3);
    const QJsonObject objeto = QJsonDocument::fromJson(json.Saida.toUtf8()).object();
    EXPECT_EQ(objeto.value("situacao").toString(), "UNKNOWN") << json.Saida.toStdString();
    // The JSON reason is the text answer's first line without its prefix; section() cuts off
    // whatever lines follow.
    EXPECT_EQ("UNKNOWN - " + objeto.value("motivo").toString(), status.Saida.section('\n', 0, 0));
  }
}

TEST(CliStatus, FalhasSeguidasAteUmaRodadaConcluida) {
  TLojaTeste loja;
  loja.DoParearDispositivo();
  // Kept so that the third run can reach the Internet address again after the two that must fail.
  const QString internet = loja.Ler("URL_INTERNET");
  loja.Gravar("URL_INTERNET", ToUrlFechada());
  loja.Executar({"sincronizar"});
  loja.Executar({"sincronizar"});
  EXPECT_EQ(LerEstado(loja).value("falhas_seguidas").toInt(), 2);
  EXPECT_EQ(loja.Executar({"status"}).Codigo, 2);
  loja.Gravar("URL_INTERNET", internet);
  loja.Executar({"sincronizar"});
  const QJsonObject estado = LerEstado(loja);
  EXPECT_EQ(estado.value("falhas_seguidas").toInt(), 0);
  // The last error stays until another one replaces it.
  EXPECT_EQ(estado.value("ultimo_erro").toString(), "Sem conexão com a Internet !");
  // Exit status 0 with ultimo_erro still filled: the verdict does not follow from that field
  // alone.
  EXPECT_EQ(loja.Executar({"status"}).Codigo, 0);
}

struct TCasoAntigo {
  int MinutosAtras;
  const char* Intervalo;  // INTERVALO_SINCRONIZACAO
  int Saida;
};

// The limit is three times the interval: with 3 minutes it is 9, so 8 passes and 10 is critical;
// with 5 it is 15, so 10 passes and 16 does not; with 60 it is 180, so 170 passes.
TEST(CliStatus, SemRodadaConcluidaHaMaisDeTresIntervalosEFalhando) {
  TLojaTeste loja;
  loja.DoParearDispositivo();
  loja.Executar({"sincronizar"});
  // Taken once from a real run. Each case ages its own copy, so the minutes do not add up from one
  // case to the next.
  const QJsonObject original = LerEstado(loja);
  ASSERT_EQ(original.value("fim").toString(), "concluida");
  for (const TCasoAntigo& caso : {TCasoAntigo{8, "3", 0}, TCasoAntigo{10, "3", 2}, TCasoAntigo{10, "5", 0},
                                  TCasoAntigo{16, "5", 2}, TCasoAntigo{170, "60", 0}}) {
    SCOPED_TRACE(QStringLiteral("%1 min, intervalo %2").arg(caso.MinutosAtras).arg(caso.Intervalo).toStdString());
    loja.Gravar("INTERVALO_SINCRONIZACAO", caso.Intervalo);
    QJsonObject estado = original;
    // Qt::ISODate writes no offset for a plain local time. Converting to the current offset from
    // UTC puts it in the text, so the moment can be read without assuming a zone.
    const QString antes = QDateTime::currentDateTime().addSecs(-60 * caso.MinutosAtras).toOffsetFromUtc(
        QDateTime::currentDateTime().offsetFromUtc()).toString(Qt::ISODate);
    estado["momento"] = antes;
    estado["ultima_sincronizacao_ok"] = antes;
    GravarEstado(loja, estado);
    const auto status = loja.Executar({"status"});
    EXPECT_EQ(status.Codigo, caso.Saida) << status.Saida.toStdString();
    if (caso.Saida == 2) {
      EXPECT_TRUE(status.Saida.startsWith("CRITICAL - nenhuma sincronização concluída desde"));
    }
  }
}

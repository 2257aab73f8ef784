// zelpo-sync sincronizar against the platform simulator and a SQLite store: how a run ends, what it
// prints, what it asks of the platform and which stamps it leaves.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include "Teste.Impressao.h"
#include "Teste.Loja.h"
#include "Util.System.h"

namespace {
// Runs zelpo-sync sincronizar in a fresh store for each case and checks it from outside: the exit
// status (0 done, 1 a register failed, 2 stopped before the work), the lines on both streams, the
// requests in the simulator's journal, and the RECEBIDO_EM and ENVIADO_EM stamps in the settings.
// The cases follow the course of a run, from required settings through internet check, validation
// and registers to confirmation, then turn to the manual guard, the folder lock and masking.
// Settings and simulated failures must be in place before the command starts. Stamps are text in
// kFormato, precise to the second.
const QString kFormato = QStringLiteral("dd/MM/yyyy hh:mm:ss");

// Splitting lets contains() compare whole lines, so a longer line that merely includes the text
// does not count.
QStringList Linhas(const QString& aTexto) {
  return aTexto.split(QLatin1Char('\n'));
}

// Gives -1 when the line is absent, and otherwise the position of its first occurrence.
int IndiceDe(const QStringList& aLinhas, const QString& aLinha) {
  return int(aLinhas.indexOf(aLinha));
}

}  // namespace

// The pairing step is left out on purpose: it is what gives the store its HASH.
TEST(CliSincronizar, SemHashNaoComeca) {
  TLojaTeste loja;
  const auto r = loja.Executar({"sincronizar"});
  EXPECT_EQ(r.Codigo, 2) << r.Erro.toStdString();
  EXPECT_TRUE(Linhas(r.Saida).contains("Os parâmetros obrigatórios não foram configurados ! (HASH)")) << r.Saida.toStdString();
  EXPECT_TRUE(ToRequisicoes(loja.Simulador()).isEmpty());
}

// Without --direcao the two settings decide the direction, so turning both off leaves the run
// nothing to do.
TEST(CliSincronizar, SemDirecaoNaoComeca) {
  TLojaTeste loja;
  loja.DoParearDispositivo();
  loja.Gravar("ENVIAR_DADOS", "0");
  loja.Gravar("RECEBER_DADOS", "0");
  const auto r = loja.Executar({"sincronizar"});
  EXPECT_EQ(r.Codigo, 2);
  EXPECT_TRUE(Linhas(r.Saida).contains("Os parâmetros obrigatórios não foram configurados ! (ENVIAR_DADOS ou RECEBER_DADOS)")) << r.Saida.toStdString();
}

TEST(CliSincronizar, SemInternetNaoValida) {
  TLojaTeste loja;
  loja.DoParearDispositivo();
  // Only the address of the internet check is closed; the simulator still answers. The empty
  // journal therefore shows that the run stopped by itself before validation, not that the
  // platform was out of reach.
  loja.Gravar("URL_INTERNET", ToUrlFechada());
  const auto r = loja.Executar({"sincronizar"});
  EXPECT_EQ(r.Codigo, 2);
  EXPECT_EQ(r.Saida, QString::fromUtf8("Sem conexão com a Internet !\n"));
  EXPECT_TRUE(ToRequisicoes(loja.Simulador()).isEmpty());
}

TEST(CliSincronizar, EmpresaRecusadaMostraAMensagemDaPlataforma) {
  TLojaTeste loja;
  loja.DoParearDispositivo();
  // The pairing is withdrawn on the platform's side alone. The store keeps its HASH, so the run
  // passes the settings check and is refused by the validation itself.
  loja.Simulador().DefinirDispositivo(TLojaTeste::Cnpj, TUtilSystem::ToNomeComputador(), TLojaTeste::Hash, false);
  const auto r = loja.Executar({"sincronizar"});
  EXPECT_EQ(r.Codigo, 2);
  const QStringList linhas = Linhas(r.Saida);
  EXPECT_TRUE(linhas.contains("Dispositivo não pareado")) << r.Saida.toStdString();
  EXPECT_EQ(ToRequisicoes(loja.Simulador()), QStringList{"GET /api/empresa/validacao"});
  // A refused run must leave no stamp, or it would look like a load that was received.
  EXPECT_TRUE(loja.Ler("RECEBIDO_EM").isEmpty());
}

TEST(CliSincronizar, ValidacaoSemMensagemEncerraARodada) {
  TLojaTeste loja;
  loja.DoParearDispositivo();
  // The answer is a 200 that even announces a load, but it has no message. Status and load
  // together are not enough to let the run go on.
  loja.Simulador().AdicionarFalha(QJsonObject{{"metodo", "GET"},
                                              {"caminho", "/api/empresa/validacao"},
                                              {"status", 200},
                                              {"corpo", QJsonObject{{"carga_agendada", "SIM"}}}});
  const auto r = loja.Executar({"sincronizar"});
  EXPECT_EQ(r.Codigo, 2);
  EXPECT_TRUE(r.Saida.contains("Validando Empresa Online ...")) << r.Saida.toStdString();
  EXPECT_FALSE(r.Saida.contains("Finalizado ...")) << r.Saida.toStdString();
  EXPECT_EQ(ToRequisicoes(loja.Simulador()), QStringList{"GET /api/empresa/validacao"});
}

// The absence of a load is a normal end with status 0, but nothing is confirmed to the platform
// and RECEBIDO_EM stays empty.
TEST(CliSincronizar, SemCargaAgendadaNadaRecebeNemFinaliza) {
  TLojaTeste loja;
  loja.DoParearDispositivo();
  loja.Simulador().DefinirEmpresa(QJsonObject{{"cnpj", TLojaTeste::Cnpj}, {"carga_agendada", "NAO"}});
  const auto r = loja.Executar({"sincronizar", "--direcao", "servidor-loja", "--progresso"});
  EXPECT_EQ(r.Codigo, 0) << r.Erro.toStdString();
  const QStringList linhas = Linhas(r.Saida);
  EXPECT_TRUE(linhas.contains("Não existe carga disponível Online ...")) << r.Saida.toStdString();
  EXPECT_FALSE(r.Saida.contains("Iniciando ..."));
  EXPECT_TRUE(r.Saida.contains("] - Finalizado ..."));
  // This closing line belongs to --progresso and goes to stderr; the "Finalizado ..." above is the
  // run's own line on stdout.
  EXPECT_TRUE(r.Erro.contains("Finalizado !")) << r.Erro.toStdString();
  EXPECT_EQ(ToRequisicoes(loja.Simulador()), QStringList{"GET /api/empresa/validacao"});
  EXPECT_TRUE(loja.Ler("RECEBIDO_EM").isEmpty());
}

TEST(CliSincronizar, CargaCompletaRecebeOsVinteESeteCadastrosEmOrdem) {
  TLojaTeste loja;
  loja.DoParearDispositivo();
  // A stamp loses its milliseconds: a run begun at 12:00:05.300 and stamped at 12:00:05.700 reads
  // back as 12:00:05.000, before its own start. Taking one second off absorbs that.
  const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
  const auto r = loja.Executar({"sincronizar", "--progresso"});
  EXPECT_EQ(r.Codigo, 0) << r.Saida.toStdString() << r.Erro.toStdString();

  const QStringList linhas = Linhas(r.Saida);
  // The tags are matched letter for letter with the program's output, DISPONIBILIADE included, and
  // their order here is the order of receipt the test demands.
  const QStringList tags = {"UNIDADES",
                            "USUÁRIOS",
                            "CATEGORIAS",
                            "INGREDIENTES",
                            "TAMANHOS",
                            "PRODUTOS",
                            "IMAGENS",
                            "DISPONIBILIADE",
                            "FICHA TÉCNICA",
                            "TICKETS",
                            "OPCIONAIS",
                            "OPCIONAIS CATEGORIAS",
                            "OPCIONAIS FICHA TÉCNICA",
                            "ETAPAS",
                            "ETAPAS OPÇÕES",
                            "ETAPAS PRODUTOS",
                            "PROMOÇÕES",
                            "PROMOÇÕES DIA",
                            "PROMOÇÕES PRODUTO",
                            "CUPONS",
                            "CUPONS DIA",
                            "FORMAS DE PAGAMENTO",
                            "CONDIÇÕES DE PAGAMENTO",
                            "MESAS",
                            "COMANDAS CATRACA",
                            "JUSTIFICATIVAS",
                            "OBSERVAÇÕES"};
  // Starting at -1 makes a missing first line fail too, since -1 is not greater than -1. A line
  // missing later also fails once and puts anterior back to -1, so the tags after it are not
  // blamed for it.
  int anterior = -1;
  for (const auto& tag : tags) {
    const int i = IndiceDe(linhas, QStringLiteral("[%1] Iniciando ...").arg(tag));
    EXPECT_GT(i, anterior) << tag.toStdString();
    anterior = i;
  }
  EXPECT_FALSE(r.Saida.contains("*** ERRO")) << r.Saida.toStdString();
  EXPECT_TRUE(linhas.contains("Finalização confirmada ..."));
  EXPECT_TRUE(linhas.contains("Enviando Dados ..."));

  // Progress: one line per kind, 1 to 27, and full at the end.
  const QStringList progresso = Linhas(r.Erro).filter(QRegularExpression("^\\[\\d+/27\\]"));
  // 27 registers plus the closing line, which repeats 27/27, make 28. This is an ASSERT because
  // the fixed positions below would be out of range in a shorter list; they count from 0, so at(7)
  // is the eighth register.
  ASSERT_EQ(progresso.size(), 28) << r.Erro.toStdString();
  EXPECT_EQ(progresso.first(), "[1/27] [RECEBENDO] Unidades ...");
  EXPECT_EQ(progresso.at(7), "[8/27] [RECEBENDO] Disponibilidade por Dia ...");
  EXPECT_EQ(progresso.at(26), QString::fromUtf8("[27/27] [RECEBENDO] Observações ..."));
  EXPECT_EQ(progresso.last(), "[27/27] Finalizado !");

  const auto finalizacoes = loja.Simulador().Requisicoes("PUT", "/api/carga/alterar-status");
  // The load is confirmed once, after all registers and not per register. The second run below
  // depends on it: agendamento "NAO" is what makes the platform stop offering the load.
  ASSERT_EQ(finalizacoes.size(), 1);
  EXPECT_EQ(TSimuladorPlataforma::CorpoDe(finalizacoes.first().toObject()), QByteArray(R"({"agendamento":"NAO"})"));
  // The run had no --direcao and went both ways, so both stamps must be from this run and not
  // merely present.
  for (const char* chave : {"RECEBIDO_EM", "ENVIADO_EM"}) {
    const QDateTime carimbo = QDateTime::fromString(loja.Ler(chave), kFormato);
    EXPECT_TRUE(carimbo.isValid() && carimbo >= antes) << chave;
  }
  EXPECT_GT(loja.ContarLinhas("materiais"), 0);
  EXPECT_GT(loja.ContarLinhas("mesa"), 0);

  // Everything was confirmed: a second run finds no load and nothing pending.
  const auto segunda = loja.Executar({"sincronizar"});
  EXPECT_EQ(segunda.Codigo, 0);
  EXPECT_TRUE(Linhas(segunda.Saida).contains("Não existe carga disponível Online ...")) << segunda.Saida.toStdString();
}

// One register's failure costs the run its status 0 but nothing else: the registers after it are
// received, the load is confirmed and RECEBIDO_EM is written.
TEST(CliSincronizar, CadastroComFalhaNaoParaARodada) {
  TLojaTeste loja;
  loja.DoParearDispositivo();
  loja.Simulador().AdicionarFalha(QJsonObject{
      {"metodo", "GET"}, {"caminho", "/api/mesas"}, {"status", 500}, {"corpo", "falha interna"}, {"vezes", 0}});
  const auto r = loja.Executar({"sincronizar"});
  EXPECT_EQ(r.Codigo, 1) << r.Erro.toStdString();
  const QStringList linhas = Linhas(r.Saida);
  const int mesas = IndiceDe(linhas, "[MESAS] Iniciando ...");
  // The error line must fall between the start of its own register and the start of the next, so a
  // reader of the output can tell which one failed.
  const int erro = IndiceDe(linhas, "*** ERRO *** 500 - falha interna");
  const int comandas = IndiceDe(linhas, "[COMANDAS CATRACA] Iniciando ...");
  EXPECT_LT(mesas, erro) << r.Saida.toStdString();
  EXPECT_LT(erro, comandas);
  EXPECT_TRUE(linhas.contains("Finalização confirmada ..."));
  EXPECT_TRUE(r.Erro.contains("MESAS")) << r.Erro.toStdString();
  EXPECT_EQ(loja.ContarLinhas("mesa"), 0);
  EXPECT_FALSE(loja.Ler("RECEBIDO_EM").isEmpty());
}

// In this direction the scheduled load is not even mentioned, though the platform has one:
// validation is the sole request, and only ENVIADO_EM is written.
TEST(CliSincronizar, LojaParaServidorSoRegistraOEnvio) {
  TLojaTeste loja;
  loja.DoParearDispositivo();
  const auto r = loja.Executar({"sincronizar", "--direcao", "loja-servidor"});
  EXPECT_EQ(r.Codigo, 0) << r.Erro.toStdString();
  const QStringList linhas = Linhas(r.Saida);
  EXPECT_TRUE(linhas.contains("Enviando Dados ..."));
  EXPECT_FALSE(r.Saida.contains("Iniciando ..."));
  EXPECT_FALSE(linhas.contains("Não existe carga disponível Online ..."));
  EXPECT_FALSE(loja.Ler("ENVIADO_EM").isEmpty());
  EXPECT_TRUE(loja.Ler("RECEBIDO_EM").isEmpty());
  EXPECT_EQ(ToRequisicoes(loja.Simulador()), QStringList{"GET /api/empresa/validacao"});
}

// The 30-second guard applies to the manual commands on the production environment only ("P",
// case-sensitive). The platform's address follows the environment, so every one points at the simulator.
TEST(CliSincronizar, GuardaDeTrintaSegundosDosComandosManuais) {
  struct Caso {
    const char* Ambiente;
    const char* Direcao;
    const char* Carimbo;  // which stamp is 10 seconds old
    const char* Aviso;    // nullptr: the command runs
  };
  // The third row shows that the warning follows the direction asked for, not the stamp that
  // caused it: with ambos, a recent receipt is reported as a wait for the next ENVIO.
  const Caso casos[] = {
      {"P", "servidor-loja", "RECEBIDO_EM", "Aguarde 30 segundos para o próximo RECEBIMENTO."},
      {"P", "loja-servidor", "ENVIADO_EM", "Aguarde 30 segundos para o próximo ENVIO."},
      {"P", "ambos", "RECEBIDO_EM", "Aguarde 30 segundos para o próximo ENVIO."},  // general: either stamp
      {"P", "loja-servidor", "RECEBIDO_EM", nullptr},                              // the other stamp is old
      {"B", "servidor-loja", "RECEBIDO_EM", nullptr},
      {"p", "servidor-loja", "RECEBIDO_EM", nullptr},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.Ambiente) + " " + c.Direcao + " " + c.Carimbo);
    // A new store for each case keeps the stamps of one command from triggering the guard of the
    // next.
    TLojaTeste loja;
    loja.DoParearDispositivo();
    loja.Simulador().DefinirEmpresa(QJsonObject{{"cnpj", TLojaTeste::Cnpj}, {"carga_agendada", "NAO"}});
    loja.Gravar("AMBIENTE", c.Ambiente);
    loja.Gravar("URL_PRODUCAO", loja.Simulador().UrlApi());
    loja.Gravar("URL_BETA", loja.Simulador().UrlApi());
    // Ten seconds ago leaves twenty of the thirty, ample time for the program to start while the
    // guard still holds.
    const QString carimbo = QDateTime::currentDateTime().addSecs(-10).toString(kFormato);
    loja.Gravar(c.Carimbo, carimbo);

    const auto r = loja.Executar({"sincronizar", "--manual", "--direcao", c.Direcao});
    if (c.Aviso) {
      EXPECT_EQ(r.Codigo, 2);
      EXPECT_EQ(r.Erro, QString::fromUtf8("AVISO: ** ATENÇÃO **\n\n%1\n").arg(QString::fromUtf8(c.Aviso)));
      EXPECT_TRUE(r.Saida.isEmpty());
      // The guard acts before anything else: no output, no request, and the old stamp untouched,
      // so a refused attempt does not lengthen the wait.
      EXPECT_TRUE(ToRequisicoes(loja.Simulador()).isEmpty());
      EXPECT_EQ(loja.Ler(c.Carimbo), carimbo);
    } else {
      EXPECT_EQ(r.Codigo, 0) << r.Erro.toStdString();
      EXPECT_EQ(ToRequisicoes(loja.Simulador()), QStringList{"GET /api/empresa/validacao"});
      // A manual command that runs renews the stamp of its direction even though there is no load
      // here. Without --manual, the same receipt leaves RECEBIDO_EM empty, as
      // SemCargaAgendadaNadaRecebeNemFinaliza checks.
      EXPECT_NE(loja.Ler(QString::fromUtf8(c.Direcao) == "servidor-loja" ? "RECEBIDO_EM" : "ENVIADO_EM"), carimbo);
    }
  }
}

TEST(CliSincronizar, SemManualNaoHaGuarda) {
  TLojaTeste loja;
  loja.DoParearDispositivo();
  loja.Simulador().DefinirEmpresa(QJsonObject{{"cnpj", TLojaTeste::Cnpj}, {"carga_agendada", "NAO"}});
  loja.Gravar("AMBIENTE", "P");
  loja.Gravar("URL_PRODUCAO", loja.Simulador().UrlApi());
  // The stamp is of this very moment on production, where --manual would be refused.
  loja.Gravar("RECEBIDO_EM", QDateTime::currentDateTime().toString(kFormato));
  EXPECT_EQ(loja.Executar({"sincronizar", "--direcao", "servidor-loja"}).Codigo, 0);
}

TEST(CliSincronizar, UmaRodadaPorPasta) {
  TLojaTeste loja;
  loja.DoParearDispositivo();
  // The first run is held at the validation until released; the second starts meanwhile and must start
  // nothing.
  loja.Simulador().AdicionarFalha(
      QJsonObject{{"metodo", "GET"}, {"caminho", "/api/empresa/validacao"}, {"tipo", "atraso"}, {"atraso_ms", 60000}});
  QProcess primeira;
  primeira.setWorkingDirectory(loja.Ambiente().Pasta());
  // This direction makes a single request, the validation, so the journal's final size tells
  // whether the second run sent anything.
  primeira.start(QStringLiteral(ZELPO_SYNC_EXE), {"sincronizar", "--direcao", "loja-servidor"});
  ASSERT_TRUE(primeira.waitForStarted());
  // The second run may start only once the first is known to be waiting at the validation, and so
  // to hold the folder; otherwise either of them could win.
  ASSERT_TRUE(loja.Simulador().EsperarRequisicao("GET", "/api/empresa/validacao"));

  const auto segunda = loja.Executar({"sincronizar", "--direcao", "loja-servidor"});
  EXPECT_EQ(segunda.Codigo, 2);
  EXPECT_TRUE(segunda.Erro.contains("em andamento")) << segunda.Erro.toStdString();
  // Releasing the delay comes before the wait for the end: the answer would otherwise be held for
  // 60 s, as long as waitForFinished is willing to wait.
  loja.Simulador().LiberarAtrasos();
  ASSERT_TRUE(primeira.waitForFinished(60000));
  EXPECT_EQ(primeira.exitCode(), 0) << primeira.readAllStandardError().toStdString();
  EXPECT_EQ(ToRequisicoes(loja.Simulador()).size(), 1);
}

// A register's non-200 answer that echoes a password reaches the memo lines (and so the journal) masked
// and cut to a line with the log file that holds it whole; nothing of it leaks to either stream.
TEST(CliSincronizar, RespostaDeErroMascaradaECortadaNaSaida) {
  TLojaTeste loja;
  loja.DoParearDispositivo();
  // The passwords sit in a nested object under two different keys, so masking has to look below
  // the top level and know both. The 2000 letters after them make the body far too long for one
  // line.
  const QString corpo = QStringLiteral(
                            "{\"erro\":\"usuario invalido\",\"usuario\":{\"login\":\"caixa\",\"senha_local\":"
                            "\"s3gr3d0\",\"senha\":\"0utr4\"},\"pilha\":\"") +
                        QString(2000, QLatin1Char('p')) + QStringLiteral("\"}");
  loja.Simulador().AdicionarFalha(
      QJsonObject{{"metodo", "GET"}, {"caminho", "/api/mesas"}, {"status", 500}, {"corpo", corpo}, {"vezes", 0}});
  const auto r = loja.Executar({"sincronizar"});
  EXPECT_EQ(r.Codigo, 1) << r.Erro.toStdString();
  for (const QString& saida : {r.Saida, r.Erro}) {
    EXPECT_FALSE(saida.contains(QStringLiteral("s3gr3d0"))) << saida.toStdString();
    EXPECT_FALSE(saida.contains(QStringLiteral("0utr4"))) << saida.toStdString();
    // A run of 400 letters would mean that the body was hardly cut; a shorter piece of it may
    // remain.
    EXPECT_FALSE(saida.contains(QString(400, QLatin1Char('p'))));
  }
  const QStringList linhas = Linhas(r.Saida);
  const auto erro = std::find_if(linhas.begin(), linhas.end(),
                                 [](const QString& l) { return l.startsWith(QStringLiteral("*** ERRO *** 500 - ")); });
  // Must stop the test here, as the checks below dereference the iterator.
  ASSERT_NE(erro, linhas.end()) << r.Saida.toStdString();
  // Only the value is masked. The key stays, so the reader still sees which field the platform
  // sent back.
  EXPECT_TRUE(erro->contains(QStringLiteral("\"senha_local\":\"********\""))) << erro->toStdString();
  // The closing $ requires the pointer to the log file to be the last thing on the line, after the
  // three dots that mark the cut.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("\\.\\.\\. \\(resposta completa em .*log_IMPORT_\\d{10}\\.txt\\)$"))
                  .match(*erro)
                  .hasMatch())
      << erro->toStdString();
}

// zelpo-sync migrar against the platform simulator and a SQLite store: its names and usage errors, what
// goes to stdout and stderr, its exit statuses, and that it never overlaps a synchronization run.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <csignal>

#include "Teste.Impressao.h"
#include "Teste.Loja.h"
#include "Util.Caminhos.h"

namespace {

// Every test starts from a paired device and a database with one unit, one category and one
// product, so those three registers have a row to send. The tests run the zelpo-sync executable,
// through FLoja.Executar when its end is enough, or as a QProcess of their own when something must
// happen while it runs. They then compare the exit status and both streams, the ordered requests
// the simulator received, and the uuid columns, which stay null until a row's send succeeds.
// Failures and delays have to be queued in the simulator before the command that should meet them.
class TCliMigrarTeste : public testing::Test {
 protected:
  void SetUp() override {
    FLoja.DoParearDispositivo();
    ASSERT_TRUE(FLoja.ExecutarSql({"INSERT INTO unidades (uni_001, uni_002, uni_003) VALUES (1, 'Unidade', 'UN')",
                                   "INSERT INTO categoria (cat_001, cat_002) VALUES (1, 'Pizzas')",
                                   "INSERT INTO materiais (mat_001, mat_004, mat_003) VALUES (1, '1', 'Pizza')"}));
  }
  // Reads the simulator's journal anew on each call, as "METHOD /path" in order of arrival, so it
  // tells the whole story only after the command has ended.
  QStringList Envios() { return ToRequisicoes(FLoja.Simulador()); }

  // googletest builds a new fixture object for each test, so settings, rows and queued failures
  // never pass from one test to another.
  TLojaTeste FLoja;
};

struct TCasoUso {
  QStringList Argumentos;
  int Codigo;
  const char* Erro;  // a piece of stderr
};

// A usage error has its own status, 64, apart from 1 (a register failed) and 2 (the command could
// not start), so a script can tell the three apart.
TEST_F(TCliMigrarTeste, UsoIncorreto) {
  for (const TCasoUso& caso : {
           TCasoUso{{"migrar"}, 64, "informe os cadastros a enviar ou --todos"},
           TCasoUso{{"migrar", "produto"}, 64, "cadastro desconhecido: produto"},
           TCasoUso{{"migrar", "--todos", "produtos"}, 64, "use --todos ou os nomes dos cadastros"},
           TCasoUso{{"migrar", "--rapido"}, 64, "opção desconhecida para migrar: --rapido"},
       }) {
    SCOPED_TRACE(caso.Argumentos.join(' ').toStdString());
    const auto r = FLoja.Executar(caso.Argumentos);
    EXPECT_EQ(r.Codigo, caso.Codigo);
    EXPECT_TRUE(r.Erro.contains(QString::fromUtf8(caso.Erro))) << r.Erro.toStdString();
    EXPECT_TRUE(r.Saida.isEmpty()) << r.Saida.toStdString();
  }
  // The journal gathers the requests of all four runs, so one check after the loop covers them.
  EXPECT_TRUE(Envios().isEmpty());
}

TEST_F(TCliMigrarTeste, AjudaListaOsNomes) {
  const auto r = FLoja.Executar({"migrar", "--help"});
  EXPECT_EQ(r.Codigo, 0);
  // Each name is looked for with four spaces before it and one after, as an entry of the list is
  // laid out; the bare word could also match inside a description.
  for (const char* nome : {"clientes",
                           "fornecedores",
                           "usuarios",
                           "impressoras",
                           "unidades-de-medida",
                           "categorias",
                           "ingredientes",
                           "tamanhos",
                           "produtos",
                           "ficha-tecnica",
                           "disponibilidade-por-dia",
                           "tickets-de-impressao",
                           "opcionais",
                           "etapas-do-pedido",
                           "promocoes",
                           "cupons-de-desconto",
                           "formas-de-pagamento",
                           "condicoes-de-pagamento",
                           "mesas",
                           "comandas-catraca",
                           "justificativas",
                           "observacoes-do-item"})
    EXPECT_TRUE(r.Saida.contains(QStringLiteral("    %1 ").arg(QString::fromUtf8(nome)))) << nome;
}

TEST_F(TCliMigrarTeste, NaOrdemDaListaComOsErrosEmStderr) {
  FLoja.Simulador().AdicionarFalha(QJsonObject{{"metodo", "POST"},
                                               {"caminho", "/api/unidades"},
                                               {"status", 500},
                                               {"corpo", "fora do ar"},
                                               {"content_type", "text/plain"}});
  // The names are given with categories first, yet units are sent first: the order comes from the
  // program's list, not from the command line.
  const auto r = FLoja.Executar({"migrar", "categorias", "unidades-de-medida"});
  EXPECT_EQ(r.Codigo, 1);
  EXPECT_EQ(r.Saida, "Enviando Unidades ..\nEnviando Categorias ..\nFinalizado !\n");
  // The failure of the units does not stop the categories. Its error line carries the status and
  // the body of the answer, and the closing line counts the failed registers and gives their
  // display names, not the names typed in the command.
  EXPECT_EQ(r.Erro, "ERRO: [SEND UNIDADES] 500 - fora do ar\n1 cadastro(s) com erro: Unidades de Medida\n");
  EXPECT_EQ(Envios(), (QStringList{"POST /api/unidades", "POST /api/categorias"}));
  EXPECT_FALSE(FLoja.ValorSql("SELECT uuid FROM categoria WHERE cat_001 = 1").toString().isEmpty());
  EXPECT_TRUE(FLoja.ValorSql("SELECT uuid FROM unidades WHERE uni_001 = 1").isNull());
}

// The 22 names of the help become 28 requests here: customers send nothing, while optionals, order
// steps and promotions post to three paths each and coupons to two.
TEST_F(TCliMigrarTeste, TodosEnviaCadaCadastroNaOrdemDaLista) {
  const auto r = FLoja.Executar({"migrar", "--todos"});
  EXPECT_EQ(r.Codigo, 0) << r.Erro.toStdString();
  // Every register is sent by this version: nothing to warn about.
  EXPECT_TRUE(r.Erro.isEmpty()) << r.Erro.toStdString();
  EXPECT_TRUE(r.Saida.endsWith("Enviando Observações ..\nFinalizado !\n")) << r.Saida.toStdString();
  // An empty table of customers sends nothing; any other empty table is posted once, without a body.
  EXPECT_EQ(Envios(), (QStringList{"POST /api/fornecedores",
                                   "POST /api/usuarios",
                                   "POST /api/impressoras",
                                   "POST /api/unidades",
                                   "POST /api/categorias",
                                   "POST /api/ingredientes",
                                   "POST /api/tamanhos",
                                   "POST /api/produtos",
                                   "POST /api/ficha-tecnica",
                                   "POST /api/disponibilidade-dia",
                                   "POST /api/tickets-impressao",
                                   "POST /api/opcionais",
                                   "POST /api/opcionais-categorias",
                                   "POST /api/opcionais-ficha-tecnica",
                                   "POST /api/etapas",
                                   "POST /api/etapas-opcao",
                                   "POST /api/etapas-produto",
                                   "POST /api/promocoes",
                                   "POST /api/promocoes-agenda",
                                   "POST /api/promocoes-produto",
                                   "POST /api/cupons",
                                   "POST /api/cupons-agenda",
                                   "POST /api/formas-pagamento",
                                   "POST /api/condicoes-pagamento",
                                   "POST /api/mesas",
                                   "POST /api/comandas-catraca",
                                   "POST /api/justificativas",
                                   "POST /api/observacoes"}));
}

// One setting to spoil: Valor is written to Chave in Secao, and Erro is how stderr must begin.
struct TCasoInicio {
  const char* Nome;
  const char* Chave;
  const char* Valor;
  const char* Secao;
  const char* Erro;
};

TEST_F(TCliMigrarTeste, TerminaAntesSemConfiguracaoOuSemBanco) {
  // AMBIENTE "P" selects the production address, which this store never sets, so changing that one
  // key is enough to leave the program without an address.
  for (const TCasoInicio& caso : {
           TCasoInicio{"SemHash", "HASH", "", "ZELPO_ONLINE",
                       "ERRO: Os parâmetros obrigatórios não foram configurados"},
           TCasoInicio{"SemEndereco", "AMBIENTE", "P", "ZELPO_ONLINE", "ERRO: Endereço da plataforma não configurado"},
           TCasoInicio{"SemBanco", "BANCO", "/nao/existe.db", "CONEXAO", "ERRO: "},
       }) {
    SCOPED_TRACE(caso.Nome);
    // The old value goes back right after the command, so each case has a single cause. With HASH
    // left empty, the next case would stop on the missing parameter and never reach the address.
    const QString anterior = FLoja.Ler(caso.Chave, caso.Secao);
    FLoja.Gravar(caso.Chave, caso.Valor, caso.Secao);
    const auto r = FLoja.Executar({"migrar", "produtos"});
    FLoja.Gravar(caso.Chave, anterior, caso.Secao);
    EXPECT_EQ(r.Codigo, 2);
    EXPECT_TRUE(r.Erro.startsWith(QString::fromUtf8(caso.Erro))) << r.Erro.toStdString();
    EXPECT_TRUE(r.Saida.isEmpty());
  }
  EXPECT_TRUE(Envios().isEmpty());
}

TEST_F(TCliMigrarTeste, NaoEnviaEnquantoUmaSincronizacaoOcupaAPasta) {
  // The run waits on its validation for as long as the platform takes to answer.
  FLoja.Simulador().AdicionarFalha(
      QJsonObject{{"metodo", "GET"}, {"caminho", "/api/empresa/validacao"}, {"tipo", "atraso"}, {"atraso_ms", 3000}});
  QProcess sincronizar;
  sincronizar.setWorkingDirectory(FLoja.Ambiente().Pasta());
  sincronizar.start(QStringLiteral(ZELPO_SYNC_EXE), {"sincronizar"});
  ASSERT_TRUE(sincronizar.waitForStarted(30000));
  // Waits up to 30 s (1500 times 20 ms) for the validation request. Only its arrival shows that
  // the run has begun and is held; without the wait, migrar could take the folder first.
  for (int i = 0; i < 1500 && FLoja.Simulador().Requisicoes("GET", "/api/empresa/validacao").isEmpty(); ++i)
    QThread::msleep(20);
  ASSERT_FALSE(FLoja.Simulador().Requisicoes("GET", "/api/empresa/validacao").isEmpty());

  // This has to start and be refused within the 3 s for which the validation is held, since
  // nothing here prolongs or releases the delay.
  const auto r = FLoja.Executar({"migrar", "produtos"});

  EXPECT_EQ(r.Codigo, 2);
  EXPECT_TRUE(r.Erro.contains("em andamento")) << r.Erro.toStdString();
  EXPECT_TRUE(r.Saida.isEmpty());
  ASSERT_TRUE(sincronizar.waitForFinished(60000));
  // Checked after the first run has ended, and for this path alone, because that run makes
  // requests of its own.
  EXPECT_TRUE(FLoja.Simulador().Requisicoes("POST", "/api/produtos").isEmpty());
}

// SIGTERM while the second lot hangs: zelpo-sync ends at once with 143, the first lot's identifiers stay,
// nothing more is sent, and the folder is free again.
TEST_F(TCliMigrarTeste, SigtermDuranteUmLoteGuardaOsLotesAnteriores) {
  // Products 2 to 250 join the fixture's product 1, so lots of 100 make three: 100, 100 and 50.
  QStringList produtos;
  for (int i = 2; i <= 250; ++i) produtos << QStringLiteral("(%1, '%1', 'Produto %1')").arg(i);
  ASSERT_TRUE(FLoja.ExecutarSql({"INSERT INTO materiais (mat_001, mat_004, mat_003) VALUES " + produtos.join(',')}));
  FLoja.Gravar("QTDE_LOTE", "100");
  // The first lot is answered; the second never is within the test.
  FLoja.Simulador().AdicionarFalha(QJsonObject{
      {"metodo", "POST"}, {"caminho", "/api/produtos"}, {"tipo", "atraso"}, {"atraso_ms", 1}, {"vezes", 1}});
  // The first delay is spent on lot 1 (vezes 1), so this one meets lot 2 and holds it for 120 s,
  // far beyond what the test waits.
  FLoja.Simulador().AdicionarFalha(QJsonObject{
      {"metodo", "POST"}, {"caminho", "/api/produtos"}, {"tipo", "atraso"}, {"atraso_ms", 120000}, {"vezes", 0}});

  QProcess migrar;
  migrar.setWorkingDirectory(FLoja.Ambiente().Pasta());
  // The second register gives the program something left to do, so the list of requests can show
  // that the signal ends the whole command and not just the current register.
  migrar.start(QStringLiteral(ZELPO_SYNC_EXE), {"migrar", "produtos", "tickets-de-impressao"});
  ASSERT_TRUE(migrar.waitForStarted(30000));
  // A second POST means that lot 1 was answered and handled. A signal sent earlier could arrive
  // before its identifiers were stored.
  for (int i = 0; i < 1500 && FLoja.Simulador().Requisicoes("POST", "/api/produtos").size() < 2; ++i)
    QThread::msleep(20);
  ASSERT_EQ(FLoja.Simulador().Requisicoes("POST", "/api/produtos").size(), 2);

  ::kill(static_cast<pid_t>(migrar.processId()), SIGTERM);
  ASSERT_TRUE(migrar.waitForFinished(2000)) << "zelpo-sync did not stop within 2 s";
  // A normal exit with 143 (128 + 15, the shell convention for SIGTERM) means the program handled
  // the signal and left by itself. Had the signal's default action killed it, Qt would report
  // CrashExit.
  EXPECT_EQ(migrar.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(migrar.exitCode(), 143);
  // Lot 2 is announced before it is sent, so its line is there, while neither "Finalizado !" nor
  // the tickets follow.
  EXPECT_EQ(QString::fromUtf8(migrar.readAllStandardOutput()),
            "Enviando Produtos ..\nEnviando Produtos - Lote 1 de 3 ..\nEnviando Produtos - Lote 2 de 3 ..\n");
  const QString erro = QString::fromUtf8(migrar.readAllStandardError());
  EXPECT_TRUE(erro.startsWith("AVISO: envio interrompido")) << erro.toStdString();
  EXPECT_FALSE(erro.contains("ERRO")) << erro.toStdString();

  EXPECT_EQ(FLoja.ValorSql("SELECT COUNT(*) FROM materiais WHERE uuid IS NOT NULL").toInt(), 100);
  // With the count above, this proves that the 100 stored identifiers are exactly those of
  // products 1 to 100, the first lot.
  EXPECT_EQ(FLoja.ValorSql("SELECT COUNT(*) FROM materiais WHERE uuid IS NOT NULL AND mat_001 > 100").toInt(), 0);
  EXPECT_EQ(Envios(), (QStringList{"POST /api/produtos", "POST /api/produtos"}));
  EXPECT_FALSE(QFileInfo::exists(TUtilCaminhos::Juntar(FLoja.Ambiente().Pasta(), ".zelpo-sync.lock")));
}

}  // namespace

// The peak resident memory of a whole receive of 10,000, 50,000 and 100,000 products (fetch from the
// platform simulator, request-log block, every row written into a SQLite store, confirmation), beside the
// size of the answer. Each size is received by a child process of its own (bench_memoria_import --receber),
// so each peak (VmHWM) holds that receive alone; the answer's file is written by this parent beforehand.
// The goals: a peak of at most the answer's size plus 40 MiB, and the part above the process's base (its
// resident size just before the receive) growing no faster than the answer from one size to the next.
//
//   build/bench/bench_memoria_import [produtos...]      (10000 50000 100000 by default)
//
// Every figure is also printed as RESULT|figure|ours|baseline|ratio|goal.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <vector>

#include "Bench.Medida.h"
#include "Bench.Processo.h"
#include "Bench.Produtos.h"
#include "Conexao.Factory.h"
#include "Conexao.Tipos.h"
#include "Dataset.Factory.h"
#include "Importacao.Disjuntor.h"
#include "Importacao.Pratix.h"
#include "Teste.Ambiente.h"
#include "Teste.Bancos.h"
#include "Teste.CriarBanco.h"
#include "Teste.Simulador.h"
#include "Util.Criptografia.h"
#include "Util.Excecao.h"
#include "Util.Ini.h"
#include "Util.System.h"

namespace {

constexpr double kMiB = 1024.0 * 1024.0;
constexpr double kFolgaMiB = 40.0;

// The child: receives every product of the fixture folder as a run does (under the mass-change breaker at
// its default limit) into a fresh SQLite store, and prints "MEDIDA|seconds|peak kB|base kB".
int DoReceber(const QString& aFixtures, int aLinhas) {
  TAmbienteTeste ambiente;
  // A fixture of 100,000 products takes the simulator longer to load than a test's.
  TSimuladorPlataforma::TOpcoes opcoes;
  opcoes.Fixtures = aFixtures;
  opcoes.PrazoInicioMs = 600000;
  TSimuladorPlataforma sim(opcoes);
  sim.DefinirDispositivo(bench::kCnpj, TUtilSystem::ToNomeComputador(), bench::kHash, true);
  TUtilIni::doGravaString("ZELPO_ONLINE", "AMBIENTE", "L");
  TUtilIni::doGravaString("ZELPO_ONLINE", "URL_LOCAL", sim.UrlApi());
  TUtilIni::doGravaString("ZELPO_ONLINE", "TEMPO_LIMITE", "600");
  TUtilIni::doGravaString("ZELPO_ONLINE", "HASH", TUtilCriptografia::doCriptografar(bench::kHash));
  const QString banco = TBancosTeste::DoGravarConexao(tbSQLite);
  TCriarBancoTeste::DoCriarLoja(tbSQLite, banco, false, true);

  auto conexao = TFactoryConexao::New();
  auto importador = TImportacaoPratix::New(conexao, bench::kCnpj);
  QStringList linhas;
  importador->DoSetEventoLog([&](const QString& l) { linhas << l; });
  importador->DoSetLimiteAlteracao(TDisjuntorImportacao::LimitePadrao);
  const long base = MemoriaKb("VmRSS:");
  QElapsedTimer t;
  t.start();
  importador->DoReceber({QStringLiteral("PRODUTOS"), QString(), &TImportacaoPratix::DoReceiveProdutos});
  const double segundos = t.nsecsElapsed() / 1e9;
  const long pico = MemoriaKb("VmHWM:");
  const int gravadas = TFactoryDataset::New(conexao)->ToSelectInteger(nullptr, "SELECT COUNT(*) FROM materiais");
  if (gravadas != aLinhas || !linhas.contains(QString::fromUtf8("Sincronização confirmada ...")))
    throw EZelpo(QStringLiteral("importação incompleta (%1 de %2 linhas): ").arg(gravadas).arg(aLinhas) +
                 linhas.join(" | "));
  std::printf("MEDIDA|%.3f|%ld|%ld\n", segundos, pico, base);
  return 0;
}

struct TMedida {
  int Linhas = 0;
  qint64 Resposta = 0;  // bytes of the answer
  double Segundos = 0;
  long PicoKb = 0;
  long BaseKb = 0;
  double AcimaBaseMiB() const { return (PicoKb - BaseKb) / 1024.0; }
};

TMedida DoMedir(const QString& aPrograma, const QString& aPasta, int aLinhas) {
  const QString fixtures = aPasta + QStringLiteral("/fixtures-%1").arg(aLinhas);
  bench::DoGravarFixture(fixtures);
  TMedida m;
  m.Linhas = aLinhas;
  m.Resposta = bench::DoGravarJsonProdutos(fixtures + "/bench/produtos.json", aLinhas);
  const QString saida = Executar(aPrograma, {"--receber", fixtures, QString::number(aLinhas)});
  for (const QString& linha : saida.split('\n')) {
    if (!linha.startsWith("MEDIDA|")) continue;
    const QStringList c = linha.split('|');
    m.Segundos = c.value(1).toDouble();
    m.PicoKb = c.value(2).toLong();
    m.BaseKb = c.value(3).toLong();
  }
  QDir(fixtures).removeRecursively();
  if (m.PicoKb <= 0) throw EZelpo("o filho não mediu: " + saida);
  return m;
}

void DoMostrar(const std::vector<TMedida>& aMedidas) {
  for (const TMedida& m : aMedidas) {
    const double resposta = m.Resposta / kMiB;
    const double pico = m.PicoKb / 1024.0;
    std::printf(
        "%6d produtos: resposta %7.1f MiB | pico %7.1f MiB (base %5.1f MiB, acima da base %7.1f MiB = "
        "%.2fx a resposta) | recebimento %6.2f s\n",
        m.Linhas, resposta, pico, m.BaseKb / 1024.0, m.AcimaBaseMiB(), m.AcimaBaseMiB() / resposta, m.Segundos);
    const QByteArray figura = QStringLiteral("receive %1 products (SQLite): peak memory").arg(m.Linhas).toUtf8();
    const QByteArray nosso = QStringLiteral("%1 MiB").arg(pico, 0, 'f', 1).toUtf8();
    const QByteArray base = QStringLiteral("%1 MiB (answer)").arg(resposta, 0, 'f', 1).toUtf8();
    const QByteArray meta = QStringLiteral("<= answer + %1 MiB").arg(kFolgaMiB, 0, 'f', 0).toUtf8();
    Resultado(figura.constData(), nosso.constData(), base.constData(), pico / resposta, meta.constData());
  }
  // How the part above the base grows against the answer from the smallest size to each larger one.
  const TMedida& primeira = aMedidas.front();
  for (size_t i = 1; i < aMedidas.size(); ++i) {
    const TMedida& m = aMedidas[i];
    const double crescimento = m.AcimaBaseMiB() / primeira.AcimaBaseMiB();
    const double resposta = double(m.Resposta) / double(primeira.Resposta);
    const QByteArray figura = QStringLiteral("receive %1 -> %2 products: growth of peak above base")
                                  .arg(primeira.Linhas)
                                  .arg(m.Linhas)
                                  .toUtf8();
    const QByteArray nosso = QStringLiteral("%1x").arg(crescimento, 0, 'f', 2).toUtf8();
    const QByteArray base = QStringLiteral("%1x (answer)").arg(resposta, 0, 'f', 2).toUtf8();
    Resultado(figura.constData(), nosso.constData(), base.constData(), crescimento / resposta, "<= 1x");
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList argumentos = app.arguments().mid(1);
  try {
    if (argumentos.value(0) == QLatin1String("--receber"))
      return DoReceber(argumentos.value(1), argumentos.value(2).toInt());

    std::vector<int> tamanhos;
    for (const QString& a : argumentos) tamanhos.push_back(a.toInt());
    if (tamanhos.empty()) tamanhos = {10000, 50000, 100000};
    for (int n : tamanhos)
      if (n < 1) {
        std::fprintf(stderr, "uso: bench_memoria_import [produtos...]\n");
        return 2;
      }
    TAmbienteTeste ambiente;
    std::vector<TMedida> medidas;
    for (int n : tamanhos) {
      medidas.push_back(DoMedir(app.applicationFilePath(), ambiente.Pasta(), n));
      std::printf("%d produtos recebidos\n", n);
      std::fflush(stdout);
    }
    DoMostrar(medidas);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_memoria_import: %s\n", e.what());
    return 1;
  }
  return 0;
}

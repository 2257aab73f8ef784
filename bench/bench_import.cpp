// Receiving 10,000 products end to end (fetch from the platform simulator, parse, write, confirm) into a
// store of each kind (SQLite, PostgreSQL, MariaDB, Firebird) whose tables have their primary keys and no
// other index (as a back-office's store may be), beside the database's own client (sqlite3, psql, mariadb,
// isql-fb) loading the same rows in one transaction from a SQL file; then the update run: the same products
// offered again, now with their keys, beside the client updating the same rows in one transaction. Prints
// rows per second, peak memory and the ratio of each run. Our peak is the process's (getrusage ru_maxrss, so
// each kind's line includes the runs of the kinds before it); the client's is its VmHWM sampled from /proc
// while it runs.
//
// Run through scripts/bench (starts the database servers), or by hand with the servers of the test
// fixture running:  build/bench/bench_import [linhas [repetições]] [--com-indices]
// [--somente sqlite|postgresql|mariadb|firebird]
// (10000 and 3 by default; --com-indices creates the stores with every index of db/schema).
// The servers' details come from the dbservers env file (ZELPO_DBSERVERS_ENV or <build>/dbservers/).
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "Bench.Medida.h"
#include "Bench.Produtos.h"
#include "Conexao.Factory.h"
#include "Conexao.Interfaces.h"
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
#include "Util.Json.h"
#include "Util.System.h"

namespace {

using bench::kCampos;
using bench::kCnpj;
using bench::kHash;
using bench::TCampo;
using bench::ToTexto;
using bench::TTipo;

// The client's SQL value of one member of product i.
QString ToValorSql(const TCampo& aCampo, int i, int aTipoBanco) {
  const QString v = ToTexto(aCampo, i);
  switch (aCampo.Tipo) {
    case TTipo::Texto:
      return "'" + QString(v).replace("'", "''") + "'";
    case TTipo::Flag:
      return aTipoBanco == tbPostgreSQL ? (v == "1" ? "TRUE" : "FALSE") : v;
    default:
      return QString::number(v.toDouble(), 'g', 15);
  }
}

// The columns the importer writes besides the members: the company, the production kind and the status.
QList<std::pair<QString, QString>> ToColunasFixas(int i) {
  return {{"emp_001", "1"}, {"tipo_producao", i % 3 == 0 ? "'T'" : "'P'"}, {"sit_001", "4"}};
}

// The rows as the client loads them: one INSERT (aAtualizar false) or one UPDATE by key per product, all
// in one transaction. Firebird's isql has no BEGIN: its statements run in the transaction it starts by
// itself until the COMMIT.
QByteArray ToSqlProdutos(int aLinhas, int aTipoBanco, bool aAtualizar) {
  QStringList colunas;
  for (const TCampo& c : kCampos) colunas << c.Coluna;
  for (const auto& [coluna, valor] : ToColunasFixas(0)) colunas << coluna;
  const QString inicio = "INSERT INTO materiais (mat_001, " + colunas.join(", ") + ") VALUES (";
  QByteArray sql = aTipoBanco == tbFirebird ? "" : "BEGIN;\n";
  for (int i = 1; i <= aLinhas; ++i) {
    QStringList valores;
    for (const TCampo& c : kCampos) valores << ToValorSql(c, i, aTipoBanco);
    for (const auto& [coluna, valor] : ToColunasFixas(i)) valores << valor;
    QString linha;
    if (aAtualizar) {
      QStringList atribuicoes;
      for (int k = 0; k < colunas.size(); ++k) atribuicoes << colunas[k] + " = " + valores[k];
      linha = "UPDATE materiais SET " + atribuicoes.join(", ") + " WHERE mat_001 = " + QString::number(i) + ";\n";
    } else {
      linha = inicio + QString::number(i) + ", " + valores.join(", ") + ");\n";
    }
    sql += linha.toUtf8();
  }
  sql += "COMMIT;\n";
  return sql;
}

// The peak resident memory of a running process, read from /proc: it belongs to the process's own address
// space, so unlike getrusage(RUSAGE_CHILDREN) it does not start from our size, which a forked child inherits.
long PicoMemoriaProcessoKb(qint64 aPid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(aPid));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& linha : status.readAll().split('\n'))
    if (linha.startsWith("VmHWM:")) return linha.mid(6).trimmed().split(' ').value(0).toLong();
  return 0;
}

struct TCarga {
  double Segundos = 0;
  long PicoKb = 0;
};

// The database's own client of each kind.
const char* ToNomeCliente(int aTipoBanco) {
  switch (aTipoBanco) {
    case tbSQLite:
      return "sqlite3";
    case tbPostgreSQL:
      return "psql";
    case tbMySQL:
      return "mariadb";
    default:
      return "isql-fb";
  }
}

// The ratio aimed at: within 2x of the client on SQLite and PostgreSQL, 2.5x on MariaDB and Firebird.
const char* ToMeta(int aTipoBanco) {
  return aTipoBanco == tbMySQL || aTipoBanco == tbFirebird ? "<= 2.5x" : "<= 2x";
}

// The client loading the SQL file: its time and its peak memory (sampled until it ends). Passwords go
// through the clients' own environment variables, never on their command line; every client stops at the
// first error.
TCarga DoCarregarComCliente(int aTipoBanco, const QString& aBanco, const QString& aArquivo) {
  QProcess p;
  QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
  p.setProgram(ToNomeCliente(aTipoBanco));
  if (aTipoBanco == tbSQLite) {
    p.setStandardInputFile(aArquivo);
    p.setArguments({"-bail", aBanco});
  } else {
    const TServidorTeste s = TBancosTeste::Servidor(aTipoBanco);
    const QString porta = QString::number(s.Porta);
    if (aTipoBanco == tbPostgreSQL) {
      ambiente.insert("PGPASSWORD", s.Senha);
      p.setArguments({"-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", s.Host, "-p", porta, "-U", s.Usuario, "-d", aBanco,
                      "-f", aArquivo});
    } else if (aTipoBanco == tbMySQL) {
      ambiente.insert("MYSQL_PWD", s.Senha);
      p.setStandardInputFile(aArquivo);
      p.setArguments({"--no-defaults", "--batch", "--protocol=TCP", "--default-character-set=utf8mb4", "-h", s.Host,
                      "-P", porta, "-u", s.Usuario, aBanco});
    } else {
      ambiente.insert("ISC_USER", s.Usuario);
      ambiente.insert("ISC_PASSWORD", s.Senha);
      p.setArguments({"-q", "-b", "-ch", "UTF8", "-i", aArquivo, s.Host + "/" + porta + ":" + aBanco});
    }
  }
  p.setProcessEnvironment(ambiente);
  TCarga carga;
  QElapsedTimer t;
  t.start();
  p.start();
  if (!p.waitForStarted(30000)) throw EZelpo(p.program() + QStringLiteral(" não iniciou"));
  const qint64 pid = p.processId();
  while (!p.waitForFinished(5)) {
    carga.PicoKb = std::max(carga.PicoKb, PicoMemoriaProcessoKb(pid));
    if (t.elapsed() > 600000) throw EZelpo(p.program() + QStringLiteral(": tempo esgotado"));
  }
  carga.Segundos = t.nsecsElapsed() / 1e9;
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    throw EZelpo(p.program() + ": " + QString::fromLocal8Bit(p.readAllStandardError()));
  return carga;
}

long PicoMemoriaKb() {
  rusage uso{};
  getrusage(RUSAGE_SELF, &uso);
  return uso.ru_maxrss;
}

struct TMedida {
  double Busca = 0;  // fetch, request-log block and parse
  double Total = 0;
};

// Our side of one repetition: the new products, then the same products again with their keys.
struct TImportacoes {
  TMedida Novos;
  TMedida Atualizacao;
};

// The client's side of one repetition: the inserts, then the updates.
struct TCargas {
  TCarga Novos;
  TCarga Atualizacao;
};

// One receive of every pending product; the store ends with aLinhas products.
TMedida DoReceberProdutos(TImportacaoPratix& aImportador, const std::shared_ptr<iConexao>& aConexao, int aTipoBanco,
                          int aLinhas) {
  QStringList linhas;
  QElapsedTimer t;
  TMedida medida;
  // The first phase (fetch, request-log block, parse) ends at the line "Lendo (n) registros".
  aImportador.DoSetEventoLog([&](const QString& l) {
    linhas << l;
    if (l.startsWith("Lendo (")) medida.Busca = t.nsecsElapsed() / 1e9;
  });
  t.start();
  // As a run receives it: under the mass-change breaker at its default limit.
  aImportador.DoSetLimiteAlteracao(TDisjuntorImportacao::LimitePadrao);
  aImportador.DoReceber({QStringLiteral("PRODUTOS"), QString(), &TImportacaoPratix::DoReceiveProdutos});
  medida.Total = t.nsecsElapsed() / 1e9;
  const int gravadas = TFactoryDataset::New(aConexao)->ToSelectInteger(nullptr, "SELECT COUNT(*) FROM materiais");
  if (gravadas != aLinhas || !linhas.contains(QString::fromUtf8("Sincronização confirmada ...")))
    throw EZelpo(TBancosTeste::NomeTipo(aTipoBanco) + ": importação incompleta: " + linhas.join(" | "));
  return medida;
}

// Into a fresh store of the kind: every product new, then every product again with the key it was
// confirmed under (the platform offers changed rows that way).
TImportacoes DoImportar(TSimuladorPlataforma& aSim, int aTipoBanco, int aLinhas, bool aSemIndices) {
  aSim.Reset();  // every product pending again, without a key
  aSim.DefinirDispositivo(kCnpj, TUtilSystem::ToNomeComputador(), kHash, true);

  const QString banco = TBancosTeste::DoGravarConexao(aTipoBanco);
  TCriarBancoTeste::DoCriarLoja(aTipoBanco, banco, false, aSemIndices);
  auto conexao = TFactoryConexao::New();
  auto importador = TImportacaoPratix::New(conexao, kCnpj);
  TImportacoes medidas;
  medidas.Novos = DoReceberProdutos(*importador, conexao, aTipoBanco, aLinhas);
  aSim.MarcarAlterados(QStringLiteral("produtos"));
  // The simulator writes a confirmed row's answer text afresh on the next fetch; that is the platform's
  // time, not ours, so it is done before the clock starts, as the first run's texts were when loaded.
  const TRespostaHttp previa = aSim.Requisitar(
      "GET", "/api/produtos",
      TSimuladorPlataforma::CabecalhosIdentificacao(kCnpj, TUtilSystem::ToNomeComputador(), kHash, "PARCIAL"), {},
      600000);
  if (previa.Status != 200) throw EZelpo("GET /api/produtos: " + previa.Erro);
  medidas.Atualizacao = DoReceberProdutos(*importador, conexao, aTipoBanco, aLinhas);
  return medidas;
}

// The client's SQL file of the same rows, written once per database kind and run.
QString DoGravarCargaCliente(int aTipoBanco, int aLinhas, bool aAtualizar) {
  const QString arquivo =
      QDir::current().filePath((aAtualizar ? "atualizacao-" : "carga-") + TBancosTeste::NomeTipo(aTipoBanco) + ".sql");
  QFile f(arquivo);
  if (!f.open(QIODevice::WriteOnly) || f.write(ToSqlProdutos(aLinhas, aTipoBanco, aAtualizar)) < 0)
    throw EZelpo("não gravou " + arquivo);
  return arquivo;
}

// The client loading the inserts into a second fresh store of the kind, then running the updates on it.
TCargas DoCarregar(int aTipoBanco, int aLinhas, const QString& aNovos, const QString& aAtualizacao, bool aSemIndices) {
  const QString bancoCliente = TBancosTeste::DoGravarConexao(aTipoBanco);
  TCriarBancoTeste::DoCriarLoja(aTipoBanco, bancoCliente, false, aSemIndices);
  TCargas cargas;
  cargas.Novos = DoCarregarComCliente(aTipoBanco, bancoCliente, aNovos);
  // A client that skipped rows would make a fast baseline: the store must hold every row.
  const int carregadas =
      TFactoryDataset::New(TFactoryConexao::New())->ToSelectInteger(nullptr, "SELECT COUNT(*) FROM materiais");
  if (carregadas != aLinhas)
    throw EZelpo(QStringLiteral("%1: o cliente carregou %2 de %3 linhas")
                     .arg(TBancosTeste::NomeTipo(aTipoBanco))
                     .arg(carregadas)
                     .arg(aLinhas));
  cargas.Atualizacao = DoCarregarComCliente(aTipoBanco, bancoCliente, aAtualizacao);
  return cargas;
}

template <typename T>
T Mediana(std::vector<T> aValores, double T::*aCampo) {
  std::sort(aValores.begin(), aValores.end(), [&](const T& a, const T& b) { return a.*aCampo < b.*aCampo; });
  return aValores[aValores.size() / 2];
}

// One run's lines: each pair of times, the phases, and the medians side by side with their ratio.
void DoMostrar(int aTipoBanco, const char* aRun, int aLinhas, const std::vector<TMedida>& aNossas,
               const std::vector<TCarga>& aCliente) {
  const QString nome = TBancosTeste::NomeTipo(aTipoBanco);
  const TMedida nosso = Mediana(aNossas, &TMedida::Total);
  const TCarga dele = Mediana(aCliente, &TCarga::Segundos);
  long picoCliente = 0;
  for (const TCarga& c : aCliente) picoCliente = std::max(picoCliente, c.PicoKb);

  QStringList vezes;
  for (size_t i = 0; i < aNossas.size(); ++i)
    vezes << QStringLiteral("%1/%2").arg(aNossas[i].Total, 0, 'f', 2).arg(aCliente[i].Segundos, 0, 'f', 2);
  std::printf("%-10s %-11s %zu vezes (importador/cliente, s): %s\n", qPrintable(nome), aRun, aNossas.size(),
              qPrintable(vezes.join(" ")));
  std::printf("%-10s %-11s fases (mediana): busca, registro no log e leitura %.2f s; gravação e confirmação %.2f s\n",
              qPrintable(nome), aRun, nosso.Busca, nosso.Total - nosso.Busca);
  std::printf(
      "%-10s %-11s importador: %7.2f s %8.0f linhas/s  pico do processo %5ld MB | cliente (%s, 1 transação): "
      "%6.2f s %8.0f linhas/s  pico %4ld MB | razão %.2fx\n",
      qPrintable(nome), aRun, nosso.Total, aLinhas / nosso.Total, PicoMemoriaKb() / 1024, ToNomeCliente(aTipoBanco),
      dele.Segundos, aLinhas / dele.Segundos, picoCliente / 1024, nosso.Total / dele.Segundos);
  const QByteArray figura = QStringLiteral("receive %1 products (%2), %3").arg(aLinhas).arg(aRun, nome).toUtf8();
  const QByteArray nossoTexto = QStringLiteral("%1 s").arg(nosso.Total, 0, 'f', 2).toUtf8();
  const QByteArray base =
      QStringLiteral("%1 s (%2, 1 transaction)").arg(dele.Segundos, 0, 'f', 2).arg(ToNomeCliente(aTipoBanco)).toUtf8();
  Resultado(figura.constData(), nossoTexto.constData(), base.constData(), nosso.Total / dele.Segundos,
            ToMeta(aTipoBanco));
}

// Both sides aRepeticoes times, alternating, so that a busy moment of the machine weighs on both; the
// figures are the medians.
void DoMedir(TSimuladorPlataforma& aSim, int aTipoBanco, int aLinhas, int aRepeticoes, bool aSemIndices) {
  std::vector<TImportacoes> nossas;
  std::vector<TCargas> cliente;
  const QString novos = DoGravarCargaCliente(aTipoBanco, aLinhas, false);
  const QString atualizacao = DoGravarCargaCliente(aTipoBanco, aLinhas, true);
  for (int i = 0; i < aRepeticoes; ++i) {
    nossas.push_back(DoImportar(aSim, aTipoBanco, aLinhas, aSemIndices));
    cliente.push_back(DoCarregar(aTipoBanco, aLinhas, novos, atualizacao, aSemIndices));
  }
  std::vector<TMedida> nossasNovos, nossasAtualizacao;
  std::vector<TCarga> clienteNovos, clienteAtualizacao;
  for (size_t i = 0; i < nossas.size(); ++i) {
    nossasNovos.push_back(nossas[i].Novos);
    nossasAtualizacao.push_back(nossas[i].Atualizacao);
    clienteNovos.push_back(cliente[i].Novos);
    clienteAtualizacao.push_back(cliente[i].Atualizacao);
  }
  DoMostrar(aTipoBanco, "novos", aLinhas, nossasNovos, clienteNovos);
  DoMostrar(aTipoBanco, "atualização", aLinhas, nossasAtualizacao, clienteAtualizacao);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList numeros = app.arguments().mid(1);
  const bool semIndices = !numeros.removeAll(QStringLiteral("--com-indices"));
  std::vector<int> tipos = TBancosTeste::Tipos();
  if (const qsizetype i = numeros.indexOf(QStringLiteral("--somente")); i >= 0 && i + 1 < numeros.size()) {
    const QString tipo = numeros.takeAt(i + 1).toLower();
    numeros.removeAt(i);
    std::erase_if(tipos, [&](int t) { return TBancosTeste::NomeTipo(t).toLower() != tipo; });
  }
  const int linhas = numeros.size() > 0 ? numeros[0].toInt() : 10000;
  const int repeticoes = numeros.size() > 1 ? std::max(1, numeros[1].toInt()) : 3;
  if (linhas < 1 || tipos.empty()) {
    std::fprintf(
        stderr,
        "uso: bench_import [linhas [repetições]] [--com-indices] [--somente sqlite|postgresql|mariadb|firebird]\n");
    return 2;
  }
  try {
    TAmbienteTeste ambiente;
    const QString fixtures = ambiente.Caminho("fixtures");
    bench::DoGravarFixture(fixtures);
    const qint64 tamanho = bench::DoGravarJsonProdutos(fixtures + "/bench/produtos.json", linhas);
    std::printf("bench_import: %d produtos, %d membros cada, resposta de %.1f MB; tabelas %s\n", linhas,
                static_cast<int>(kCampos.size()) + 3, tamanho / 1048576.0,
                semIndices ? "só com as chaves primárias" : "com todos os índices do esquema");

    TSimuladorPlataforma sim(fixtures);
    TUtilIni::doGravaString("ZELPO_ONLINE", "AMBIENTE", "L");
    TUtilIni::doGravaString("ZELPO_ONLINE", "URL_LOCAL", sim.UrlApi());
    TUtilIni::doGravaString("ZELPO_ONLINE", "TEMPO_LIMITE", "600");
    TUtilIni::doGravaString("ZELPO_ONLINE", "HASH", TUtilCriptografia::doCriptografar(kHash));

    for (int tipo : tipos) DoMedir(sim, tipo, linhas, repeticoes, semIndices);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_import: %s\n", e.what());
    return 1;
  }
  return 0;
}

// Migrating 50,000 products from a SQLite store to the platform simulator, in lots of 100 and of 500:
// rows per second of the whole send (read, bodies, POSTs, request-log blocks, identifiers written back),
// the process's peak memory, and, in the same run, the time to read the table and write its JSON bodies
// beside `sqlite3 -json` dumping the same table (the database's own client turning the same rows into
// JSON). Each side runs three times, alternating; the medians count.
//
//   build/bench/bench_export [linhas [repetições]]      (50000 and 3 by default)
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "Bench.Medida.h"
#include "Bench.Plataforma.h"
#include "Conexao.Factory.h"
#include "Conexao.Interfaces.h"
#include "Conexao.Tipos.h"
#include "Dataset.Factory.h"
#include "Dataset.RecordSet.h"
#include "Migracao.Pratix.h"
#include "Teste.Ambiente.h"
#include "Teste.CriarBanco.h"
#include "Teste.Simulador.h"
#include "Util.Criptografia.h"
#include "Util.Excecao.h"
#include "Util.FrontEnd.h"
#include "Util.Http.h"
#include "Util.Ini.h"
#include "Util.Plataforma.h"
#include "Util.System.h"

namespace {

// Every column the products' body reads, filled as a store fills it (texts of a few dozen characters,
// prices with cents, flags, fiscal codes), without pictures.
QByteArray ToSqlProdutos(int aLinhas) {
  // The column list is matched by position with the values appended to v below, 67 of each. Adding
  // or moving a column means doing the same at the same place in v.
  const QString inicio = QStringLiteral(
      "INSERT INTO materiais (mat_001, mat_004, gtin, cat_001, mat_003, uni_001, und_estoque, conversao, "
      "sem_taxa_servico, fracionado, b_peso_balanca, b_exporta_peso_balanca, mtp_001, mat_016, mat_006, mat_012, "
      "mat_018, mat_008, valor_tam_m_delivery, valor_tabela2, b_venda_tamanho, valor_tam_p, valor_tam_m, "
      "valor_tam_g, valor_tam_gg, valor_tam_extra, valor_tam_p_delivery, valor_tam_g_delivery, "
      "valor_tam_gg_delivery, valor_tam_extra_delivery, tamanho_padrao, ncm, cest, orm_codigo, cfop_consumidor, "
      "cst_consumidor, cso_codigo, csosn_nfe, pis_codigo_saida, cof_codigo_saida, icms, cofins, pis, codigo_anp, "
      "descricao_anp, icms_partida, porcentagem_glp, porcentagem_gnn, porcentagem_gni, quantidade_tributavel, "
      "und_tributavel, mat_021, imprime_delivery, imprime_vale_produto, imprime_revisao, descricao, modo_preparo, "
      "disponibilidade_por_dia, exporta_integracao, status_integracao, id_produto_vinculado, "
      "qtde_conversao_vinculado, tempo_producao, destaque, novidade, tipo_producao, sit_001) VALUES (");
  // A single transaction around all the inserts spares SQLite a commit for each row, which would
  // make the load far slower.
  QByteArray sql = "BEGIN;\n";
  for (int i = 1; i <= aLinhas; ++i) {
    // From 0.25 to 2500.00 in quarters; the other prices of the row derive from it. Row 7 has
    // 2.00.
    const double preco = (i % 10000) / 4.0 + 0.25;
    QStringList v;
    // The values are joined into the statement as they stand, so each text carries its own single
    // quotes and must not contain one. The double quotes in the description make the JSON writer
    // do some escaping.
    v << QString::number(i) << QStringLiteral("'%1'").arg(100000 + i) << QStringLiteral("'%1'").arg(7891000000000LL + i)
      << QString::number(i % 40 + 1) << QStringLiteral("'Produto %1 de teste com \"aspas\" e descrição média'").arg(i)
      << "1"
      << "1"
      << "1" << QString::number(i % 2) << "0"
      << "0"
      << "0"
      << "1" << QString::number(i % 500) << QString::number(preco / 3, 'f', 2) << QString::number(preco / 2, 'f', 2)
      << "185.7" << QString::number(preco, 'f', 2) << QString::number(preco + 3, 'f', 2)
      << QString::number(preco, 'f', 2) << QString::number(i % 2);
    // Sizes P, M, G, GG and extra at 0.6, 0.8, 1.0, 1.2 and 1.4 times the price: 1.20, 1.60, 2.00,
    // 2.40 and 2.80 for a price of 2.00.
    for (int t = 0; t < 5; ++t) v << QString::number(preco * (0.6 + t * 0.2), 'f', 2);
    // Delivery prices of P, G, GG and extra only, since the column for M comes earlier in the list
    // and was filled above with the price plus 3. A price of 2.00 gives 4.40, 5.00, 5.60 and 6.20.
    for (int t = 0; t < 4; ++t) v << QString::number(preco * (0.7 + t * 0.3) + 3, 'f', 2);
    v << "'G'"
      << "'19059090'"
      << "'1700100'"
      << "0"
      << "'5102'" << QString::number(i % 3 == 0 ? 60 : 0) << "102"
      << "'500'"
      << "49"
      << "49"
      << "18"
      << "3"
      << "0.65"
      << "NULL"
      << "NULL"
      << "0"
      << "0"
      << "0"
      << "0"
      << "1"
      << "1"
      << "1"
      << "1"
      << "0"
      << "1"
      << "'Molho de tomate, mussarela e orégano'"
      << "'Abrir o disco, rechear e assar por 8 minutos.'"
      << "0"
      << "1"
      << "1"
      << "NULL"
      << "0"
      << "25" << QString::number(i % 7 == 0) << "0" << (i % 3 == 0 ? "'T'" : "'P'") << "4";
    sql += (inicio + v.join(QStringLiteral(", ")) + QStringLiteral(");\n")).toUtf8();
  }
  sql += "COMMIT;\n";
  return sql;
}

// Runs a program with its output discarded and returns the seconds it took. The clock starts
// before the process does, so start-up counts, as it would for anyone using that program.
double Executar(const QString& aPrograma, const QStringList& aArgumentos, const QString& aEntrada = {}) {
  QProcess p;
  if (!aEntrada.isEmpty()) p.setStandardInputFile(aEntrada);
  p.setStandardOutputFile(QProcess::nullDevice());
  QElapsedTimer t;
  t.start();
  p.start(aPrograma, aArgumentos);
  // A program that cannot start or is still running after ten minutes fails the first test, and
  // the exit status is then not looked at.
  if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    throw EZelpo(aPrograma + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAllStandardError()));
  return t.nsecsElapsed() / 1e9;
}

// The high-water mark of the whole process since it began, in kB on Linux. It never goes down, so
// the figure printed for lots of 500 also covers the earlier round with lots of 100.
long PicoMemoriaKb() {
  rusage uso{};
  getrusage(RUSAGE_SELF, &uso);
  return uso.ru_maxrss;
}

// Seconds for one pass over the table, with reading and writing kept apart so that the writing can
// also be compared with the dump alone.
struct TCorpos {
  double Leitura = 0;  // the table into the record set
  double Escrita = 0;  // the bodies of every lot
  qint64 Bytes = 0;
  double Total() const { return Leitura + Escrita; }
};

// The exporter's own work without the network: read the table, write every lot's body.
TCorpos DoMontarCorpos(TMigracaoPratix& aExportador) {
  TCorpos medida;
  QElapsedTimer t;
  t.start();
  TRecordSet produtos;
  aExportador.DoLoadProdutos(produtos);
  medida.Leitura = t.nsecsElapsed() / 1e9;
  t.restart();
  // ToExportJsonProdutos takes one lot from the cursor's position and moves it on, which is what
  // ends the loop below; the cursor therefore has to be at the first row before it.
  produtos.First();
  while (!produtos.Eof()) medida.Bytes += aExportador.ToExportJsonProdutos(produtos).size();
  medida.Escrita = t.nsecsElapsed() / 1e9;
  return medida;
}

// Seconds added up over all the lots of one send.
struct TFases {
  double Corpos = 0, Envio = 0, Gravacao = 0;
};

// The send's phases, lot by lot, through the exporter's own operations: write the body, post it (the
// request-log block included), write the identifiers back.
TFases DoMedirFases(TMigracaoPratix& aExportador) {
  TFases fases;
  TRecordSet produtos;
  // The table is read before any clock starts, so its time belongs to none of the three phases.
  aExportador.DoLoadProdutos(produtos);
  produtos.First();
  QElapsedTimer t;
  while (!produtos.Eof()) {
    t.start();
    const QString corpo = aExportador.ToExportJsonProdutos(produtos);
    fases.Corpos += t.nsecsElapsed() / 1e9;
    t.restart();
    QString resposta;
    // Any status but 200 ends the benchmark with the answer as the message, because the next step
    // needs the identifiers that a successful answer brings.
    if (aExportador.DoEnviaRequest(QStringLiteral("/produtos"), corpo, resposta) != 200) throw EZelpo(resposta);
    fases.Envio += t.nsecsElapsed() / 1e9;
    t.restart();
    aExportador.DoGravaGUIDProdutos(resposta);
    fases.Gravacao += t.nsecsElapsed() / 1e9;
  }
  return fases;
}

// The two peers' own share of a send, which no exporter can go below: the same lots' bodies posted one
// after the other with nothing else done (no request-log block, no write-back; the time of the posts
// alone, bodies written beforehand), and the database's own client writing the same identifiers back
// in one transaction per lot.
struct TPiso {
  double Requisicoes = 0, GravacaoCliente = 0;
};

double DoPostarCorpos(TMigracaoPratix& aExportador) {
  // Built once outside the loop, so the cost of making the token and headers stays out of the
  // posts' time.
  const THttpCabecalhos cabecalhos = TUtilPlataforma::ToCabecalhos(TUtilPlataforma::ToToken(TPlataformaBench::Hash),
                                                                   TPlataformaBench::Cnpj, QStringLiteral("COMPLETA"));
  TRecordSet produtos;
  aExportador.DoLoadProdutos(produtos);
  produtos.First();
  double total = 0;
  while (!produtos.Eof()) {
    // The clock is created after the body is ready, which leaves only the request and its answer
    // inside the measured time.
    const QString corpo = aExportador.ToExportJsonProdutos(produtos);
    QElapsedTimer t;
    t.start();
    const THttpResposta r = THttpCliente::New()
                                ->Url(TUtilPlataforma::ToUrl(QStringLiteral("/produtos")))
                                ->Cabecalhos(cabecalhos)
                                ->CorpoJson(corpo)
                                ->Post();
    total += t.nsecsElapsed() / 1e9;
    if (r.StatusCode != 200) throw EZelpo(QStringLiteral("POST %1: %2").arg(r.StatusCode).arg(r.Texto.left(200)));
  }
  return total;
}

// sqlite3 writing the identifiers the send left in the store into a copy of it, one transaction per lot.
double DoGravarComCliente(const TAmbienteTeste& aAmbiente, const QString& aBanco, int aLote) {
  // Working on a copy leaves the benchmark's store untouched. The old copy is removed first
  // because QFile::copy refuses to overwrite, and the second lot size finds the one the first left
  // behind.
  const QString copia = aAmbiente.Caminho("copia.db");
  QFile::remove(copia);
  if (!QFile::copy(aBanco, copia)) throw EZelpo("copia.db");
  QProcess leitura;
  leitura.start("sqlite3", {"-separator", "|", aBanco, "SELECT mat_001, uuid FROM materiais ORDER BY mat_001"});
  if (!leitura.waitForFinished(600000) || leitura.exitCode() != 0) throw EZelpo("sqlite3: identificadores");
  QByteArray sql;
  int n = 0;
  for (const QByteArray& linha : leitura.readAllStandardOutput().split('\n')) {
    const int barra = linha.indexOf('|');
    // Splitting output that ends in a newline leaves an empty last piece, which has no separator
    // and is skipped without being counted.
    if (barra < 0) continue;
    // The counter opens a transaction at each multiple of aLote and closes it when the next
    // multiple is reached. With 250 rows and lots of 100, commits follow rows 100 and 200, and the
    // one after the loop closes the last 50; with 200 rows nothing is left open and none is added.
    if (n % aLote == 0) sql += "BEGIN;\n";
    sql += "UPDATE materiais SET uuid = '" + linha.mid(barra + 1) + "' WHERE mat_001 = " + linha.left(barra) + ";\n";
    if (++n % aLote == 0) sql += "COMMIT;\n";
  }
  if (n % aLote != 0) sql += "COMMIT;\n";
  const QString arquivo = aAmbiente.Caminho("identificadores.sql");
  QFile f(arquivo);
  if (!f.open(QIODevice::WriteOnly) || f.write(sql) < 0) throw EZelpo("identificadores.sql");
  // Closing flushes the buffered statements to disk before sqlite3 opens the file.
  f.close();
  // Only this run is timed; copying the store and reading the identifiers are not part of the
  // result.
  return Executar("sqlite3", {"-bail", copia}, arquivo);
}

// Takes its argument by value, so sorting leaves the caller's vector in the order of the runs,
// which main still needs to print them in pairs. There must be at least one value. With an even
// count it gives the upper of the middle two: 2.1 for 1.9, 2.0, 2.1 and 2.4.
template <typename T>
T Mediana(std::vector<T> aValores) {
  std::sort(aValores.begin(), aValores.end());
  return aValores[aValores.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int linhas = argc > 1 ? std::atoi(argv[1]) : 50000;
  // At least one repetition, even for text that is not a number, since Mediana cannot work on an
  // empty vector.
  const int repeticoes = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  try {
    TAmbienteTeste ambiente;
    const QString banco = ambiente.Caminho("loja.db");
    TCriarBancoTeste::DoCriarLoja(tbSQLite, banco);
    const QString carga = ambiente.Caminho("carga.sql");
    QFile arquivo(carga);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(ToSqlProdutos(linhas)) < 0) throw EZelpo("carga.sql");
    arquivo.close();
    Executar("sqlite3", {"-bail", banco}, carga);

    // The constructor writes the store's path and the simulator's address into Config.ini, so it
    // comes before the connection and the exporters are made.
    TPlataformaBench plataforma(ambiente, banco);
    auto conexao = TFactoryConexao::New();
    std::printf("bench_export: %d produtos em SQLite (%.1f MB)\n", linhas, QFileInfo(banco).size() / 1048576.0);

    const QString consulta = QStringLiteral("SELECT * FROM materiais ORDER BY mat_001");
    for (int lote : {100, 500}) {
      // Written before this round's exporters are created, so each of them works with the new lot
      // size.
      TUtilIni::doGravaString("ZELPO_ONLINE", "QTDE_LOTE", QString::number(lote));
      std::vector<double> corpos, leituras, escritas, dumps, envios;
      qint64 bytes = 0;
      for (int i = 0; i < repeticoes; ++i) {
        auto exportador = TMigracaoPratix::New(conexao, TPlataformaBench::Cnpj);
        const TCorpos c = DoMontarCorpos(*exportador);
        corpos.push_back(c.Total());
        leituras.push_back(c.Leitura);
        escritas.push_back(c.Escrita);
        bytes = c.Bytes;
        // The dump runs between the bodies and the send of the same repetition, so a slow spell of
        // the machine tends to weigh on both sides of the ratio.
        dumps.push_back(Executar("sqlite3", {"-json", banco, consulta}));

        // Every send starts from an empty simulator, and the reset stays outside the measured
        // time.
        plataforma.DoReiniciar();
        QElapsedTimer t;
        t.start();
        const TResultadoRegistro r = exportador->DoSendProdutos();
        envios.push_back(t.nsecsElapsed() / 1e9);
        // A send that reports success but wrote fewer identifiers than there are rows is rejected
        // too, as its time would not be that of the full migration.
        if (r.IsFalha() || r.Gravados != linhas)
          throw EZelpo(QStringLiteral("envio incompleto (%1 gravados): %2").arg(r.Gravados).arg(r.Erro));
      }
      TPiso piso;
      // Has to follow the sends above, because it reads back the identifiers they left in the
      // store.
      piso.GravacaoCliente = DoGravarComCliente(ambiente, banco, lote);
      plataforma.DoReiniciar();
      piso.Requisicoes = DoPostarCorpos(*TMigracaoPratix::New(conexao, TPlataformaBench::Cnpj));
      plataforma.DoReiniciar();
      // The phases and the floor are measured once per lot size, not as medians, so they vary more
      // from run to run than the figures above them.
      const TFases fases = DoMedirFases(*TMigracaoPratix::New(conexao, TPlataformaBench::Cnpj));
      const double corpo = Mediana(corpos), dump = Mediana(dumps), envio = Mediana(envios);
      std::printf(
          "lotes de %3d: corpos %.2f s (leitura %.2f s, escrita %.2f s; %.1f MB de JSON) | sqlite3 -json "
          "%.2f s | razão corpos/dump %.2fx (só a escrita %.2fx)\n",
          lote, corpo, Mediana(leituras), Mediana(escritas), bytes / 1048576.0, dump, corpo / dump,
          Mediana(escritas) / dump);
      // One RESULT line of a time against the dump.
      const auto relatar = [dump](const QString& aFigura, double aSegundos, const char* aMeta) {
        char nosso[32], base[48];
        std::snprintf(nosso, sizeof nosso, "%.2f s", aSegundos);
        std::snprintf(base, sizeof base, "%.2f s (sqlite3 -json)", dump);
        Resultado(qPrintable(aFigura), nosso, base, aSegundos / dump, aMeta);
      };
      const QString tamanho = QStringLiteral("%1 products, lots of %2").arg(linhas).arg(lote);
      relatar(QStringLiteral("export bodies, ") + tamanho, corpo, "<= 1.5x");
      relatar(QStringLiteral("export bodies alone (no read), ") + tamanho, Mediana(escritas), "<= 1x");
      relatar(QStringLiteral("export send end to end, ") + tamanho, envio, "<= 3x");
      std::printf("lotes de %3d: cada vez (migração inteira / sqlite3 -json, s):", lote);
      // Run i of the send stands beside run i of the dump, both vectors having been filled once
      // per repetition.
      for (size_t i = 0; i < envios.size(); ++i) std::printf(" %.2f/%.2f", envios[i], dumps[i]);
      std::printf("\n");
      // The number of requests is the row count divided by the lot size, rounded up: 50000 rows in
      // lots of 100 make 500, and 50050 would make 501.
      std::printf("lotes de %3d: migração inteira %.2f s, %.0f linhas/s (%d requisições), pico do processo %ld MB\n",
                  lote, envio, linhas / envio, (linhas + lote - 1) / lote, PicoMemoriaKb() / 1024);
      std::printf(
          "lotes de %3d: fases (uma vez): corpos %.2f s, requisições com o bloco de log %.2f s, gravação dos "
          "uuids %.2f s\n",
          lote, fases.Corpos, fases.Envio, fases.Gravacao);
      std::printf(
          "lotes de %3d: piso dos pares: só as requisições (corpos prontos, sem bloco de log nem gravação) %.2f s; "
          "sqlite3 gravando os mesmos identificadores (uma transação por lote) %.2f s; soma %.2f s = %.2fx o dump\n",
          lote, piso.Requisicoes, piso.GravacaoCliente, piso.Requisicoes + piso.GravacaoCliente,
          (piso.Requisicoes + piso.GravacaoCliente) / dump);
      // The floor rows have no goal, as they time the simulator and sqlite3 and not the exporter.
      relatar(QStringLiteral("export floor: the %1 posts alone, lots of %2").arg((linhas + lote - 1) / lote).arg(lote),
              piso.Requisicoes, "-");
      relatar(QStringLiteral("export floor: identifiers written back by sqlite3, lots of %1").arg(lote),
              piso.GravacaoCliente, "-");
      std::fflush(stdout);
    }
  } catch (const std::exception& e) {
    // Errors go to standard error, apart from the RESULT rows, and the exit code of 1 tells a
    // calling script that the table is incomplete.
    std::fprintf(stderr, "bench_export: %s\n", e.what());
    return 1;
  }
  return 0;
}

// Migrating 50,000 and 100,000 customers from a SQLite store to the platform simulator in lots of 500:
// the time and rows per second of the whole send (each lot read from the table, its body, the POST with
// its request-log block, the identifiers written back), and the process's peak memory beside the size of
// the customers' data in the same store (sqlite3's dbstat). Each size is migrated by a child process of
// its own, so the two peaks are separate and hold nothing but the migration. The goal: a peak of at most
// three times the table's data, and no growth from one size to the other (the exporter holds one lot,
// never the table). Beside the send's time, `sqlite3 -json` dumping the same rows; beside the peak, a third
// child reading the whole table at once and writing every lot's body from it (no network), as the
// exporter did before it read lot by lot.
//
//   build/bench/bench_clientes [linhas...]      (50000 100000 by default)
//
// Every figure is also printed as RESULT|figure|ours|baseline|ratio|goal.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>
#include <vector>

#include "Bench.Medida.h"
#include "Bench.Processo.h"
#include "Bench.Plataforma.h"
#include "Conexao.Factory.h"
#include "Conexao.Tipos.h"
#include "Dataset.RecordSet.h"
#include "Migracao.Pratix.h"
#include "Teste.Ambiente.h"
#include "Teste.CriarBanco.h"
#include "Teste.Simulador.h"
#include "Util.Criptografia.h"
#include "Util.Excecao.h"
#include "Util.Ini.h"
#include "Util.System.h"

namespace {

constexpr int kLote = 500;

// Every column of the customers' body filled as a store fills it: names, documents and phones with their
// punctuation, an address, an e-mail, a note of a sentence or two, amounts and dates.
void DoGravarCarga(const QString& aArquivo, int aLinhas) {
  static const char* const nomes[] = {"Ana", "Bruno", "Carla", "Diego", "Elisa", "Fábio", "Gabriela", "Heitor"};
  static const char* const sobrenomes[] = {"Souza", "Oliveira", "Pereira", "Lima", "Conceição", "Araújo"};
  static const char* const ruas[] = {"Rua das Acácias", "Avenida Brasil", "Travessa São João", "Rua XV de Novembro"};
  static const char* const cidades[] = {"São Paulo", "Campinas", "Belo Horizonte", "Curitiba", "Porto Alegre"};
  QFile arquivo(aArquivo);
  if (!arquivo.open(QIODevice::WriteOnly)) throw EZelpo(QStringLiteral("carga: ") + aArquivo);
  arquivo.write("BEGIN;\n");
  QByteArray bloco;
  for (int i = 1; i <= aLinhas; ++i) {
    const QString nome =
        QStringLiteral("%1 %2 %3").arg(QString::fromUtf8(nomes[i % 8]), QString::fromUtf8(sobrenomes[i % 6])).arg(i);
    const bool juridica = i % 4 == 0;
    const QString documento =
        juridica
            ? QStringLiteral("%1.%2.%3/0001-%4").arg(10 + i % 89).arg(100 + i % 899).arg(100 + i % 897).arg(10 + i % 89)
            : QStringLiteral("%1.%2.%3-%4").arg(100 + i % 899).arg(200 + i % 799).arg(300 + i % 699).arg(10 + i % 89);
    QStringList v;
    v << QString::number(i) << "'" + nome + "'"
      << (juridica ? QStringLiteral("'%1 Comércio de Alimentos'").arg(nome) : QStringLiteral("NULL"))
      << "'" + documento + "'" << QStringLiteral("'%1.%2.%3'").arg(100 + i % 899).arg(200 + i % 799).arg(300 + i % 699)
      << QString::number(juridica ? 1 : 0) << QStringLiteral("'%1-%2'").arg(10000 + i % 89999).arg(100 + i % 899)
      << "'" + QString::fromUtf8(ruas[i % 4]) + "'" << QStringLiteral("'%1'").arg(1 + i % 2000)
      << QStringLiteral("'Bairro %1'").arg(i % 300) << "'" + QString::fromUtf8(cidades[i % 5]) + "'"
      << "'SP'" << QStringLiteral("'Apto %1, bloco B'").arg(i % 150)
      << QStringLiteral("'(11) 3%1-%2'").arg(100 + i % 899).arg(1000 + i % 8999)
      << QStringLiteral("'(11) 4%1-%2'").arg(100 + i % 899).arg(1000 + i % 8999)
      << QStringLiteral("'(11) 9%1-%2'").arg(1000 + i % 8999).arg(1000 + i % 8999)
      << QStringLiteral("'cliente%1@exemplo.com.br'").arg(i) << QString::number((i % 50) * 100.5, 'f', 2)
      << QString::number(i % 2)
      << QStringLiteral("'Prefere entrega após as 19h; interfone com defeito, ligar no celular. Pedido %1.'").arg(i)
      << QString::number(i % 10 == 0 ? 1 : 0)
      << (i % 10 == 0 ? QStringLiteral("'Pagamento pendente do pedido %1'").arg(i) : QStringLiteral("NULL"))
      << QString::number((i % 37) * 3.25 - 40, 'f', 2)
      << QStringLiteral("'%1-%2-%3'")
             .arg(1950 + i % 55)
             .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
             .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
      << QStringLiteral("'%1-%2-%3'")
             .arg(2015 + i % 9)
             .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
             .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
      << "4";
    bloco +=
        (QStringLiteral("INSERT INTO clientes (cli_001, cli_002, cli_003, cli_004, cli_005, contribuinte_icms, "
                        "cep_002, cep_004, cli_008, cep_003, cidade_desc, uf, cli_009, cli_012, cli_013, celular1, "
                        "email, limite_credito, b_limite_fiado, observacao, bloqueio_delivery, obs_bloqueio, "
                        "saldo_atual, data_nascimento, dat_001_1, sit_001) VALUES (") +
         v.join(QStringLiteral(", ")) + QStringLiteral(");\n"))
            .toUtf8();
    if (bloco.size() > (1 << 20)) {
      arquivo.write(bloco);
      bloco.clear();
    }
  }
  arquivo.write(bloco);
  arquivo.write("COMMIT;\n");
}

// The child: migrates the customers of aBanco at lots of 500 against a simulator of its own and prints
// "MEDIDA|seconds|peak kB|resident kB before the send|identifiers written". With aTabelaInteira it does
// what the exporter did before it read lot by lot, without the network: the whole table into one record
// set, then every lot's body from it.
int DoMigrar(const QString& aBanco, bool aTabelaInteira) {
  TAmbienteTeste ambiente;
  TPlataformaBench plataforma(ambiente, aBanco);
  TUtilIni::doGravaString("ZELPO_ONLINE", "QTDE_LOTE", QString::number(kLote));
  auto exportador = TMigracaoPratix::New(TFactoryConexao::New(), TPlataformaBench::Cnpj);
  const long antes = MemoriaKb("VmRSS:");
  QElapsedTimer t;
  t.start();
  int gravados = 0;
  if (aTabelaInteira) {
    TRecordSet clientes;
    exportador->DoLoadClientes(clientes);
    clientes.First();
    while (!clientes.Eof()) exportador->ToExportJsonClientes(clientes);
    gravados = clientes.RecordCount();
  } else {
    const TResultadoRegistro r = exportador->DoSendClientes();
    if (r.IsFalha()) throw EZelpo(QStringLiteral("envio falhou: ") + r.Erro);
    gravados = r.Gravados;
  }
  const double segundos = t.nsecsElapsed() / 1e9;
  std::printf("MEDIDA|%.3f|%ld|%ld|%d\n", segundos, MemoriaKb("VmHWM:"), antes, gravados);
  return 0;
}

struct TMedida {
  int Linhas = 0;
  double Dados = 0;       // MB of the customers' table's own pages in the file (dbstat)
  double Segundos = 0;    // the whole send
  double Dump = 0;        // sqlite3 -json of the same rows
  double Pico = 0;        // MB, the child's VmHWM
  double PicoTabela = 0;  // MB, the child's VmHWM reading the whole table at once
  double Inicial = 0;     // MB resident before the send
  int Gravados = 0;
};

void Resultado(const QString& aFigura, const QString& aNosso, const QString& aBase, double aRazao,
               const QString& aMeta) {
  ::Resultado(qPrintable(aFigura), qPrintable(aNosso), qPrintable(aBase), aRazao, qPrintable(aMeta));
}

TMedida DoMedir(const QString& aPrograma, TAmbienteTeste& aAmbiente, int aLinhas) {
  TMedida m;
  m.Linhas = aLinhas;
  const QString banco = aAmbiente.Caminho(QStringLiteral("loja-%1.db").arg(aLinhas));
  TCriarBancoTeste::DoCriarLoja(tbSQLite, banco);
  const QString carga = aAmbiente.Caminho(QStringLiteral("carga-%1.sql").arg(aLinhas));
  DoGravarCarga(carga, aLinhas);
  Executar("sqlite3", {"-bail", banco}, carga);
  QFile::remove(carga);
  bool ok = false;
  m.Dados =
      Executar("sqlite3", {banco, "SELECT SUM(pgsize) FROM dbstat WHERE name = 'clientes'"}).trimmed().toDouble(&ok) /
      1048576.0;
  if (!ok) m.Dados = QFileInfo(banco).size() / 1048576.0;  // a sqlite3 without dbstat: the whole file
  Executar("sqlite3", {"-json", banco, "SELECT * FROM clientes ORDER BY cli_001"}, {}, &m.Dump);

  const auto filho = [&](const QString& aModo) {
    const QStringList medida = Executar(aPrograma, {aModo, banco}).trimmed().split('\n').last().split('|');
    if (medida.size() != 5 || medida[0] != QLatin1String("MEDIDA")) throw EZelpo("filho: " + medida.join('|'));
    return medida;
  };
  const QStringList medida = filho(QStringLiteral("--migrar"));
  m.Segundos = medida[1].toDouble();
  m.Pico = medida[2].toDouble() / 1024.0;
  m.Inicial = medida[3].toDouble() / 1024.0;
  m.Gravados = medida[4].toInt();
  m.PicoTabela = filho(QStringLiteral("--tabela-inteira"))[2].toDouble() / 1024.0;
  if (m.Gravados != aLinhas)
    throw EZelpo(QStringLiteral("%1 identificadores gravados de %2").arg(m.Gravados).arg(aLinhas));
  QFile::remove(banco);
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList argumentos = app.arguments().mid(1);
  try {
    if (argumentos.value(0) == QLatin1String("--migrar")) return DoMigrar(argumentos.value(1), false);
    if (argumentos.value(0) == QLatin1String("--tabela-inteira")) return DoMigrar(argumentos.value(1), true);

    std::vector<int> tamanhos;
    for (const QString& a : argumentos) tamanhos.push_back(a.toInt());
    if (tamanhos.empty()) tamanhos = {50000, 100000};
    TAmbienteTeste ambiente;
    std::vector<TMedida> medidas;
    for (int linhas : tamanhos) {
      const TMedida m = DoMedir(app.applicationFilePath(), ambiente, linhas);
      medidas.push_back(m);
      std::printf(
          "bench_clientes: %d clientes (dados da tabela %.1f MB), lotes de %d: migração %.2f s, %.0f linhas/s "
          "(sqlite3 -json %.2f s); pico do processo %.1f MB (%.1f MB antes do envio)\n",
          linhas, m.Dados, kLote, m.Segundos, linhas / m.Segundos, m.Dump, m.Pico, m.Inicial);
      const QString prefixo = QStringLiteral("Clientes, %1 rows, SQLite, lots of %2: ").arg(linhas).arg(kLote);
      Resultado(prefixo + "whole migration",
                QStringLiteral("%1 s, %2 rows/s").arg(m.Segundos, 0, 'f', 2).arg(linhas / m.Segundos, 0, 'f', 0),
                QStringLiteral("%1 s (sqlite3 -json dump)").arg(m.Dump, 0, 'f', 2), m.Segundos / m.Dump, "-");
      Resultado(prefixo + "peak memory", QStringLiteral("%1 MB").arg(m.Pico, 0, 'f', 1),
                QStringLiteral("%1 MB (table data)").arg(m.Dados, 0, 'f', 1), m.Pico / m.Dados, "<= 3x");
      Resultado(prefixo + "peak memory against the whole table read at once (bodies only, no network)",
                QStringLiteral("%1 MB").arg(m.Pico, 0, 'f', 1),
                QStringLiteral("%1 MB (whole table in a record set)").arg(m.PicoTabela, 0, 'f', 1),
                m.Pico / m.PicoTabela, "-");
      std::fflush(stdout);
    }
    if (medidas.size() >= 2) {
      const TMedida& a = medidas.front();
      const TMedida& b = medidas.back();
      Resultado(QStringLiteral("Clientes, SQLite: peak memory, %1 rows against %2 rows").arg(b.Linhas).arg(a.Linhas),
                QStringLiteral("%1 MB against %2 MB").arg(b.Pico, 0, 'f', 1).arg(a.Pico, 0, 'f', 1),
                QStringLiteral("table data %1 MB against %2 MB").arg(b.Dados, 0, 'f', 1).arg(a.Dados, 0, 'f', 1),
                b.Pico / a.Pico, "not growing with the table (1.00x)");
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_clientes: %s\n", e.what());
    return 1;
  }
  return 0;
}

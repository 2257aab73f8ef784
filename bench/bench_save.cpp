// Saving rows through iDataset::Save against the database's own client, on SQLite and PostgreSQL.
//
// Our path: 10,000 new rows through Save (key by MAX+1, one INSERT each, the connection "closed" after
// every statement as the program does), then the same 10,000 rows updated through Save. The baseline,
// measured in the same run on a twin table: the same rows written as individual autocommit INSERT and
// UPDATE statements by the database's own client (sqlite3, psql) reading a generated SQL file. The two
// alternate in blocks (--blocos, default 10, one client process per block) so that load from other
// programs falls on both alike.
//
// Run it through scripts/bench (starts and stops the test servers), or by hand:
//   scripts/dbservers start /tmp/dbs
//   build/bench/bench_save --env /tmp/dbs/dbservers.env [--linhas 10000] [--somente sqlite|postgresql]
//                          [--pasta /dev/shm]
//   scripts/dbservers stop /tmp/dbs
// The SQLite files go to --pasta (default: the system's temporary folder). On a disk every autocommit
// statement waits for its own sync on both sides; in memory (/dev/shm) the comparison shows the cost of
// our own work per statement.
// Without --env the file named by ZELPO_DBSERVERS_ENV is used; without either, only SQLite runs.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "Bench.Medida.h"
#include "Conexao.Factory.h"
#include "Conexao.Pool.h"
#include "Conexao.Tipos.h"
#include "Dataset.Factory.h"
#include "Util.Criptografia.h"
#include "Util.Excecao.h"
#include "Util.Ini.h"

namespace {

struct TOpcoes {
  int Linhas = 10000;
  QString Ambiente;
  QString Somente;
  QString Pasta;  // where the SQLite files go (its disk decides the cost of every commit)
  int Blocos = 10;
};

struct TFiguras {
  double Insercoes = 0;
  double Atualizacoes = 0;
  double Total() const { return Insercoes + Atualizacoes; }
};

QHash<QString, QString> ToAmbiente(const QString& aArquivo) {
  QHash<QString, QString> valores;
  QFile f(aArquivo);
  if (aArquivo.isEmpty() || !f.open(QIODevice::ReadOnly | QIODevice::Text)) return valores;
  while (!f.atEnd()) {
    const QString linha = QString::fromUtf8(f.readLine()).trimmed();
    const qsizetype igual = linha.indexOf(QLatin1Char('='));
    if (igual > 0) valores.insert(linha.left(igual), linha.mid(igual + 1));
  }
  return valores;
}

QString ToNome(int i) {
  return QStringLiteral("Produto número %1").arg(i);
}

double ToPreco(int i) {
  return (i % 1000) + 0.25;
}

double Segundos(const std::function<void()>& aTrabalho) {
  QElapsedTimer t;
  t.start();
  aTrabalho();
  return t.nsecsElapsed() / 1e9;
}

// Saves rows aInicio..aFim of the dataset's table: new rows, or updates of rows already there.
double DoSalvarBloco(const std::shared_ptr<iConexao>& aConexao, int aInicio, int aFim, bool aAtualizar) {
  return Segundos([&] {
    for (int i = aInicio; i <= aFim; ++i) {
      TParams p;
      p.AddInteger(QStringLiteral("id"), aAtualizar ? i : 0);
      p.AddString(QStringLiteral("codigo"), QStringLiteral("C%1").arg(i));
      p.AddString(QStringLiteral("nome"), aAtualizar ? ToNome(i) + QStringLiteral(" alterado") : ToNome(i));
      p.AddFloat(QStringLiteral("preco"), aAtualizar ? ToPreco(i) + 1 : ToPreco(i));
      p.AddBoolean(QStringLiteral("ativo"), !aAtualizar);
      const int chave = TFactoryDataset::New(aConexao)
                            ->Table(QStringLiteral("bench_zelpo"))
                            ->PKField(QStringLiteral("id"), false)
                            ->Save(p);
      if (chave != i) throw EZelpo(QStringLiteral("unexpected key %1 at row %2").arg(chave).arg(i));
    }
  });
}

QString ToLiteral(const QString& aTexto) {
  QString t = aTexto;
  t.replace(QLatin1Char('\''), QLatin1String("''"));
  return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// The baseline's SQL file for rows aInicio..aFim: one autocommit INSERT, or UPDATE, per row.
void DoGerarArquivo(int aInicio, int aFim, bool aAtualizar, const QString& aArquivo) {
  QFile f(aArquivo);
  if (!f.open(QIODevice::WriteOnly)) throw EZelpo(QStringLiteral("cannot write ") + aArquivo);
  for (int i = aInicio; i <= aFim; ++i) {
    if (!aAtualizar)
      f.write(QStringLiteral("INSERT INTO bench_cliente (id, codigo, nome, preco, ativo) VALUES (%1, %2, %3, %4, 1);\n")
                  .arg(i)
                  .arg(ToLiteral(QStringLiteral("C%1").arg(i)), ToLiteral(ToNome(i)))
                  .arg(ToPreco(i))
                  .toUtf8());
    else
      f.write(QStringLiteral("UPDATE bench_cliente SET codigo = %1, nome = %2, preco = %3, ativo = 0 WHERE id = %4;\n")
                  .arg(ToLiteral(QStringLiteral("C%1").arg(i)), ToLiteral(ToNome(i) + QStringLiteral(" alterado")))
                  .arg(ToPreco(i) + 1)
                  .arg(i)
                  .toUtf8());
  }
}

double DoRodarCliente(const QString& aPrograma, const QStringList& aArgumentos, const QString& aEntrada,
                      const QProcessEnvironment& aAmbiente) {
  QProcess p;
  p.setProcessEnvironment(aAmbiente);
  p.setStandardInputFile(aEntrada);
  p.setProcessChannelMode(QProcess::MergedChannels);
  QElapsedTimer t;
  t.start();
  p.start(aPrograma, aArgumentos);
  if (!p.waitForStarted(10000)) throw EZelpo(aPrograma + QStringLiteral(" could not be started"));
  p.waitForFinished(-1);
  const double s = t.nsecsElapsed() / 1e9;
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    throw EZelpo(aPrograma + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAll()).left(500));
  return s;
}

const char* const DDL_COLUNAS =
    "(id INTEGER NOT NULL PRIMARY KEY, codigo VARCHAR(20), nome VARCHAR(80), preco DOUBLE PRECISION, ativo SMALLINT)";

void DoImprimir(const char* aBanco, int aLinhas, const TFiguras& aNosso, const TFiguras& aCliente,
                const char* aCliente_) {
  std::printf("%s, %d rows\n", aBanco, aLinhas);
  std::printf("  %-34s %9.3f s inserts  %9.3f s updates  %9.3f s total\n", "Save (MAX+1 insert, then update)",
              aNosso.Insercoes, aNosso.Atualizacoes, aNosso.Total());
  std::printf("  %-34s %9.3f s inserts  %9.3f s updates  %9.3f s total\n", aCliente_, aCliente.Insercoes,
              aCliente.Atualizacoes, aCliente.Total());
  std::printf("  ratio Save / client: inserts %.2fx, updates %.2fx, total %.2fx\n\n",
              aNosso.Insercoes / aCliente.Insercoes, aNosso.Atualizacoes / aCliente.Atualizacoes,
              aNosso.Total() / aCliente.Total());
  const struct {
    const char* Fase;
    double Nosso, Cliente;
    const char* Meta;
  } linhas[] = {{"inserts", aNosso.Insercoes, aCliente.Insercoes, "-"},
                {"updates", aNosso.Atualizacoes, aCliente.Atualizacoes, "-"},
                {"total", aNosso.Total(), aCliente.Total(), "<= 2x"}};
  for (const auto& l : linhas) {
    char figura[96], nosso[32], base[64];
    std::snprintf(figura, sizeof figura, "Save, %d rows, %s: %s", aLinhas, aBanco, l.Fase);
    std::snprintf(nosso, sizeof nosso, "%.3f s", l.Nosso);
    std::snprintf(base, sizeof base, "%.3f s (%s)", l.Cliente, aCliente_);
    Resultado(figura, nosso, base, l.Nosso / l.Cliente, l.Meta);
  }
  std::fflush(stdout);
}

// Both paths run block by block, alternating, so that a busy machine slows both alike: first all
// inserts (ours, then the client's, per block), then all updates. Figures are the sums.
void DoComparar(const TOpcoes& o, const QString& aPasta, TFiguras& aNosso, TFiguras& aCliente,
                const std::function<double(const QString&)>& aCliente_) {
  auto conexao = TFactoryConexao::New();
  const int porBloco = (o.Linhas + o.Blocos - 1) / o.Blocos;
  const QString arquivo = aPasta + QStringLiteral("/bloco.sql");
  for (bool atualizar : {false, true}) {
    for (int inicio = 1; inicio <= o.Linhas; inicio += porBloco) {
      const int fim = std::min(o.Linhas, inicio + porBloco - 1);
      const double nosso = DoSalvarBloco(conexao, inicio, fim, atualizar);
      DoGerarArquivo(inicio, fim, atualizar, arquivo);
      const double cliente = aCliente_(arquivo);
      (atualizar ? aNosso.Atualizacoes : aNosso.Insercoes) += nosso;
      (atualizar ? aCliente.Atualizacoes : aCliente.Insercoes) += cliente;
    }
  }
  const int total = TFactoryDataset::New(conexao)->ToSelectInteger(
      nullptr, QStringLiteral("SELECT COUNT(*) FROM bench_zelpo WHERE nome LIKE '%alterado'"));
  if (total != o.Linhas) throw EZelpo(QStringLiteral("%1 rows updated instead of %2").arg(total).arg(o.Linhas));
  conexao.reset();
  TPoolConexoes::Instancia().DoFecharOciosasDaThread();
}

void DoSqlite(const TOpcoes& o, const QString& aPasta) {
  const QString banco = aPasta + QStringLiteral("/loja.db");
  QFile(banco).open(QIODevice::WriteOnly);
  TUtilIni::doGravaInteger(QStringLiteral("CONEXAO"), QStringLiteral("TIPO_BANCO"), tbSQLite);
  TUtilIni::doGravaInteger(QStringLiteral("CONEXAO"), QStringLiteral("TIPO_ENGINE"), teFireDAC);
  TUtilIni::doGravaString(QStringLiteral("CONEXAO"), QStringLiteral("BANCO"), banco);
  {
    auto c = TFactoryConexao::New();
    c->ExecuteSQLDireto(QStringLiteral("CREATE TABLE bench_zelpo ") + QLatin1String(DDL_COLUNAS));
    c->ExecuteSQLDireto(QStringLiteral("CREATE TABLE bench_cliente ") + QLatin1String(DDL_COLUNAS));
  }
  const auto env = QProcessEnvironment::systemEnvironment();
  TFiguras nosso, cliente;
  DoComparar(o, aPasta, nosso, cliente, [&](const QString& aArquivo) {
    return DoRodarCliente(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), banco}, aArquivo, env);
  });
  DoImprimir("SQLite", o.Linhas, nosso, cliente, "sqlite3 (autocommit statements)");
}

void DoPostgreSql(const TOpcoes& o, const QString& aPasta, const QHash<QString, QString>& aAmbiente) {
  const QString host = aAmbiente.value(QStringLiteral("PG_HOST")), porta = aAmbiente.value(QStringLiteral("PG_PORT")),
                usuario = aAmbiente.value(QStringLiteral("PG_USER")),
                senha = aAmbiente.value(QStringLiteral("PG_PASSWORD")),
                banco = aAmbiente.value(QStringLiteral("PG_DATABASE"));
  TUtilIni::doGravaInteger(QStringLiteral("CONEXAO"), QStringLiteral("TIPO_BANCO"), tbPostgreSQL);
  TUtilIni::doGravaInteger(QStringLiteral("CONEXAO"), QStringLiteral("TIPO_ENGINE"), teFireDAC);
  TUtilIni::doGravaString(QStringLiteral("CONEXAO"), QStringLiteral("BANCO"), banco);
  TUtilIni::doGravaString(QStringLiteral("CONEXAO"), QStringLiteral("USUARIO"), usuario);
  TUtilIni::doGravaString(QStringLiteral("CONEXAO"), QStringLiteral("SENHA"), TUtilCriptografia::doCriptografar(senha));
  TUtilIni::doGravaString(QStringLiteral("CONEXAO"), QStringLiteral("PORTA"), porta);
  TUtilIni::doGravaString(QStringLiteral("CONEXAO"), QStringLiteral("SERVIDOR"), host);
  {
    auto c = TFactoryConexao::New();
    for (const char* t : {"bench_zelpo", "bench_cliente"}) {
      c->ExecuteSQLDireto(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(t)));
      c->ExecuteSQLDireto(QStringLiteral("CREATE TABLE %1 ").arg(QLatin1String(t)) + QLatin1String(DDL_COLUNAS));
    }
  }
  auto env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("PGPASSWORD"), senha);
  const QStringList args = {QStringLiteral("-X"), QStringLiteral("-q"),
                            QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                            QStringLiteral("-h"), host,
                            QStringLiteral("-p"), porta,
                            QStringLiteral("-U"), usuario,
                            QStringLiteral("-d"), banco};
  TFiguras nosso, cliente;
  DoComparar(o, aPasta, nosso, cliente,
             [&](const QString& aArquivo) { return DoRodarCliente(QStringLiteral("psql"), args, aArquivo, env); });
  DoImprimir("PostgreSQL", o.Linhas, nosso, cliente, "psql (autocommit statements)");
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  TOpcoes o;
  o.Ambiente = qEnvironmentVariable("ZELPO_DBSERVERS_ENV");
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--env") && i + 1 < args.size())
      o.Ambiente = args[++i];
    else if (args[i] == QLatin1String("--linhas") && i + 1 < args.size())
      o.Linhas = args[++i].toInt();
    else if (args[i] == QLatin1String("--somente") && i + 1 < args.size())
      o.Somente = args[++i].toLower();
    else if (args[i] == QLatin1String("--pasta") && i + 1 < args.size())
      o.Pasta = args[++i];
    else if (args[i] == QLatin1String("--blocos") && i + 1 < args.size())
      o.Blocos = std::max(1, args[++i].toInt());
    else {
      std::fprintf(stderr,
                   "usage: bench_save [--env dbservers.env] [--linhas N] [--somente sqlite|postgresql] "
                   "[--pasta folder for the SQLite files] [--blocos N]\n");
      return 2;
    }
  }
  if (o.Linhas <= 0) o.Linhas = 10000;

  QTemporaryDir pasta(o.Pasta.isEmpty() ? QDir::tempPath() + QStringLiteral("/bench_save-XXXXXX")
                                        : o.Pasta + QStringLiteral("/bench_save-XXXXXX"));
  if (!pasta.isValid()) {
    std::fprintf(stderr, "bench_save: cannot create a folder in %s\n", qPrintable(o.Pasta));
    return 1;
  }
  QDir::setCurrent(pasta.path());
  std::printf("SQLite files in %s\n\n", qPrintable(pasta.path()));
  // The settings' encryption key of this run only.
  if (qEnvironmentVariableIsEmpty("MONITORZELPO_CHAVE")) qputenv("MONITORZELPO_CHAVE", QByteArray(94, 'K'));
  try {
    if (o.Somente.isEmpty() || o.Somente == QLatin1String("sqlite")) DoSqlite(o, pasta.path());
    if (o.Somente.isEmpty() || o.Somente == QLatin1String("postgresql")) {
      const auto ambiente = ToAmbiente(o.Ambiente);
      if (ambiente.contains(QStringLiteral("PG_PORT")))
        DoPostgreSql(o, pasta.path(), ambiente);
      else
        std::printf("PostgreSQL skipped: no --env file with PG_* details (see scripts/bench)\n");
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_save: %s\n", e.what());
    return 1;
  }
  return 0;
}

// The product pictures' step (write each picture to "upload", pack "imagens.zip") for 1,000 and 5,000
// products with a 200 KB picture each, from a SQLite store: the process's peak memory beside the pictures'
// total size and beside one page of pictures (QTDE_LOTE products, 100 here). Each size runs in a child
// process of its own, so each peak holds nothing but the step. The goal: a peak above the resident size
// before the step of at most 1.5x one page plus the archive writer's buffer, not growing with the
// catalogue. Beside it, a child that reads the whole table at once, as the step did before it read page by
// page. The upload itself is left out: it streams the archive from its file.
//
//   build/bench/bench_imagens [produtos...]      (1000 5000 by default)
//
// Every figure is also printed as RESULT|figure|ours|baseline|ratio|goal.
#include <QCoreApplication>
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
#include "Util.Excecao.h"
#include "Util.Ini.h"

namespace {

constexpr int kPagina = 100;
constexpr int kBytesImagem = 200 * 1024;

// The child: the picture step over aBanco ("MEDIDA|seconds|peak kB|resident kB before|archive bytes"), or
// with aTabelaInteira the whole table of pictures read into one record set, as before.
int DoGerar(const QString& aBanco, bool aTabelaInteira) {
  TAmbienteTeste ambiente;
  TPlataformaBench plataforma(ambiente, aBanco);
  TUtilIni::doGravaString("ZELPO_ONLINE", "QTDE_LOTE", QString::number(kPagina));
  auto exportador = TMigracaoPratix::New(TFactoryConexao::New(), TPlataformaBench::Cnpj);
  const long antes = MemoriaKb("VmRSS:");
  QElapsedTimer t;
  t.start();
  qint64 arquivo = 0;
  if (aTabelaInteira) {
    TRecordSet imagens;
    exportador->DoLoadImagens(imagens);
  } else {
    arquivo = QFileInfo(exportador->DoGeraImagens()).size();
  }
  std::printf("MEDIDA|%.3f|%ld|%ld|%lld\n", t.nsecsElapsed() / 1e9, MemoriaKb("VmHWM:"), antes,
              static_cast<long long>(arquivo));
  return 0;
}

struct TMedida {
  int Produtos = 0;
  double Imagens = 0;      // MB, all pictures
  double Segundos = 0;     // the step
  double Pico = 0;         // MB above the resident size before the step
  double PicoTabela = 0;   // the same, reading the whole table at once
  double Arquivo = 0;      // MB, imagens.zip
};

void Resultado(const QString& aFigura, const QString& aNosso, const QString& aBase, double aRazao,
               const QString& aMeta) {
  ::Resultado(qPrintable(aFigura), qPrintable(aNosso), qPrintable(aBase), aRazao, qPrintable(aMeta));
}

TMedida DoMedir(const QString& aPrograma, TAmbienteTeste& aAmbiente, int aProdutos) {
  TMedida m;
  m.Produtos = aProdutos;
  m.Imagens = double(aProdutos) * kBytesImagem / 1048576.0;
  const QString banco = aAmbiente.Caminho(QStringLiteral("loja-%1.db").arg(aProdutos));
  TCriarBancoTeste::DoCriarLoja(tbSQLite, banco);
  // Random bytes: a photo does not compress either.
  Executar("sqlite3", {banco, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                             "WHERE i < %1) INSERT INTO materiais (mat_001, mat_004, mat_003, "
                                             "mat_010) SELECT i, 'P' || i, 'Produto ' || i, randomblob(%2) FROM n")
                                  .arg(aProdutos)
                                  .arg(kBytesImagem)});
  const auto filho = [&](const QString& aModo) {
    const QStringList medida = Executar(aPrograma, {aModo, banco}).trimmed().split('\n').last().split('|');
    if (medida.size() != 5 || medida[0] != QLatin1String("MEDIDA")) throw EZelpo("filho: " + medida.join('|'));
    return medida;
  };
  const QStringList medida = filho(QStringLiteral("--gerar"));
  m.Segundos = medida[1].toDouble();
  m.Pico = (medida[2].toDouble() - medida[3].toDouble()) / 1024.0;
  m.Arquivo = medida[4].toDouble() / 1048576.0;
  const QStringList tabela = filho(QStringLiteral("--tabela-inteira"));
  m.PicoTabela = (tabela[2].toDouble() - tabela[3].toDouble()) / 1024.0;
  QFile::remove(banco);
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList argumentos = app.arguments().mid(1);
  try {
    if (argumentos.value(0) == QLatin1String("--gerar")) return DoGerar(argumentos.value(1), false);
    if (argumentos.value(0) == QLatin1String("--tabela-inteira")) return DoGerar(argumentos.value(1), true);

    std::vector<int> tamanhos;
    for (const QString& a : argumentos) tamanhos.push_back(a.toInt());
    if (tamanhos.empty()) tamanhos = {1000, 5000};
    TAmbienteTeste ambiente;
    std::vector<TMedida> medidas;
    const double pagina = double(kPagina) * kBytesImagem / 1048576.0;
    for (int produtos : tamanhos) {
      const TMedida m = DoMedir(app.applicationFilePath(), ambiente, produtos);
      medidas.push_back(m);
      std::printf("bench_imagens: %d produtos, imagens %.0f MB (página %.1f MB): %.2f s, arquivo %.0f MB; pico "
                  "acima do início %.1f MB (tabela inteira: %.1f MB)\n",
                  produtos, m.Imagens, pagina, m.Segundos, m.Arquivo, m.Pico, m.PicoTabela);
      const QString prefixo = QStringLiteral("Imagens, %1 products of 200 KB, SQLite, pages of %2: ").arg(produtos).arg(kPagina);
      Resultado(prefixo + "peak memory above the start",
                QStringLiteral("%1 MB").arg(m.Pico, 0, 'f', 1),
                QStringLiteral("%1 MB (one page)").arg(pagina, 0, 'f', 1), m.Pico / pagina,
                "< 1.5x one page + the archive writer's buffer");
      Resultado(prefixo + "peak memory against the pictures' total",
                QStringLiteral("%1 MB").arg(m.Pico, 0, 'f', 1),
                QStringLiteral("%1 MB (all pictures)").arg(m.Imagens, 0, 'f', 0), m.Pico / m.Imagens, "-");
      Resultado(prefixo + "peak memory against the whole table read at once",
                QStringLiteral("%1 MB").arg(m.Pico, 0, 'f', 1),
                QStringLiteral("%1 MB (whole table in a record set)").arg(m.PicoTabela, 0, 'f', 1),
                m.Pico / m.PicoTabela, "-");
      std::fflush(stdout);
    }
    if (medidas.size() >= 2) {
      const TMedida& a = medidas.front();
      const TMedida& b = medidas.back();
      Resultado(QStringLiteral("Imagens, SQLite: peak memory, %1 products against %2").arg(b.Produtos).arg(a.Produtos),
                QStringLiteral("%1 MB against %2 MB").arg(b.Pico, 0, 'f', 1).arg(a.Pico, 0, 'f', 1),
                QStringLiteral("pictures %1 MB against %2 MB").arg(b.Imagens, 0, 'f', 0).arg(a.Imagens, 0, 'f', 0),
                b.Pico / a.Pico, "not growing with the catalogue (1.00x)");
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_imagens: %s\n", e.what());
    return 1;
  }
  return 0;
}

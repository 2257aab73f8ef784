// Writing one received register into the store over an arbitrary answer, as the platform sends it: the
// first byte chooses the register, the rest is the answer's text. The store is a SQLite file made from
// db/schema/sqlite.sql at start-up, emptied after every input so that each input runs alone. An answer
// is either refused with an error (which the run reports and goes on) or written.
#include <sqlite3.h>

#include <QFile>
#include <QStringList>
#include <exception>
#include <memory>

#include "Conexao.Factory.h"
#include "Conexao.Tipos.h"
#include "Fuzz.Comum.h"
#include "Importacao.Pratix.h"
#include "Util.Constantes.h"
#include "Util.Criptografia.h"
#include "Util.Ini.h"

namespace {

using TGravacao = QString (TImportacaoPratix::*)(const QString&);

// Every register written from a JSON answer, in the order of Importacao.Pratix.h.
constexpr TGravacao kGravacoes[] = {
    &TImportacaoPratix::DoGravaUnidade,
    &TImportacaoPratix::DoGravaCategorias,
    &TImportacaoPratix::DoGravaIngredientes,
    &TImportacaoPratix::DoGravaProdutoTamanho,
    &TImportacaoPratix::DoGravaProdutos,
    &TImportacaoPratix::DoGravaProdutoDisponibilidadeDia,
    &TImportacaoPratix::DoGravaProdutoFichaTecnica,
    &TImportacaoPratix::DoGravaProdutoTickets,
    &TImportacaoPratix::DoGravaOpcionais,
    &TImportacaoPratix::DoGravaOpcionaisCategoria,
    &TImportacaoPratix::DoGravaOpcionalFichaTecnica,
    &TImportacaoPratix::DoGravaEtapas,
    &TImportacaoPratix::DoGravaEtapasOpcoes,
    &TImportacaoPratix::DoGravaEtapasProdutos,
    &TImportacaoPratix::DoGravaPromocoes,
    &TImportacaoPratix::DoGravaPromocoesAgenda,
    &TImportacaoPratix::DoGravaPromocoesProdutos,
    &TImportacaoPratix::DoGravaCupons,
    &TImportacaoPratix::DoGravaCuponsAgenda,
    &TImportacaoPratix::DoGravaFormaPagamento,
    &TImportacaoPratix::DoGravaCondicaoPagamento,
    &TImportacaoPratix::DoGravaUsuarios,
    &TImportacaoPratix::DoGravaMesas,
    &TImportacaoPratix::DoGravaComandasCatracas,
    &TImportacaoPratix::DoGravaJustificativa,
    &TImportacaoPratix::DoGravaObservacoes,
};

void DoExecutar(sqlite3* aBanco, const QByteArray& aSql) {
  char* erro = nullptr;
  if (sqlite3_exec(aBanco, aSql.constData(), nullptr, nullptr, &erro) != SQLITE_OK) {
    const QString texto = QString::fromUtf8(erro ? erro : "?");
    sqlite3_free(erro);
    TFuzz::DoFalhar(QStringLiteral("SQLite: ") + texto);
  }
}

// The store and the importer, made once per process.
class TLojaFuzz {
 public:
  TLojaFuzz() {
    TFuzz::DoIniciarQt();
    const QString banco = TFuzz::Pasta() + QStringLiteral("/loja.db");
    QFile::remove(banco);
    if (sqlite3_open(QFile::encodeName(banco).constData(), &FBanco) != SQLITE_OK)
      TFuzz::DoFalhar(QStringLiteral("não foi possível criar ") + banco);
    QFile schema(QStringLiteral(ZELPO_SOURCE_DIR "/db/schema/sqlite.sql"));
    if (!schema.open(QIODevice::ReadOnly)) TFuzz::DoFalhar(QStringLiteral("sem ") + schema.fileName());
    DoExecutar(FBanco, schema.readAll());
    sqlite3_stmt* consulta = nullptr;
    sqlite3_prepare_v2(FBanco, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'", -1,
                       &consulta, nullptr);
    FLimpar = "BEGIN;";
    while (sqlite3_step(consulta) == SQLITE_ROW)
      FLimpar += "DELETE FROM \"" + QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(consulta, 0))) + "\";";
    FLimpar += "COMMIT;";
    sqlite3_finalize(consulta);

    const QString conexao = Constantes::SECAO_CONEXAO;
    TUtilIni::doGravaInteger(conexao, QStringLiteral("TIPO_BANCO"), tbSQLite);
    TUtilIni::doGravaInteger(conexao, QStringLiteral("TIPO_ENGINE"), teFireDAC);
    TUtilIni::doGravaString(conexao, QStringLiteral("BANCO"), banco);
    TUtilIni::doGravaString(QStringLiteral("ZELPO_ONLINE"), QStringLiteral("HASH"),
                            TUtilCriptografia::doCriptografar(QStringLiteral("HASHFUZZ")));
    FImportador = TImportacaoPratix::New(TFactoryConexao::New(), QStringLiteral("12345678000199"));
  }
  ~TLojaFuzz() {
    FImportador.reset();
    sqlite3_close(FBanco);
  }

  TImportacaoPratix& Importador() { return *FImportador; }
  void DoEsvaziar() { DoExecutar(FBanco, FLimpar); }

 private:
  sqlite3* FBanco = nullptr;
  QByteArray FLimpar;
  std::unique_ptr<TImportacaoPratix> FImportador;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aDados, size_t aTamanho) {
  const TFuzz::TNaPasta naPasta;
  static TLojaFuzz loja;
  if (aTamanho == 0) return 0;
  const TGravacao gravacao = kGravacoes[aDados[0] % std::size(kGravacoes)];
  const QString resposta = QString::fromUtf8(TFuzz::ToBytes(aDados + 1, aTamanho - 1));
  try {
    (loja.Importador().*gravacao)(resposta);
  } catch (const std::exception&) {
    // the register failed: the run logs it and goes on
  }
  loja.DoEsvaziar();
  return 0;
}

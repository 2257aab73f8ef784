// The migration's send (TMigracao) against the simulator on the fixture store: the fixed order whatever
// was ticked, the status lines, a failed register that does not stop the list, an error that does, the
// activity slot, and a cancellation between lots.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>

#include "Atividade.Vaga.h"
#include "Conexao.Tipos.h"
#include "Conta.Configuracao.h"
#include "Exportacao.Ambiente.h"
#include "Migracao.Execucao.h"
#include "Teste.Impressao.h"
#include "Util.Caminhos.h"

namespace {

using enum TEntradaMigracao;

// GoogleTest builds a new fixture for each test, so the store, the simulator's journal and the
// recorded boxes start afresh. Within one test they accumulate over successive runs.
class TMigracaoTeste : public testing::Test {
 protected:
  void SetUp() override { FAmb.DoCarregar(QStringLiteral("catalogo.sql")); }

  // A new TMigracao per call: whatever carries over between two runs lives in FAmb or in the
  // process, not in the migration object.
  TResultadoMigracao Executar(const QSet<TEntradaMigracao>& aMarcados) {
    return TMigracao(FAmb.Conexao(), TContaConfiguracaoIni::New()).DoExecutar(aMarcados);
  }
  // Request paths in the order the simulator logged them, which is how the tests prove the order
  // of sending.
  QStringList Envios() {
    QStringList envios;
    for (const QJsonValue& v : FAmb.Sim().Diario()) envios << v.toObject().value("caminho").toString();
    return envios;
  }
  // Messages of the boxes shown since the start or the last LimparCaixas.
  QStringList Erros() {
    QStringList erros;
    for (const auto& caixa : FAmb.FrontEnd().Caixas()) erros << caixa.Mensagem;
    return erros;
  }

  TAmbienteExportacao FAmb{tbSQLite};
};

TEST_F(TMigracaoTeste, AListaTem23EntradasNaOrdemDoEnvio) {
  const auto& itens = TMigracao::Itens();
  ASSERT_EQ(itens.size(), 23u);
  // Ids run from 1 to 23 in list order: itens[0] is 1, itens[22] is 23. An entry added in the
  // middle needs the later ids renumbered.
  for (size_t i = 0; i < itens.size(); ++i) EXPECT_EQ(static_cast<size_t>(itens[i].Id), i + 1);
  // One entry may cover several registers, with a status line for each.
  EXPECT_EQ(TMigracao::Item(Opcionais).Status,
            (QStringList{"Enviando Opcionais ..", "Enviando Opcionais x Categorias ..",
                         "Enviando Opcionais Ficha Técnica .."}));
  // Pictures share the products' command-line name and box, so asking for "produtos" covers both
  // entries.
  EXPECT_EQ(TMigracao::Item(Imagens).NomeCli, "produtos");
  EXPECT_EQ(TMigracao::Item(Imagens).Caixa, "Produtos");
  EXPECT_EQ(TMigracao::Item(Unidades).Caixa, "Unidades de Medida");
  EXPECT_EQ(TMigracao::Item(Observacoes).NomeCli, "observacoes-do-item");
}

// The ticks arrive in a QSet, which keeps no order, so the sequence can come from the migration's
// own list alone. The shuffled names below make that visible.
TEST_F(TMigracaoTeste, EnviaNaOrdemFixaQualquerQueSejaAMarcacao) {
  const TResultadoMigracao r = Executar({Tickets, Imagens, Produtos, Tamanhos, FichaTecnica, Unidades, Impressoras,
                                         Categorias, Ingredientes, DisponibilidadeDia});
  EXPECT_EQ(r.Fim, TFimMigracao::Concluida);
  EXPECT_FALSE(r.IsErroMostrado()) << Erros().join('\n').toStdString();
  // Ten entries give twelve lines: products add one for their single lot, and the closing line
  // comes last.
  EXPECT_EQ(
      FAmb.FrontEnd().StatusLinhas(),
      (QStringList{"Enviando Impressoras ..", "Enviando Unidades ..", "Enviando Categorias ..",
                   "Enviando Ingredientes ..", "Enviando Tamanhos ..", "Enviando Produtos ..",
                   "Enviando Produtos - Lote 1 de 1 ..", "Enviando Imagens ..", "Enviando Produtos Ficha Técnica ..",
                   "Enviando Disponibilidade por Dia ..", "Enviando Tickets de Impressão ..", "Finalizado !"}));
  EXPECT_EQ(Envios(), (QStringList{"/api/impressoras", "/api/unidades", "/api/categorias", "/api/ingredientes",
                                   "/api/tamanhos", "/api/produtos", "/api/produtos-imagens", "/api/ficha-tecnica",
                                   "/api/disponibilidade-dia", "/api/tickets-impressao"}));
  // One step per request here. Products sit at index 5, after printers, units, categories,
  // ingredients and sizes, and the pictures follow at 6.
  ASSERT_EQ(r.Passos.size(), 10u);
  EXPECT_EQ(r.Passos[5].Entrada, Produtos);
  EXPECT_EQ(r.Passos[5].Resultado.Lidos, 3);
  EXPECT_EQ(r.Passos[5].Resultado.Gravados, 3);
  EXPECT_EQ(r.Passos[6].Status, "Enviando Imagens ..");
}

TEST_F(TMigracaoTeste, PessoasECadastrosAuxiliaresNaOrdemFixa) {
  // Runs on top of catalogo.sql, which SetUp has already loaded.
  FAmb.DoCarregar(QStringLiteral("pessoas.sql"));

  const TResultadoMigracao r =
      Executar({Observacoes, Mesas, Usuarios, Clientes, Justificativas, ComandasCatraca, Fornecedores});

  EXPECT_EQ(r.Fim, TFimMigracao::Concluida);
  EXPECT_FALSE(r.IsErroMostrado()) << Erros().join('\n').toStdString();
  // Customers go in lots as products do, so seven entries give nine lines: one extra for the lot
  // and one for the end.
  EXPECT_EQ(FAmb.FrontEnd().StatusLinhas(),
            (QStringList{"Enviando Clientes ..", "Enviando Clientes - Lote 1 de 1 ..", "Enviando Fornecedores ..",
                         "Enviando Usuários ..", "Enviando Mesas ..", "Enviando Comandas ..",
                         "Enviando Justificativas ..", "Enviando Observações ..", "Finalizado !"}));
  EXPECT_EQ(Envios(), (QStringList{"/api/clientes", "/api/fornecedores", "/api/usuarios", "/api/mesas",
                                   "/api/comandas-catraca", "/api/justificativas", "/api/observacoes"}));
  ASSERT_EQ(r.Passos.size(), 7u);
  EXPECT_EQ(r.Passos[0].Resultado.Lidos, 5);
  EXPECT_EQ(r.Passos[0].Resultado.Gravados, 5);
}

// Six entries expand to thirteen requests: three each for options, steps and promotions, two for
// coupons, and one for each of the two payment entries. Inside a group the main register goes
// before the ones that detail it.
TEST_F(TMigracaoTeste, ConfiguracaoDePedidosEmGruposNaOrdemFixa) {
  FAmb.DoCarregar(QStringLiteral("pedidos.sql"));

  const TResultadoMigracao r =
      Executar({CondicoesPagamento, CuponsDesconto, FormasPagamento, Promocoes, EtapasPedido, Opcionais});

  EXPECT_EQ(r.Fim, TFimMigracao::Concluida);
  EXPECT_FALSE(r.IsErroMostrado()) << Erros().join('\n').toStdString();
  EXPECT_EQ(
      FAmb.FrontEnd().StatusLinhas(),
      (QStringList{"Enviando Opcionais ..", "Enviando Opcionais x Categorias ..", "Enviando Opcionais Ficha Técnica ..",
                   "Enviando Etapas do Pedido ..", "Enviando Etapas Opções ..", "Enviando Etapas Produtos ..",
                   "Enviando Promoções ..", "Enviando Promoções Agenda ..", "Enviando Promoções Produtos ..",
                   "Enviando Cupons de Desconto ..", "Enviando Cupons Agenda ..", "Enviando Formas de Pagamento ..",
                   "Enviando Condições de Pagamento ..", "Finalizado !"}));
  EXPECT_EQ(Envios(), (QStringList{"/api/opcionais", "/api/opcionais-categorias", "/api/opcionais-ficha-tecnica",
                                   "/api/etapas", "/api/etapas-opcao", "/api/etapas-produto", "/api/promocoes",
                                   "/api/promocoes-agenda", "/api/promocoes-produto", "/api/cupons",
                                   "/api/cupons-agenda", "/api/formas-pagamento", "/api/condicoes-pagamento"}));
}

// An empty selection counts as a completed run, not as a refusal: the closing line still appears,
// but nothing is requested.
TEST_F(TMigracaoTeste, NadaMarcadoSoFinaliza) {
  const TResultadoMigracao r = Executar({});
  EXPECT_EQ(r.Fim, TFimMigracao::Concluida);
  EXPECT_EQ(FAmb.FrontEnd().StatusLinhas(), QStringList{"Finalizado !"});
  EXPECT_TRUE(FAmb.Sim().Diario().isEmpty());
}

// Units go before categories, so the categories request proves that the list went on after the
// failure. Fim stays Concluida; a caller learns of the failure from ErrosMostrados or from the
// step's own Erro.
TEST_F(TMigracaoTeste, UmCadastroComErroNaoParaALista) {
  FAmb.DefinirResposta("POST", "/unidades", 500, "fora do ar", "text/plain");
  const TResultadoMigracao r = Executar({Unidades, Categorias});
  EXPECT_EQ(r.Fim, TFimMigracao::Concluida);
  EXPECT_EQ(r.ErrosMostrados, 1);
  EXPECT_EQ(Erros(), QStringList{"[SEND UNIDADES] 500 - fora do ar"});
  EXPECT_EQ(Envios(), (QStringList{"/api/unidades", "/api/categorias"}));
  EXPECT_EQ(FAmb.FrontEnd().StatusLinhas().last(), "Finalizado !");
  EXPECT_EQ(r.Passos[0].Resultado.Erro, "[SEND UNIDADES] 500 - fora do ar");
}

// A file that even its owner cannot delete (the immutable attribute; root ignores permissions), as a file
// held open by another program is on Windows. Given back on destruction.
class TArquivoPreso {
 public:
  TArquivoPreso(const QString& aCaminho, const QByteArray& aConteudo) : FCaminho(aCaminho) {
    QFile arquivo(aCaminho);
    if (arquivo.open(QIODevice::WriteOnly)) arquivo.write(aConteudo);
    arquivo.close();
    // The attribute may be unavailable, so a real attempt to delete confirms it. If chattr fails,
    // the deletion is not tried and the file stays, but IsPreso is false.
    FPreso = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), aCaminho}) == 0 &&
             !QFile(aCaminho).remove();
  }
  // Lifts the attribute without deleting the file, so the next run finds it as an ordinary
  // leftover.
  ~TArquivoPreso() { QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), FCaminho}); }
  bool IsPreso() const { return FPreso; }

 private:
  QString FCaminho;
  bool FPreso = false;
};

// The migration runs inside the test process, so its working files lie beside the test executable,
// where these cases plant obstacles.
QString ToPastaPrograma(const QString& aNome) {
  return TUtilCaminhos::Juntar(TUtilCaminhos::DiretorioExecutavel(), aNome);
}

// A failed picture step is a failed register: its one box is shown by the migration and counted, so
// zelpo-sync migrar exits 1; an old archive that cannot be deleted is never posted in place of the new one,
// and a file left in "upload" is not packed.
TEST_F(TMigracaoTeste, PassoDeImagensQueFalhaEUmCadastroComErro) {
  // Gives each product a picture, so a complete archive has exactly one entry per row of the
  // table.
  FAmb.Executar("UPDATE materiais SET mat_010 = X'FFD8FFD9'");
  const int produtos = FAmb.Valor("SELECT COUNT(*) FROM materiais").toInt();
  ASSERT_GT(produtos, 0);

  {
    SCOPED_TRACE("pasta upload impossível");
    // A plain file takes the name "upload", so the folder cannot be created.
    QFile arquivo(ToPastaPrograma("upload"));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.close();
    const TResultadoMigracao r = Executar({Imagens});
    EXPECT_EQ(r.Fim, TFimMigracao::Concluida);
    EXPECT_EQ(r.ErrosMostrados, 1);
    const QString erro = "[ERRO GERAR IMAGENS] Não foi possível criar a pasta " + ToPastaPrograma("upload");
    EXPECT_EQ(Erros(), QStringList{erro});
    ASSERT_EQ(r.Passos.size(), 1u);
    EXPECT_EQ(r.Passos[0].Resultado.Erro, erro);
    EXPECT_TRUE(FAmb.Sim().Uploads().isEmpty());
    // The later cases need this name free for the real folder.
    ASSERT_TRUE(QFile::remove(ToPastaPrograma("upload")));
  }
  // Erros() is compared as a whole list, so the previous case's box has to go first.
  FAmb.FrontEnd().LimparCaixas();
  {
    SCOPED_TRACE("arquivo antigo que não se apaga");
    TArquivoPreso velho(ToPastaPrograma("imagens.zip"), "PK velho");
    // GTEST_SKIP leaves the whole test, so the case after this block is skipped too.
    if (!velho.IsPreso()) GTEST_SKIP() << "chattr +i indisponível";
    const TResultadoMigracao r = Executar({Imagens});
    EXPECT_EQ(r.ErrosMostrados, 1);
    EXPECT_EQ(Erros(), QStringList{"[ERRO AO COMPACTAR IMAGENS] Não foi possível apagar " +
                                   ToPastaPrograma("imagens.zip")});
    EXPECT_TRUE(FAmb.Sim().Uploads().isEmpty());
    EXPECT_TRUE(FAmb.Sim().Requisicoes("POST", "/api/produtos-imagens").isEmpty());
  }
  FAmb.FrontEnd().LimparCaixas();
  {
    SCOPED_TRACE("arquivo preso em upload");
    // This case does not create "upload" itself: opening the file depends on the folder left by
    // the run above.
    TArquivoPreso preso(ToPastaPrograma("upload/antigo.jpg"), "de outro envio");
    ASSERT_TRUE(preso.IsPreso());
    const TResultadoMigracao r = Executar({Imagens});
    EXPECT_FALSE(r.IsErroMostrado()) << Erros().join('\n').toStdString();
    const QJsonArray uploads = FAmb.Sim().Uploads();
    ASSERT_EQ(uploads.size(), 1);
    const QJsonArray entradas = uploads.at(0).toObject().value("entradas").toArray();
    // Packing the leftover would make this one more than the number of products.
    EXPECT_EQ(entradas.size(), produtos);
    EXPECT_FALSE(entradas.contains(QJsonValue("antigo.jpg")));
  }
}

// An error raised before the first entry ends the run as Interrompida, unlike a register's error,
// which is noted in its step. No status line appears, not even the closing one.
TEST_F(TMigracaoTeste, ErroQueEscapaEncerraALista) {
  // The stored hash cannot be decrypted without a valid key: the exporter is never created.
  const QByteArray chave = qgetenv("MONITORZELPO_CHAVE");
  qputenv("MONITORZELPO_CHAVE", "CURTA");
  const TResultadoMigracao r = Executar({Unidades});
  // The environment belongs to the whole process, so the key is put back before the checks and
  // later tests find it again.
  qputenv("MONITORZELPO_CHAVE", chave);
  EXPECT_EQ(r.Fim, TFimMigracao::Interrompida);
  ASSERT_EQ(Erros().size(), 1);
  EXPECT_TRUE(Erros().at(0).startsWith("ERRO: Chave de criptografia inválida")) << Erros().at(0).toStdString();
  EXPECT_EQ(r.ErrosMostrados, 1);
  EXPECT_TRUE(FAmb.FrontEnd().StatusLinhas().isEmpty());
  EXPECT_TRUE(FAmb.Sim().Diario().isEmpty());
}

// The window's send button works without a database too (an engine it cannot open, a password that does
// not decrypt): the send refuses with its box instead of reading through a null connection.
TEST_F(TMigracaoTeste, SemConexaoRecusaComACaixa) {
  // The empty selection is refused as well, which shows that the connection is checked before the
  // list is looked at.
  for (const QSet<TEntradaMigracao>& marcados : {QSet<TEntradaMigracao>{Unidades, Produtos, Imagens},
                                                 QSet<TEntradaMigracao>{}}) {
    FAmb.FrontEnd().LimparCaixas();
    const TResultadoMigracao r = TMigracao(nullptr, TContaConfiguracaoIni::New()).DoExecutar(marcados);
    EXPECT_EQ(r.Fim, TFimMigracao::Interrompida);
    EXPECT_EQ(Erros(), QStringList{"ERRO: Nenhuma conexão com o banco de dados configurada"});
    EXPECT_TRUE(r.Passos.empty());
  }
  EXPECT_TRUE(FAmb.Sim().Diario().isEmpty());
  // A refusal must leave the activity slot free, or the next send would end as EmAndamento.
  EXPECT_FALSE(TVagaAtividade::IsEmAndamento());
}

TEST_F(TMigracaoTeste, NaoComecaDuranteOutraAtividade) {
  // Holds the slot until the test ends. The refused run shows neither box nor status line, so Fim
  // is the caller's one sign of it.
  TVagaAtividade outra;
  ASSERT_TRUE(outra.IsObtida());
  const TResultadoMigracao r = Executar({Unidades});
  EXPECT_EQ(r.Fim, TFimMigracao::EmAndamento);
  EXPECT_TRUE(FAmb.Sim().Diario().isEmpty());
  EXPECT_TRUE(FAmb.FrontEnd().StatusLinhas().isEmpty());
  EXPECT_TRUE(Erros().isEmpty());
}

// Cancels the activity when a given status line is shown, as the window's stop does from its thread.
class TFrontEndCancelador : public TFrontEndGravador {
 public:
  explicit TFrontEndCancelador(QString aGatilho) : FGatilho(std::move(aGatilho)) {}
  void Status(const QString& aTexto) override {
    // Records before cancelling, so the trigger line itself is in StatusLinhas. Cancelling from
    // inside the call fixes the moment, with no timing between threads involved.
    TFrontEndGravador::Status(aTexto);
    if (aTexto == FGatilho) TVagaAtividade::DoCancelarEmAndamento();
  }

 private:
  QString FGatilho;
};

TEST_F(TMigracaoTeste, CanceladaEntreLotesGuardaOsIdentificadoresDosLotesAnteriores) {
  // 250 products in lots of 100 make three lots: 100, 100 and 50. The cancellation comes as lot 2
  // is announced, so lot 1 has been posted and its 100 identifiers written, while lot 2 is never
  // posted.
  FAmb.DoCriarProdutos(250);
  FAmb.DoGravarConfig("QTDE_LOTE", "100");
  auto frontEnd = std::make_shared<TFrontEndCancelador>("Enviando Produtos - Lote 2 de 3 ..");
  // Takes the place of the fixture's recorder, so the checks below read frontEnd and not
  // FAmb.FrontEnd().
  TFrontEnd::Definir(frontEnd);

  const TResultadoMigracao r = Executar({Produtos, Categorias});

  EXPECT_EQ(r.Fim, TFimMigracao::Cancelada);
  EXPECT_TRUE(frontEnd->Caixas().empty());
  // Categories still go first although ticked second, and a cancelled run shows no closing line.
  EXPECT_EQ(frontEnd->StatusLinhas(),
            (QStringList{"Enviando Categorias ..", "Enviando Produtos ..", "Enviando Produtos - Lote 1 de 3 ..",
                         "Enviando Produtos - Lote 2 de 3 .."}));
  EXPECT_EQ(FAmb.Corpos("/produtos").size(), 1);
  EXPECT_EQ(FAmb.Valor("SELECT COUNT(*) FROM materiais WHERE uuid IS NOT NULL").toInt(), 100);
  // The interrupted products step is kept as the last one, marked as cancelled.
  EXPECT_TRUE(r.Passos.back().Resultado.Cancelado);
  EXPECT_FALSE(TVagaAtividade::IsEmAndamento());
}

}  // namespace

// A whole receive run: the demo store (db/schema + db/demo) on each database kind of the test servers, the
// demo platform catalogue in the simulator, and the 27 registers received in the order of a synchronization
// run. Nothing may fail, every register is confirmed (nothing stays pending on the platform), and a few rows
// that the catalogue's rules shape are read back.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <functional>

#include "Conexao.Factory.h"
#include "Conexao.Interfaces.h"
#include "Conexao.Tipos.h"
#include "Dataset.Factory.h"
#include "Importacao.Pratix.h"
#include "Importacao.Valores.h"
#include "Teste.Ambiente.h"
#include "Teste.Bancos.h"
#include "Teste.CriarBanco.h"
#include "Teste.Impressao.h"
#include "Teste.Simulador.h"
#include "Util.Criptografia.h"
#include "Util.Excecao.h"
#include "Util.Ini.h"
#include "Util.System.h"

namespace {

// The same CNPJ goes to the simulator in SetUp and to the importer in the test, so one constant
// keeps the two sides in step.
const QString kCnpj = QStringLiteral("12345678000199");
// The simulator gets this hash as it stands, while SetUp writes its encrypted form to the ini;
// both must come from this constant or the two ends would hold different device hashes.
const QString kHash = QStringLiteral("HASHDEMO123");

// The receive order of a synchronization run: log tag, register path on the platform (empty for the
// pictures), receive operation.
struct TEtapaCarga {
  const char* Tag;
  // An empty path, never null, marks a step without a plain register: the pending check reads its
  // first character to skip it, and the pictures are checked through Imagens() instead.
  const char* Registro;
  // Holds a pointer to a member function, so it is called with the importer as its argument:
  // Receber(*importador).
  std::function<void(TImportacaoPratix&)> Receber;
};

// Built once, on the first call, and returned by reference, so both loops of the test walk the
// same list. The test expects 27 confirmations, one for each entry; adding or removing a step
// means changing that number too.
const std::vector<TEtapaCarga>& OrdemDeRecebimento() {
  using I = TImportacaoPratix;
  static const std::vector<TEtapaCarga> ordem = {
      {"UNIDADES", "unidades", &I::DoReceiveUnidade},
      {"USUÁRIOS", "usuarios", &I::DoReceiveUsuarios},
      {"CATEGORIAS", "categorias", &I::DoReceiveCategorias},
      {"INGREDIENTES", "ingredientes", &I::DoReceiveIngredientes},
      {"TAMANHOS", "tamanhos", &I::DoReceiveProdutoTamanho},
      {"PRODUTOS", "produtos", &I::DoReceiveProdutos},
      {"IMAGENS", "", &I::DoReceiveProdutoImagens},
      {"DISPONIBILIADE", "disponibilidade-dia", &I::DoReceiveProdutoDisponibilidadeDia},
      {"FICHA TÉCNICA", "ficha-tecnica", &I::DoReceiveProdutoFichaTecnica},
      {"TICKETS", "tickets-impressao", &I::DoReceiveProdutoTickets},
      {"OPCIONAIS", "opcionais", &I::DoReceiveOpcionais},
      {"OPCIONAIS CATEGORIAS", "opcionais-categorias", &I::DoReceiveOpcionaisCategoria},
      {"OPCIONAIS FICHA TÉCNICA", "opcionais-ficha-tecnica", &I::DoReceiveOpcionalFichaTecnica},
      {"ETAPAS", "etapas", &I::DoReceiveEtapas},
      {"ETAPAS OPÇÕES", "etapas-opcao", &I::DoReceiveEtapasOpcoes},
      {"ETAPAS PRODUTOS", "etapas-produto", &I::DoReceiveEtapasProdutos},
      {"PROMOÇÕES", "promocoes", &I::DoReceivePromocoes},
      {"PROMOÇÕES DIA", "promocoes-agenda", &I::DoReceivePromocoesAgenda},
      {"PROMOÇÕES PRODUTO", "promocoes-produto", &I::DoReceivePromocoesProdutos},
      {"CUPONS", "cupons", &I::DoReceiveCupons},
      {"CUPONS DIA", "cupons-agenda", &I::DoReceiveCuponsAgenda},
      {"FORMAS DE PAGAMENTO", "formas-pagamento", &I::DoReceiveFormaPagamento},
      {"CONDIÇÕES DE PAGAMENTO", "condicoes-pagamento", &I::DoReceiveCondicaoPagamento},
      {"MESAS", "mesas", &I::DoReceiveMesas},
      {"COMANDAS CATRACA", "comandas-catraca", &I::DoReceiveComandasCatracas},
      {"JUSTIFICATIVAS", "justificativas", &I::DoReceiveJustificativa},
      {"OBSERVAÇÕES", "observacoes", &I::DoReceiveObservacoes},
  };
  return ordem;
}

class TCargaCompletaTeste : public testing::TestWithParam<int> {
 protected:
  // Members are built in this order and destroyed in reverse, so the test environment exists
  // before the simulator starts and outlives both it and the connection.
  TAmbienteTeste FPasta;
  TSimuladorPlataforma FSim{TSimuladorPlataforma::FixtureDemo()};
  std::shared_ptr<iConexao> FConexao;

  // The order matters: the connection settings are written and the store is created first, the ini
  // entries follow, and the connection comes last because New() takes no arguments and must find
  // its settings already in place.
  void SetUp() override {
    FSim.DefinirDispositivo(kCnpj, TUtilSystem::ToNomeComputador(), kHash, true);
    TCriarBancoTeste::DoCriarLoja(GetParam(), TBancosTeste::DoGravarConexao(GetParam()), true);
    const QString secao = QStringLiteral("ZELPO_ONLINE");
    TUtilIni::doGravaString(secao, QStringLiteral("AMBIENTE"), QStringLiteral("L"));
    TUtilIni::doGravaString(secao, QStringLiteral("URL_LOCAL"), FSim.UrlApi());
    TUtilIni::doGravaString(secao, QStringLiteral("TEMPO_LIMITE"), QStringLiteral("60"));
    TUtilIni::doGravaString(secao, QStringLiteral("HASH"), TUtilCriptografia::doCriptografar(kHash));
    FConexao = TFactoryConexao::New();
  }
  void TearDown() override { FConexao.reset(); }

  // Returns the first row as a map from column name to value, or an empty map when the query finds
  // nothing. Names are lowered, so a lookup such as "usu_004" works however the database spells
  // the column; keys passed to value() must be lower case.
  QVariantMap Linha(const QString& aSql) {
    std::unique_ptr<TRecordSet> dados = TFactoryDataset::New(FConexao)->OpenSQLToCDS(aSql);
    QVariantMap linha;
    dados->First();
    if (dados->Eof()) return linha;
    for (int i = 0; i < dados->FieldCount(); ++i) linha.insert(dados->Definicao(i).Nome.toLower(), dados->ToValor(i));
    return linha;
  }
};

TEST_P(TCargaCompletaTeste, RecebeOCatalogoDemoInteiro) {
  // Declared outside the inner block because the log callback captures it by reference: the list
  // must outlive the importer, which is released at the end of that block, before the checks
  // start.
  QStringList linhas;
  {
    auto importador = TImportacaoPratix::New(FConexao, kCnpj);
    importador->DoSetEventoLog([&](const QString& aLinha) { linhas << aLinha; });
    for (const TEtapaCarga& etapa : OrdemDeRecebimento()) {
      linhas << "[" + QString::fromUtf8(etapa.Tag) + "] Iniciando ...";
      etapa.Receber(*importador);
      linhas << QString();
    }
  }

  const QString memo = linhas.join('\n');
  // The steps run one after another without a check between them, so an error in any of them is
  // looked for in the joined log, which is also printed when a check fails.
  EXPECT_FALSE(memo.contains("*** ERRO")) << memo.toStdString();
  // Every register had rows and confirmed them: one confirmation line per kind.
  EXPECT_EQ(linhas.count(QString::fromUtf8("Sincronização confirmada ...")), 27) << memo.toStdString();
  // A second look from the platform's side: the log says a confirmation was sent, and this shows
  // that no element of a register is still marked as pending.
  for (const TEtapaCarga& etapa : OrdemDeRecebimento()) {
    if (!*etapa.Registro) continue;
    for (const QJsonValue& linha : FSim.Registros(QString::fromLatin1(etapa.Registro)))
      EXPECT_FALSE(linha.toObject().value("pendente").toBool())
          << etapa.Registro << " " << linha.toObject().value("uuid").toString().toStdString();
  }
  for (const QJsonValue& imagem : FSim.Imagens())
    EXPECT_FALSE(imagem.toObject().value("pendente").toBool())
        << imagem.toObject().value("nome").toString().toStdString();

  // Rows shaped by the rules of the ordering setup and the auxiliary registers.
  const QVariantMap rafael = Linha(
      "SELECT usu_003, usu_004, b_acesso_estoque, diaria_sabado FROM usuarios "
      "WHERE usu_003 = 'rafael.pizza'");
  EXPECT_VALOR(rafael.value("usu_004"), T("forno#450"));
  EXPECT_VALOR(rafael.value("b_acesso_estoque"), B(true));
  EXPECT_VALOR(rafael.value("diaria_sabado"), D(180));
  // Accented letters must come back unchanged from each database kind, which covers the text
  // encoding on the way from JSON to the column.
  EXPECT_VALOR(Linha("SELECT usu_004 FROM usuarios WHERE usu_003 = 'joana'").value("usu_004"), T("çãé-ÜTF8"));
  EXPECT_VALOR(Linha("SELECT tipo FROM etapa WHERE titulo = 'Escolha a massa'").value("tipo"), T("P"));        // "PS"
  EXPECT_VALOR(Linha("SELECT tipo FROM etapa WHERE titulo = 'Adicionais do calzone'").value("tipo"), T("P"));  // "PQ"
  const QVariantMap pix = Linha("SELECT sfi_codigo, indice_tef, id_conta FROM formapgto WHERE for_002 = 'Pix Online'");
  // This check and the next also show that the row exists, which the null expected for id_conta
  // could not show alone, since a missing row gives an empty map.
  EXPECT_VALOR(pix.value("sfi_codigo"), I(13));
  EXPECT_VALOR(pix.value("indice_tef"), I(-1));
  EXPECT_VALOR(pix.value("id_conta"), N());
  EXPECT_VALOR(Linha("SELECT id_conta FROM formapgto WHERE for_002 = 'Crediário Online'").value("id_conta"), I(12));
  EXPECT_VALOR(Linha("SELECT sit_001 FROM mesa WHERE mes_003 = 16").value("sit_001"), I(3));
  EXPECT_VALOR(Linha("SELECT qtde_geral FROM cupom WHERE nome = 'QUARTA10'").value("qtde_geral"), I(0));
  // The column holds only a time, so the expected value carries the base date 1899-12-30 in front
  // of 23:59.
  EXPECT_VALOR(Linha("SELECT hora_fim FROM cupom_agenda WHERE dia_semana = 4").value("hora_fim"),
               H("1899-12-30T23:59:00"));
}

// Runs the test once per database kind; the kind's name becomes part of the test name, so it must
// be unique and made of letters, digits or underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(Bancos, TCargaCompletaTeste, testing::ValuesIn(TBancosTeste::Tipos()),
                         [](const testing::TestParamInfo<int>& aInfo) {
                           return TBancosTeste::NomeTipo(aInfo.param).toStdString();
                         });

}  // namespace

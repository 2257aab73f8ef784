// The ordering setup sent from a small fixture store (fixtures/pedidos.sql) through the simulator, on every
// database kind of the tests (real timestamp columns on the servers, texts on SQLite): each body byte for
// byte against the file written by hand under fixtures/esperado, and the identifiers the platform returned
// written into the rows whose keys it confirmed. Also: the fiscal payment codes, the forms SQLite keeps
// its dates in, and the log line of a payment index the store should not hold.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "Conexao.Tipos.h"
#include "Exportacao.Ambiente.h"
#include "Teste.Bancos.h"
#include "Teste.Impressao.h"

namespace {

struct TCasoPedidos {
  const char* Nome;
  TResultadoRegistro (TMigracaoPratix::*Enviar)();
  QString (TMigracaoPratix::*Exportar)();
  const char* Registro;  // the platform path without the slash; the expected file is <Registro>.json
  const char* Tabela;
  const char* Chave;
  int Linhas;   // rows read (and sent)
  int SemUuid;  // rows of the table left without an identifier
  // The load, export, send and write-back tags, as the box shows them.
  const char* Tags[4];
};

const TCasoPedidos kCasos[] = {
    {"Opcionais",
     &TMigracaoPratix::DoSendOpcionais,
     &TMigracaoPratix::ToExportJsonOpcionais,
     "opcionais",
     "opcional",
     "id_opcional",
     2,
     0,
     {"[LOAD OPCIONAIS] ", "[EXPORT JSON OPCIONAIS] ", "[SEND OPCIONAIS] ", "[SAVE UUID OPCIONAIS] "}},
    {"OpcionaisCategoria",
     &TMigracaoPratix::DoSendOpcionaisCategoria,
     &TMigracaoPratix::ToExportJsonOpcionaisCategoria,
     "opcionais-categorias",
     "opcional_categoria",
     "id",
     2,
     0,
     {"[LOAD OPCIONAIS CATEGORIA] ", "[EXPORT JSON OPCIONAIS CATEGORIAS] ", "[SEND OPCIONAIS CATEGORIAS] ",
      "[SAVE UUID OPCIONAIS CATEGORIAS] "}},
    {"OpcionaisFichaTecnica",
     &TMigracaoPratix::DoSendOpcionaisFichaTecnica,
     &TMigracaoPratix::ToExportJsonOpcionaisFichaTecnica,
     "opcionais-ficha-tecnica",
     "opcionais_composicao",
     "id",
     2,
     0,
     {"[LOAD OPCIONAIS FICHA TECNICA] ", "[EXPORT JSON OPCIONAIS FICHA TÉCNICA] ", "[SEND OPCIONAIS FICHA TÉCNICA] ",
      "[SAVE UUID OPCIONAIS FICHA TÉCNICA] "}},
    {"Etapas",
     &TMigracaoPratix::DoSendEtapas,
     &TMigracaoPratix::ToExportJsonEtapas,
     "etapas",
     "etapa",
     "id",
     4,
     0,
     {"[LOAD ETAPAS] ", "[EXPORT JSON ETAPAS] ", "[SEND ETAPAS] ", "[SAVE UUID ETAPAS] "}},
    {"EtapasOpcoes",
     &TMigracaoPratix::DoSendEtapasOpcoes,
     &TMigracaoPratix::ToExportJsonEtapasOpcoes,
     "etapas-opcao",
     "etapa_opcoes",
     "id",
     2,
     0,
     {"[LOAD ETAPAS OPCÕES] ", "[EXPORT JSON ETAPAS OPÇÕES] ", "[SEND ETAPAS OPÇÕES] ", "[SAVE UUID ETAPAS OPÇÃO] "}},
    // The step product whose code matches no product is neither read nor sent, and keeps no identifier.
    {"EtapasProdutos",
     &TMigracaoPratix::DoSendEtapasProdutos,
     &TMigracaoPratix::ToExportJsonEtapasProdutos,
     "etapas-produto",
     "etapa_produtos",
     "id",
     2,
     1,
     {"[LOAD ETAPAS PRODUTOS] ", "[EXPORT JSON ETAPAS PRODUTOS] ", "[SEND ETAPAS PRODUTOS] ",
      "[SAVE UUID ETAPAS PRODUTOS] "}},
    {"Promocoes",
     &TMigracaoPratix::DoSendPromocoes,
     &TMigracaoPratix::ToExportJsonPromocoes,
     "promocoes",
     "promocao",
     "id",
     2,
     0,
     {"[LOAD PROMOÇÕES] ", "[EXPORT JSON PROMOÇÕES] ", "[SEND PROMOÇÕES] ", "[SAVE UUID PROMOÇÕES] "}},
    {"PromocoesAgenda",
     &TMigracaoPratix::DoSendPromocoesAgenda,
     &TMigracaoPratix::ToExportJsonPromocoesAgenda,
     "promocoes-agenda",
     "promocao_agenda",
     "id",
     2,
     0,
     {"[LOAD PROMOÇÕES AGENDA] ", "[EXPORT JSON PROMOÇÕES AGENDA] ", "[SEND PROMOÇÕES AGENDA] ",
      "[SAVE UUID PROMOÇÕES AGENDA] "}},
    {"PromocoesProdutos",
     &TMigracaoPratix::DoSendPromocoesProdutos,
     &TMigracaoPratix::ToExportJsonPromocoesProdutos,
     "promocoes-produto",
     "promocao_produto",
     "id",
     2,
     0,
     {"[LOAD PROMOÇÕES PRODUTO] ", "[EXPORT JSON PROMOÇÕES PRODUTOS] ", "[SEND PROMOÇÕES PRODUTOS] ",
      "[SAVE UUID PROMOÇÕES PRODUTO] "}},
    {"Cupom",
     &TMigracaoPratix::DoSendCupom,
     &TMigracaoPratix::ToExportJsonCupom,
     "cupons",
     "cupom",
     "id",
     2,
     0,
     {"[LOAD CUPONS] ", "[EXPORT JSON CUPONS] ", "[SEND CUPONS] ", "[SAVE UUID CUPONS] "}},
    {"CupomAgenda",
     &TMigracaoPratix::DoSendCupomAgenda,
     &TMigracaoPratix::ToExportJsonCupomAgenda,
     "cupons-agenda",
     "cupom_agenda",
     "id",
     2,
     0,
     {"[LOAD CUPONS AGENDA] ", "[EXPORT JSON CUPONS AGENDA] ", "[SEND CUPONS AGENDA] ", "[SAVE UUID CUPONS AGENDA] "}},
    {"FormaPagamento",
     &TMigracaoPratix::DoSendFormaPagamento,
     &TMigracaoPratix::ToExportJsonFormaPagamento,
     "formas-pagamento",
     "formapgto",
     "for_001",
     4,
     0,
     {"[LOAD FORMA PAGAMENTO] ", "[EXPORT JSON FORMA PAGAMENTO] ", "[SEND FORMA PAGAMENTO] ",
      "[SAVE UUID FORMA PAGAMENTO] "}},
    {"CondicoesPagamento",
     &TMigracaoPratix::DoSendCondicoesPagamento,
     &TMigracaoPratix::ToExportJsonCondicoesPagamento,
     "condicoes-pagamento",
     "condicaopagamento",
     "id_condicaopagamento",
     2,
     0,
     {"[LOAD CONDIÇÕES DE PAGAMENTO] ", "[EXPORT JSON CONDIÇÃO DE PAGAMENTO] ", "[SEND CONDIÇÕES DE PAGAMENTO] ",
      "[SAVE UUID CONDIÇÕES DE PAGAMENTO] "}},
};

class TPedidosExportacaoTeste : public testing::TestWithParam<int> {
 protected:
  void SetUp() override { FAmb.DoCarregar(QStringLiteral("pedidos.sql")); }

  TAmbienteExportacao FAmb{GetParam()};
};

TEST_P(TPedidosExportacaoTeste, CorposExatosEIdentificadoresGravados) {
  for (const TCasoPedidos& caso : kCasos) {
    SCOPED_TRACE(caso.Nome);
    const QString registro = QString::fromUtf8(caso.Registro);
    const QByteArray esperado = TAmbienteExportacao::Esperado(registro + QStringLiteral(".json"));
    auto exportador = FAmb.NovoExportador();

    // The body builder alone, without a request.
    EXPECT_EQ(((*exportador).*caso.Exportar)().toUtf8(), esperado);
    EXPECT_TRUE(FAmb.Corpos(QLatin1Char('/') + registro).isEmpty());

    // The send posts exactly that body and writes each confirmed identifier into its row.
    const TResultadoRegistro resultado = ((*exportador).*caso.Enviar)();
    FAmb.DoConferirEnvio(registro, resultado, caso.Tabela, caso.Chave, caso.Linhas, caso.SemUuid);
  }
  // The step product left out is the one whose code matches no product.
  EXPECT_TRUE(FAmb.Valor("SELECT uuid FROM etapa_produtos WHERE id = 2").isNull());
}

INSTANTIATE_TEST_SUITE_P(Bancos, TPedidosExportacaoTeste, testing::ValuesIn(TBancosTeste::Tipos()),
                         [](const testing::TestParamInfo<int>& aInfo) {
                           return TBancosTeste::NomeTipo(aInfo.param).toStdString();
                         });

// Each register's four tags as its failures show them: an answer that is not JSON (send, write-back) and a
// table that cannot be read (send, export, load).
TEST(PedidosExportacao, TagsDasFalhas) {
  TAmbienteExportacao amb(tbSQLite);
  amb.DoCarregar(QStringLiteral("pedidos.sql"));
  amb.DoConferirTags(kCasos);
}

// ---- Fiscal payment codes ---------------------------------------------------------------------------------

TEST(CodigoFiscal, IndiceDaLojaParaOCodigoDoDocumentoFiscal) {
  const char* const codigos[] = {"99", "01", "02", "03", "04", "05", "10", "11",
                                 "12", "13", "99", "15", "16", "17", "18", "19"};
  for (int indice = 0; indice < 16; ++indice) {
    SCOPED_TRACE(indice);
    EXPECT_EQ(TMigracaoPratix::ToCodigoFiscal(TMigracaoPratix::ToEnumFormaPagamento(indice)), codigos[indice]);
  }
  for (int indice : {-1, 16, 90, 99}) EXPECT_EQ(TMigracaoPratix::ToEnumFormaPagamento(indice), TpcnCodigoMP::mpOutros);
  // Part of the enumeration, never given by a local index.
  EXPECT_EQ(TMigracaoPratix::ToCodigoFiscal(TpcnCodigoMP::mpSemPagamento), "90");
}

TEST(CodigoFiscal, IndiceForaDaFaixaVai99ENomeiaAFormaNoLog) {
  TAmbienteExportacao amb(tbSQLite);
  amb.DoCarregar(QStringLiteral("pedidos.sql"));
  const QJsonArray formas = QJsonDocument::fromJson(amb.NovoExportador()->ToExportJsonFormaPagamento().toUtf8())
                                .object()
                                .value("registros")
                                .toArray();
  ASSERT_EQ(formas.size(), 4);
  EXPECT_EQ(formas.at(2).toObject().value("codigo_sat").toString(), "99");
  EXPECT_EQ(formas.at(2).toObject().value("codigo_nfce").toString(), "99");

  const QString log = TAmbienteExportacao::LogExportacao();
  EXPECT_EQ(log.count("Forma de pagamento 3: índice fiscal 16 fora de 0 a 15 em \"codigo_sat\"; enviado \"99\"."), 1)
      << log.toStdString();
  EXPECT_EQ(log.count("Forma de pagamento 3: índice fiscal -1 fora de 0 a 15 em \"codigo_nfce\"; enviado \"99\"."), 1)
      << log.toStdString();
  EXPECT_EQ(log.count("Forma de pagamento "), 2) << log.toStdString();
}

// ---- Dates and times as SQLite keeps them ----------------------------------------------------------------

struct TCasoDataTexto {
  const char* Nome;
  const char* Valor;  // SQL literal stored in promocao.data_hora and promocao_agenda.hora_inicio
  const char* DataHora;
  const char* Hora;
};

const TCasoDataTexto kDatasTexto[] = {
    {"Espaco", "'2024-03-05 18:30:00'", "2024-03-05 18:30:00", "18:30:00"},
    {"PadraoDaTabela", "'2024-03-05T18:30:00'", "2024-03-05 18:30:00", "18:30:00"},
    {"GravadoPeloPrograma", "'2024-03-05T18:30:00.000'", "2024-03-05 18:30:00", "18:30:00"},
    {"SoData", "'2024-03-05'", "2024-03-05 00:00:00", "00:00:00"},
    {"SoHora", "'18:30:00'", "1899-12-30 18:30:00", "18:30:00"},
    {"Nulo", "NULL", "1899-12-30 00:00:00", "00:00:00"},
    {"Vazio", "''", "1899-12-30 00:00:00", "00:00:00"},
};

TEST(DataHoraSqlite, FormasGuardadasComoTexto) {
  TAmbienteExportacao amb(tbSQLite);
  amb.DoCarregar(QStringLiteral("pedidos.sql"));
  const auto primeiro = [](const QString& aCorpo, const char* aChave) {
    return QJsonDocument::fromJson(aCorpo.toUtf8())
        .object()
        .value("registros")
        .toArray()
        .at(0)
        .toObject()
        .value(aChave)
        .toString();
  };
  for (const TCasoDataTexto& caso : kDatasTexto) {
    SCOPED_TRACE(caso.Nome);
    amb.Executar(QStringLiteral("UPDATE promocao SET data_hora = %1 WHERE id = 1").arg(caso.Valor));
    amb.Executar(QStringLiteral("UPDATE promocao_agenda SET hora_inicio = %1 WHERE id = 1").arg(caso.Valor));
    auto exportador = amb.NovoExportador();
    EXPECT_EQ(primeiro(exportador->ToExportJsonPromocoes(), "cadastro"), caso.DataHora);
    EXPECT_EQ(primeiro(exportador->ToExportJsonPromocoesAgenda(), "hora_inicio"), caso.Hora);
  }
}

TEST(DataHoraSqlite, TextoQueNaoEDataEncerraOCadastro) {
  TAmbienteExportacao amb(tbSQLite);
  amb.DoCarregar(QStringLiteral("pedidos.sql"));
  amb.Executar("UPDATE cupom SET validade_fim = 'amanhã' WHERE id = 1");
  const TResultadoRegistro resultado = amb.NovoExportador()->DoSendCupom();
  EXPECT_EQ(resultado.Erro, "[SEND CUPONS] [EXPORT JSON CUPONS] 'amanhã' is not a valid date and time value");
  EXPECT_TRUE(amb.Corpos("/cupons").isEmpty());
  EXPECT_EQ(amb.Valor("SELECT COUNT(*) FROM cupom WHERE uuid IS NULL").toInt(), 2);
}

}  // namespace

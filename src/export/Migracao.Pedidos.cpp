// The ordering setup as sent to the platform: options with their categories and recipes, order steps with
// their choices and products, promotions with their schedule and products, coupons with their schedule,
// payment methods and payment terms. Each register is one description; the step's "tipo" and the payment
// methods' fiscal codes are the small rules next to them.
//
// "status" has four sources here: sit_001 = 4 (payment methods), id_situacao = 4 (options, payment
// terms), status = 4 (coupons) and status = 1 (steps, step choices, step products, promotions); the
// schedules and the promotion products are always "ATIVO".
#include <array>

#include "Migracao.Corpo.h"
#include "Migracao.Pratix.h"
#include "Migracao.Registro.h"
#include "Util.Constantes.h"

namespace {

using enum TValorExportacao;

// ---- Rules ----------------------------------------------------------------------------------------------

// A product step ("P") is a single choice ("PS") or a choice of quantities ("PQ") after its answer type;
// a product step with any other answer type has no "tipo" at all. Other steps send their own type.
std::optional<TJsonValor> RegraTipoEtapa(const TLinhaExportacao& aLinha) {
  // Campo is the entry's own column ("tipo") and Campo2 the second column the entry names
  // ("tipo_resposta"). Both are compared exactly, so a "p" in lower case is not a product step and
  // goes out as it stands.
  const QString tipo = aLinha.Campo().AsString();
  if (tipo != QLatin1String("P")) return TJsonValor(tipo);
  const QString resposta = aLinha.Campo2().AsString();
  if (resposta == QLatin1String("CHECK")) return TJsonValor(QStringLiteral("PS"));
  if (resposta == QLatin1String("QTDE")) return TJsonValor(QStringLiteral("PQ"));
  // No value, rather than an empty text, is what keeps the member out of the object. The raw
  // answer type still reaches the platform in "tipo_resposta", which has its own entry.
  return std::nullopt;
}

// Both the range check in the rules and the length of the table in ToEnumFormaPagamento. Raise it
// only together with new table entries: a std::array with too few initializers still compiles, and
// the places left over hold the enum's zero value instead of a chosen payment form.
constexpr int kIndicesFormaPagamento = 16;

// The fiscal code of the payment method's index in the rule's column. An index the store should not hold
// has no fiscal meaning: it goes as "other" ("99"), and the exporter's log names the payment method so
// that the store can correct it.
TJsonValor ToCodigoFiscalColuna(const TLinhaExportacao& aLinha, const char* aChave) {
  // The column depends on the entry that runs the rule: sfi_codigo for "codigo_sat", nfi_codigo
  // for "codigo_nfce". Campo2 is for_001 in both, and serves only to name the payment method in
  // the log.
  const int indice = aLinha.Campo().AsInteger();
  // The note does not stop the row: it is still written, with "99". Each column is checked on its
  // own, so a method with index 16 in both gives two notes, told apart by the member name in
  // aChave.
  if (indice < 0 || indice >= kIndicesFormaPagamento)
    TMigracaoPratix::DoRegistrarLog(
        QStringLiteral("Forma de pagamento %1: índice fiscal %2 fora de 0 a 15 em \"%3\"; enviado \"99\".")
            .arg(aLinha.Campo2().AsString())
            .arg(indice)
            .arg(QLatin1String(aChave)));
  // The index is not the code, so it goes through the enum: 3 becomes mpCartaoCredito and then
  // "03", but 6 becomes mpValeAlimentacao and then "10". An index outside the range becomes
  // mpOutros there, which gives the "99" the note announces.
  return TJsonValor(TMigracaoPratix::ToCodigoFiscal(TMigracaoPratix::ToEnumFormaPagamento(indice)));
}

// A rule receives nothing but the row, so each member needs its own small function to say which
// name the log should show. Both return a value for any index, so unlike "tipo" these members are
// not left out.
std::optional<TJsonValor> RegraCodigoSat(const TLinhaExportacao& aLinha) {
  return ToCodigoFiscalColuna(aLinha, "codigo_sat");
}

std::optional<TJsonValor> RegraCodigoNfce(const TLinhaExportacao& aLinha) {
  return ToCodigoFiscalColuna(aLinha, "codigo_nfce");
}

// ---- Registers ------------------------------------------------------------------------------------------

const TRegistroExportacao& Opcionais() {
  // Built on the first call and shared from then on, so the returned reference stays valid while
  // the engine borrows it. The column sent as "sistema_codigo" is also ChavePrimaria, and the
  // answer's "id_local" is matched against that one: an "id_local" of 12 ends in an UPDATE of
  // opcional where id_opcional = 12. Keep both on the same column in every register here.
  static const TRegistroExportacao r{
      .Sufixo = "Opcionais",
      .Tabela = "opcional",
      .Ordem = "id_opcional",
      .Caminho = Constantes::PATH_OPCIONAIS,
      .ChavePrimaria = "id_opcional",
      .TagLoad = "[LOAD OPCIONAIS] ",
      .TagExport = "[EXPORT JSON OPCIONAIS] ",
      .TagSend = "[SEND OPCIONAIS] ",
      .TagSave = "[SAVE UUID OPCIONAIS] ",
      .Chaves =
          {
              {"sistema_codigo", Texto, "id_opcional"},
              {"descricao", TextoLimpo, "descricao"},
              {"valor_venda", Decimal, "valor"},
              {"integracao_balaio", Flag, "exporta_integracao"},
              {"valor_custo", Decimal, "valor_custo"},
              {"status", Situacao, "id_situacao"},
          },
  };
  return r;
}

// A link between an option and a category, with a key of its own and no "status" member.
// "opcional_id" carries the store's id_opcional, the same value Opcionais sends as
// "sistema_codigo", though as a number here and as text there. The tags appear nested in errors: a
// failed load during a send reads "[SEND OPCIONAIS CATEGORIAS] [EXPORT JSON OPCIONAIS CATEGORIAS]
// [LOAD OPCIONAIS CATEGORIA] " and then the cause.
const TRegistroExportacao& OpcionaisCategoria() {
  static const TRegistroExportacao r{
      .Sufixo = "OpcionaisCategoria",
      .Tabela = "opcional_categoria",
      .Ordem = "id",
      .Caminho = Constantes::PATH_OPCIONAIS_CATEGORIAS,
      .ChavePrimaria = "id",
      .TagLoad = "[LOAD OPCIONAIS CATEGORIA] ",
      .TagExport = "[EXPORT JSON OPCIONAIS CATEGORIAS] ",
      .TagSend = "[SEND OPCIONAIS CATEGORIAS] ",
      .TagSave = "[SAVE UUID OPCIONAIS CATEGORIAS] ",
      .Chaves =
          {
              {"sistema_codigo", Texto, "id"},
              {"opcional_id", Inteiro, "id_opcional"},
              {"categoria_id", Inteiro, "id_categoria"},
          },
  };
  return r;
}

// One recipe line of an option: what goes in, how much of it, and of which kind. "composicao_tipo"
// is the column tipo passed on as it is, with no rule to translate it, and like the category links
// these rows carry no "status".
const TRegistroExportacao& OpcionaisFichaTecnica() {
  static const TRegistroExportacao r{
      .Sufixo = "OpcionaisFichaTecnica",
      .Tabela = "opcionais_composicao",
      .Ordem = "id",
      .Caminho = Constantes::PATH_OPCIONAIS_FICHA_TECNICA,
      .ChavePrimaria = "id",
      .TagLoad = "[LOAD OPCIONAIS FICHA TECNICA] ",
      .TagExport = "[EXPORT JSON OPCIONAIS FICHA TÉCNICA] ",
      .TagSend = "[SEND OPCIONAIS FICHA TÉCNICA] ",
      .TagSave = "[SAVE UUID OPCIONAIS FICHA TÉCNICA] ",
      .Chaves =
          {
              {"sistema_codigo", Texto, "id"},
              {"opcional_id", Inteiro, "id_opcional"},
              {"composicao_id", Inteiro, "id_composicao"},
              {"quantidade", Decimal, "quantidade"},
              {"composicao_tipo", Texto, "tipo"},
          },
  };
  return r;
}

// The column tipo_resposta is used twice: sent as it is, and read by RegraTipoEtapa as its second
// column. In that entry the empty braces hold the place of the fixed value, which a rule does not
// use; the places are positional, so they cannot be dropped. The 1 after "status" is the value
// that counts as active in this table, in place of the 4 used when none is given.
const TRegistroExportacao& Etapas() {
  static const TRegistroExportacao r{
      .Sufixo = "Etapas",
      .Tabela = "etapa",
      .Ordem = "id",
      .Caminho = Constantes::PATH_ETAPAS,
      .ChavePrimaria = "id",
      .TagLoad = "[LOAD ETAPAS] ",
      .TagExport = "[EXPORT JSON ETAPAS] ",
      .TagSend = "[SEND ETAPAS] ",
      .TagSave = "[SAVE UUID ETAPAS] ",
      .Chaves =
          {
              {"sistema_codigo", Texto, "id"},
              {"tipo_resposta", Texto, "tipo_resposta"},
              {"titulo", TextoLimpo, "titulo"},
              {"resposta_obrigatoria", Flag, "resposta_obrigatoria"},
              {"resposta_minima", Inteiro, "resposta_minima"},
              {"resposta_maxima", Inteiro, "resposta_maxima"},
              {"minimo_soma_qtde_etapa", Inteiro, "minimo_soma_qtde_etapa"},
              {"maximo_soma_qtde_etapa", Inteiro, "maximo_soma_qtde_etapa"},
              {"exibe_delivery", Inteiro, "exibe_delivery"},
              {"exibe_salao", Inteiro, "exibe_salao"},
              {"tipo", Regra, "tipo", {}, RegraTipoEtapa, "tipo_resposta"},
              {"status", Situacao, "status", 1},
          },
  };
  return r;
}

// Unlike the step's own "tipo", the choice's "tipo" is sent without a rule. The keys of the step
// and of the record behind the choice go as text, while EtapasProdutos sends its "etapa_id" as a
// number; the kind in each entry decides this, not the column, so copying an entry between
// registers can change what the platform receives.
const TRegistroExportacao& EtapasOpcoes() {
  static const TRegistroExportacao r{
      .Sufixo = "EtapasOpcoes",
      .Tabela = "etapa_opcoes",
      .Ordem = "id",
      .Caminho = Constantes::PATH_ETAPAS_OPCAO,
      .ChavePrimaria = "id",
      .TagLoad = "[LOAD ETAPAS OPCÕES] ",
      .TagExport = "[EXPORT JSON ETAPAS OPÇÕES] ",
      .TagSend = "[SEND ETAPAS OPÇÕES] ",
      .TagSave = "[SAVE UUID ETAPAS OPÇÃO] ",
      .Chaves =
          {
              {"sistema_codigo", Texto, "id"},
              {"etapa_id", Texto, "id_etapa"},
              {"tipo", Texto, "tipo"},
              {"tamanho", Texto, "tamanho"},
              {"registro_id", Texto, "id_registro"},
              {"titulo", TextoLimpo, "titulo"},
              {"minimo_qtde", Inteiro, "minimo_qtde"},
              {"maximo_qtde", Inteiro, "maximo_qtde"},
              {"exporta_integracao", Flag, "exporta_integracao"},
              {"valor_normal", Decimal, "valor_normal"},
              {"valor_etapa", Decimal, "valor_etapa"},
              {"status", Situacao, "status", 1},
          },
  };
  return r;
}

// A step product names its product by code; the platform wants the product's key, so the products are
// joined in, and a step product whose code matches no product is left out.
const TRegistroExportacao& EtapasProdutos() {
  // Rows are read from Origem but identifiers are written to Tabela, and the names follow from
  // that. Ordem is used inside the join and so carries the alias, while ChavePrimaria must stay a
  // plain "id": it is looked up in the record set and put into the UPDATE of etapa_produtos, where
  // the alias ep does not exist. From the products only mat_001 is selected, so no other product
  // column can hide one of the step product's. If two products share a mat_004, the join returns
  // the step product once for each.
  static const TRegistroExportacao r{
      .Sufixo = "EtapasProdutos",
      .Tabela = "etapa_produtos",
      .Origem = "etapa_produtos ep INNER JOIN materiais m ON m.mat_004 = ep.id_produto",
      .Colunas = "ep.*, m.mat_001",
      .Ordem = "ep.id",
      .Caminho = Constantes::PATH_ETAPAS_PRODUTO,
      .ChavePrimaria = "id",
      .TagLoad = "[LOAD ETAPAS PRODUTOS] ",
      .TagExport = "[EXPORT JSON ETAPAS PRODUTOS] ",
      .TagSend = "[SEND ETAPAS PRODUTOS] ",
      .TagSave = "[SAVE UUID ETAPAS PRODUTOS] ",
      .Chaves =
          {
              {"sistema_codigo", Texto, "id"},
              {"etapa_id", Inteiro, "id_etapa"},
              {"produto_id", Texto, "mat_001"},
              {"ordem", Inteiro, "ordem"},
              {"status", Situacao, "status", 1},
          },
  };
  return r;
}

// The sales channels, from "pdv" to "balaio", go as the integers the table holds, not as flags.
// Here "status" is compared with 1, so leaving the number out would switch the test to 4 and
// change the status sent for the rows.
const TRegistroExportacao& Promocoes() {
  static const TRegistroExportacao r{
      .Sufixo = "Promocoes",
      .Tabela = "promocao",
      .Ordem = "id",
      .Caminho = Constantes::PATH_PROMOCOES,
      .ChavePrimaria = "id",
      .TagLoad = "[LOAD PROMOÇÕES] ",
      .TagExport = "[EXPORT JSON PROMOÇÕES] ",
      .TagSend = "[SEND PROMOÇÕES] ",
      .TagSave = "[SAVE UUID PROMOÇÕES] ",
      .Chaves =
          {
              {"sistema_codigo", Texto, "id"},
              {"titulo", TextoLimpo, "nome"},
              {"pdv", Inteiro, "pdv"},
              {"balcao", Inteiro, "balcao"},
              {"delivery", Inteiro, "delivery"},
              {"mesa", Inteiro, "mesa"},
              {"comanda", Inteiro, "comanda"},
              {"balaio", Inteiro, "balaio"},
              {"cadastro", DataHora, "data_hora"},
              {"status", Situacao, "status", 1},
          },
  };
  return r;
}

// A Constante entry reads no column, hence the empty braces, and its fixed text stands in the
// place where a Situacao entry has its number. The short day name is cleaned and the long one is
// sent as stored; CupomAgenda cleans both.
const TRegistroExportacao& PromocoesAgenda() {
  static const TRegistroExportacao r{
      .Sufixo = "PromocoesAgenda",
      .Tabela = "promocao_agenda",
      .Ordem = "id",
      .Caminho = Constantes::PATH_PROMOCOES_AGENDA,
      .ChavePrimaria = "id",
      .TagLoad = "[LOAD PROMOÇÕES AGENDA] ",
      .TagExport = "[EXPORT JSON PROMOÇÕES AGENDA] ",
      .TagSend = "[SEND PROMOÇÕES AGENDA] ",
      .TagSave = "[SAVE UUID PROMOÇÕES AGENDA] ",
      .Chaves =
          {
              {"sistema_codigo", Texto, "id"},
              {"promocao_id", Inteiro, "id_promocao"},
              {"dia_semana", TextoLimpo, "dia_semana"},
              {"dia_semana_extenso", Texto, "dia_semana_extenso"},
              {"hora_inicio", Hora, "hora_inicio"},
              {"hora_fim", Hora, "hora_fim"},
              {"status", Constante, {}, "ATIVO"},
          },
  };
  return r;
}

// "produto_id" is sent straight from id_produto, without the join to the products that
// EtapasProdutos needs, and the product's name travels beside it as cleaned text. As the status is
// fixed, a row can only disappear from the active ones on the platform by some other way than this
// member.
const TRegistroExportacao& PromocoesProdutos() {
  static const TRegistroExportacao r{
      .Sufixo = "PromocoesProdutos",
      .Tabela = "promocao_produto",
      .Ordem = "id",
      .Caminho = Constantes::PATH_PROMOCOES_PRODUTO,
      .ChavePrimaria = "id",
      .TagLoad = "[LOAD PROMOÇÕES PRODUTO] ",
      .TagExport = "[EXPORT JSON PROMOÇÕES PRODUTOS] ",
      .TagSend = "[SEND PROMOÇÕES PRODUTOS] ",
      .TagSave = "[SAVE UUID PROMOÇÕES PRODUTO] ",
      .Chaves =
          {
              {"sistema_codigo", Texto, "id"},
              {"promocao_id", Inteiro, "id_promocao"},
              {"produto_id", Inteiro, "id_produto"},
              {"produto", TextoLimpo, "produto"},
              {"tamanho", Texto, "tamanho"},
              {"valor", Decimal, "valor"},
              {"status", Constante, {}, "ATIVO"},
          },
  };
  return r;
}

// The 4 after "status" is the same value the payment methods and options get by giving none; it is
// written out here because the other tables with a column called status use 1. Both ends of the
// validity go with date and time, while the hours of each weekday come from CupomAgenda.
const TRegistroExportacao& Cupom() {
  static const TRegistroExportacao r{
      .Sufixo = "Cupom",
      .Tabela = "cupom",
      .Ordem = "id",
      .Caminho = Constantes::PATH_CUPONS,
      .ChavePrimaria = "id",
      .TagLoad = "[LOAD CUPONS] ",
      .TagExport = "[EXPORT JSON CUPONS] ",
      .TagSend = "[SEND CUPONS] ",
      .TagSave = "[SAVE UUID CUPONS] ",
      .Chaves =
          {
              {"sistema_codigo", Texto, "id"},
              {"nome", TextoLimpo, "nome"},
              {"descricao", TextoLimpo, "descricao"},
              {"valor_minimo", Inteiro, "valor_minimo"},
              {"valor_cupom", Decimal, "valor_cupom"},
              {"qtde_cliente", Decimal, "qtde_cliente"},
              {"qtde_geral", Decimal, "qtde_geral"},
              {"qtde_dia", Decimal, "qtde_dia"},
              {"somente_primeira_compra", Flag, "somente_primeira_compra"},
              {"validade_inicio", DataHora, "validade_inicio"},
              {"validade_fim", DataHora, "validade_fim"},
              {"status", Situacao, "status", 4},
          },
  };
  return r;
}

// The counterpart of PromocoesAgenda, with the coupon in place of the promotion. The parent's key
// goes as cleaned text here and as a number there, so the two descriptions are not
// interchangeable.
const TRegistroExportacao& CupomAgenda() {
  static const TRegistroExportacao r{
      .Sufixo = "CupomAgenda",
      .Tabela = "cupom_agenda",
      .Ordem = "id",
      .Caminho = Constantes::PATH_CUPONS_AGENDA,
      .ChavePrimaria = "id",
      .TagLoad = "[LOAD CUPONS AGENDA] ",
      .TagExport = "[EXPORT JSON CUPONS AGENDA] ",
      .TagSend = "[SEND CUPONS AGENDA] ",
      .TagSave = "[SAVE UUID CUPONS AGENDA] ",
      .Chaves =
          {
              {"sistema_codigo", Texto, "id"},
              {"dia_semana_extenso", TextoLimpo, "dia_semana_extenso"},
              {"cupom_id", TextoLimpo, "id_cupom"},
              {"dia_semana", TextoLimpo, "dia_semana"},
              {"hora_inicio", Hora, "hora_inicio"},
              {"hora_fim", Hora, "hora_fim"},
              {"status", Constante, {}, "ATIVO"},
          },
  };
  return r;
}

// The two fiscal members name for_001 as their second column only so that the log can say which
// payment method has an index out of range. The entries are written as a list, one after the
// other, and this register depends on it: a container keyed by member name could not hold the
// repeated "f_plano_conta_crediario_id".
const TRegistroExportacao& FormaPagamento() {
  static const TRegistroExportacao r{
      .Sufixo = "FormaPagamento",
      .Tabela = "formapgto",
      .Ordem = "for_001",
      .Caminho = Constantes::PATH_FORMAS_PAGAMENTO,
      .ChavePrimaria = "for_001",
      .TagLoad = "[LOAD FORMA PAGAMENTO] ",
      .TagExport = "[EXPORT JSON FORMA PAGAMENTO] ",
      .TagSend = "[SEND FORMA PAGAMENTO] ",
      .TagSave = "[SAVE UUID FORMA PAGAMENTO] ",
      .Chaves =
          {
              {"sistema_codigo", Inteiro, "for_001"},  // the only register of the group whose key goes as a number
              {"titulo", TextoLimpo, "for_002"},
              {"taxa", Decimal, "taxa_cartao"},
              {"codigo_sat", Regra, "sfi_codigo", {}, RegraCodigoSat, "for_001"},
              {"codigo_nfce", Regra, "nfi_codigo", {}, RegraCodigoNfce, "for_001"},
              {"crediario", Flag, "b_fiado"},
              {"gera_fiscal_automaticamente", Inteiro, "gera_fiscal"},
              {"bandeira", Texto, "bandeira_cartao"},
              {"f_prazo_credito", Inteiro, "prazo_credito"},
              {"f_integracao_deliverymuch", Texto, "deliverymuch"},
              {"f_integracao_ifood", Texto, "ifood"},
              {"f_integracao_balaio", Flag, "exporta_integracao"},
              {"f_plano_conta_crediario_id", Inteiro, "id_conta"},
              {"f_integracao_anotaai_pix", Inteiro, "pix_anotaai"},
              {"f_forma_padrao", Flag, "forma_padrao"},
              // Written a second time: the platform has always received the member twice.
              {"f_plano_conta_crediario_id", Inteiro, "id_conta"},
              {"status", Situacao, "sit_001"},
          },
  };
  return r;
}

// The member names differ from the columns in places, such as "qtde_parcela" from numero_parcelas
// and "entrada" from possui_entrada, so a renamed column has to be changed in the third place of
// its entry and not in the first, which is what the platform reads.
const TRegistroExportacao& CondicoesPagamento() {
  static const TRegistroExportacao r{
      .Sufixo = "CondicoesPagamento",
      .Tabela = "condicaopagamento",
      .Ordem = "id_condicaopagamento",
      .Caminho = Constantes::PATH_CONDICOES_PAGAMENTO,
      .ChavePrimaria = "id_condicaopagamento",
      .TagLoad = "[LOAD CONDIÇÕES DE PAGAMENTO] ",
      .TagExport = "[EXPORT JSON CONDIÇÃO DE PAGAMENTO] ",
      .TagSend = "[SEND CONDIÇÕES DE PAGAMENTO] ",
      .TagSave = "[SAVE UUID CONDIÇÕES DE PAGAMENTO] ",
      .Chaves =
          {
              {"sistema_codigo", Texto, "id_condicaopagamento"},
              {"descricao", Texto, "descricao"},  // not cleaned, unlike every other description
              {"qtde_parcela", Inteiro, "numero_parcelas"},
              {"periodicidade", Inteiro, "periodicidade"},
              {"entrada", Flag, "possui_entrada"},
              {"status", Situacao, "id_situacao"},
          },
  };
  return r;
}

}  // namespace

// ---- Fiscal payment codes -------------------------------------------------------------------------------

TpcnCodigoMP TMigracaoPratix::ToEnumFormaPagamento(int aIndice) {
  using enum TpcnCodigoMP;
  // Indices 0 (none given) and 10 (other) are both "other".
  static constexpr std::array<TpcnCodigoMP, kIndicesFormaPagamento> kFormas{
      mpOutros,
      mpDinheiro,
      mpCheque,
      mpCartaoCredito,
      mpCartaoDebito,
      mpCreditoLoja,
      mpValeAlimentacao,
      mpValeRefeicao,
      mpValePresente,
      mpValeCombustivel,
      mpOutros,
      mpBoletoBancario,
      mpDepositoBancario,
      mpPagamentoInstantaneo,
      mpTransferenciaBancaria,
      mpProgramaFidelidade,
  };
  // Needed here as well as in the rule, as a caller may pass any int. Without it a -1 would turn
  // into a huge size_t in the cast below, and operator[] of std::array does not check its range.
  if (aIndice < 0 || aIndice >= kIndicesFormaPagamento) return mpOutros;
  return kFormas[static_cast<size_t>(aIndice)];
}

// The code is text because the leading zero belongs to it: "01", not 1. The switch has no default
// on purpose of the enum's growth: a compiler that checks switches can then point out a payment
// form without a case, and until one is added the form goes as "99".
QString TMigracaoPratix::ToCodigoFiscal(TpcnCodigoMP aFormaPagamento) {
  switch (aFormaPagamento) {
    case TpcnCodigoMP::mpDinheiro:
      return QStringLiteral("01");
    case TpcnCodigoMP::mpCheque:
      return QStringLiteral("02");
    case TpcnCodigoMP::mpCartaoCredito:
      return QStringLiteral("03");
    case TpcnCodigoMP::mpCartaoDebito:
      return QStringLiteral("04");
    case TpcnCodigoMP::mpCreditoLoja:
      return QStringLiteral("05");
    // The codes jump from "05" to "10" here, so from index 6 on neither the index nor the position
    // in the enum's table can stand in for the code.
    case TpcnCodigoMP::mpValeAlimentacao:
      return QStringLiteral("10");
    case TpcnCodigoMP::mpValeRefeicao:
      return QStringLiteral("11");
    case TpcnCodigoMP::mpValePresente:
      return QStringLiteral("12");
    case TpcnCodigoMP::mpValeCombustivel:
      return QStringLiteral("13");
    // A second gap: index 10 is "other" and "14" is not given by any case, so index 11 ends as
    // "15" and the last one, 15, as "19".
    case TpcnCodigoMP::mpBoletoBancario:
      return QStringLiteral("15");
    case TpcnCodigoMP::mpDepositoBancario:
      return QStringLiteral("16");
    case TpcnCodigoMP::mpPagamentoInstantaneo:
      return QStringLiteral("17");
    case TpcnCodigoMP::mpTransferenciaBancaria:
      return QStringLiteral("18");
    case TpcnCodigoMP::mpProgramaFidelidade:
      return QStringLiteral("19");
    // No entry of the index table gives this form, so "90" cannot come out of a payment method's
    // row; it is there for callers that pass the enum value themselves.
    case TpcnCodigoMP::mpSemPagamento:
      return QStringLiteral("90");
    // Leaves the switch for the shared return below, which also serves a value that has no case.
    case TpcnCodigoMP::mpOutros:
      break;
  }
  // Indices 0 and 10 and those outside 0 to 15 all end here.
  return QStringLiteral("99");
}

// ---- Entry points ---------------------------------------------------------------------------------------

void TMigracaoPratix::DoLoadOpcionais(TRecordSet& aCDs) {
  // The load calls only fill aCDs with the register's rows in its order; nothing is posted or
  // written back. A failure is raised to the caller with the load tag alone in front, as no export
  // or send surrounds it.
  DoLoad(Opcionais(), aCDs);
}
void TMigracaoPratix::DoLoadOpcionaisCategoria(TRecordSet& aCDs) {
  DoLoad(OpcionaisCategoria(), aCDs);
}
void TMigracaoPratix::DoLoadOpcionaisFichaTecnica(TRecordSet& aCDs) {
  DoLoad(OpcionaisFichaTecnica(), aCDs);
}
void TMigracaoPratix::DoLoadEtapas(TRecordSet& aCDs) {
  DoLoad(Etapas(), aCDs);
}
void TMigracaoPratix::DoLoadEtapasOpcoes(TRecordSet& aCDs) {
  DoLoad(EtapasOpcoes(), aCDs);
}
void TMigracaoPratix::DoLoadEtapasProdutos(TRecordSet& aCDs) {
  // Gives the joined rows, so the count can differ from that of etapa_produtos: step products
  // without a matching product are absent.
  DoLoad(EtapasProdutos(), aCDs);
}
void TMigracaoPratix::DoLoadPromocoes(TRecordSet& aCDs) {
  DoLoad(Promocoes(), aCDs);
}
void TMigracaoPratix::DoLoadPromocoesAgenda(TRecordSet& aCDs) {
  DoLoad(PromocoesAgenda(), aCDs);
}
void TMigracaoPratix::DoLoadPromocoesProdutos(TRecordSet& aCDs) {
  DoLoad(PromocoesProdutos(), aCDs);
}
void TMigracaoPratix::DoLoadCupom(TRecordSet& aCDs) {
  DoLoad(Cupom(), aCDs);
}
void TMigracaoPratix::DoLoadCupomAgenda(TRecordSet& aCDs) {
  DoLoad(CupomAgenda(), aCDs);
}
void TMigracaoPratix::DoLoadFormaPagamento(TRecordSet& aCDs) {
  DoLoad(FormaPagamento(), aCDs);
}
void TMigracaoPratix::DoLoadCondicoesPagamento(TRecordSet& aCDs) {
  DoLoad(CondicoesPagamento(), aCDs);
}

QString TMigracaoPratix::ToExportJsonOpcionais() {
  // The export calls load the table themselves and return the body without posting it. An empty
  // table gives a null QString and not an envelope with an empty list, so test for that before
  // parsing. The number of rows and their keys are dropped, as only a send needs them to check the
  // answer.
  return ToExportJson(Opcionais());
}
QString TMigracaoPratix::ToExportJsonOpcionaisCategoria() {
  return ToExportJson(OpcionaisCategoria());
}
QString TMigracaoPratix::ToExportJsonOpcionaisFichaTecnica() {
  return ToExportJson(OpcionaisFichaTecnica());
}
QString TMigracaoPratix::ToExportJsonEtapas() {
  return ToExportJson(Etapas());
}
QString TMigracaoPratix::ToExportJsonEtapasOpcoes() {
  return ToExportJson(EtapasOpcoes());
}
QString TMigracaoPratix::ToExportJsonEtapasProdutos() {
  return ToExportJson(EtapasProdutos());
}
QString TMigracaoPratix::ToExportJsonPromocoes() {
  return ToExportJson(Promocoes());
}
QString TMigracaoPratix::ToExportJsonPromocoesAgenda() {
  return ToExportJson(PromocoesAgenda());
}
QString TMigracaoPratix::ToExportJsonPromocoesProdutos() {
  return ToExportJson(PromocoesProdutos());
}
QString TMigracaoPratix::ToExportJsonCupom() {
  return ToExportJson(Cupom());
}
QString TMigracaoPratix::ToExportJsonCupomAgenda() {
  return ToExportJson(CupomAgenda());
}
QString TMigracaoPratix::ToExportJsonFormaPagamento() {
  // Building this body is enough to write the notes about fiscal indices to the log, even when
  // nothing is sent afterwards.
  return ToExportJson(FormaPagamento());
}
QString TMigracaoPratix::ToExportJsonCondicoesPagamento() {
  return ToExportJson(CondicoesPagamento());
}

TResultadoRegistro TMigracaoPratix::DoSendOpcionais() {
  // The send calls report through their result: a std::exception from loading, posting or writing
  // back ends in Erro with the send tag in front, or in Cancelado if the send was stopped. A 500
  // from the platform reads "[SEND OPCIONAIS] 500 - " and the answer. Confirmado is set as soon as
  // the status is 200, so it can be true beside an Erro from the write-back.
  return DoSend(Opcionais());
}
TResultadoRegistro TMigracaoPratix::DoSendOpcionaisCategoria() {
  return DoSend(OpcionaisCategoria());
}
TResultadoRegistro TMigracaoPratix::DoSendOpcionaisFichaTecnica() {
  return DoSend(OpcionaisFichaTecnica());
}
TResultadoRegistro TMigracaoPratix::DoSendEtapas() {
  return DoSend(Etapas());
}
TResultadoRegistro TMigracaoPratix::DoSendEtapasOpcoes() {
  return DoSend(EtapasOpcoes());
}
TResultadoRegistro TMigracaoPratix::DoSendEtapasProdutos() {
  // Only keys that went into the body may take an identifier, so a step product left out by the
  // join keeps the uuid it had.
  return DoSend(EtapasProdutos());
}
TResultadoRegistro TMigracaoPratix::DoSendPromocoes() {
  return DoSend(Promocoes());
}
TResultadoRegistro TMigracaoPratix::DoSendPromocoesAgenda() {
  return DoSend(PromocoesAgenda());
}
TResultadoRegistro TMigracaoPratix::DoSendPromocoesProdutos() {
  return DoSend(PromocoesProdutos());
}
TResultadoRegistro TMigracaoPratix::DoSendCupom() {
  return DoSend(Cupom());
}
TResultadoRegistro TMigracaoPratix::DoSendCupomAgenda() {
  return DoSend(CupomAgenda());
}
TResultadoRegistro TMigracaoPratix::DoSendFormaPagamento() {
  // A fiscal index out of range does not fail this send: the method goes with "99" and the only
  // trace is the note in the log.
  return DoSend(FormaPagamento());
}
TResultadoRegistro TMigracaoPratix::DoSendCondicoesPagamento() {
  return DoSend(CondicoesPagamento());
}

int TMigracaoPratix::DoGravaGUIDOpcionais(const QString& aJson) {
  // These calls write back an answer the caller already holds. No list of sent keys exists here,
  // so each confirmed "id_local" is accepted, where a send would ignore one it did not post.
  // Elements before the first unreadable one are committed and then the error is raised with the
  // save tag, so on failure the count is lost although rows may have been written.
  return DoGravaGUID(Opcionais(), aJson);
}
int TMigracaoPratix::DoGravaGUIDOpcionaisCategoria(const QString& aJson) {
  return DoGravaGUID(OpcionaisCategoria(), aJson);
}
int TMigracaoPratix::DoGravaGUIDOpcionaisFichaTecnica(const QString& aJson) {
  return DoGravaGUID(OpcionaisFichaTecnica(), aJson);
}
int TMigracaoPratix::DoGravaGUIDEtapas(const QString& aJson) {
  return DoGravaGUID(Etapas(), aJson);
}
int TMigracaoPratix::DoGravaGUIDEtapasOpcoes(const QString& aJson) {
  return DoGravaGUID(EtapasOpcoes(), aJson);
}
int TMigracaoPratix::DoGravaGUIDEtapasProdutos(const QString& aJson) {
  // The update goes to etapa_produtos by its plain id; the join plays no part in the write-back.
  return DoGravaGUID(EtapasProdutos(), aJson);
}
int TMigracaoPratix::DoGravaGUIDPromocoes(const QString& aJson) {
  return DoGravaGUID(Promocoes(), aJson);
}
int TMigracaoPratix::DoGravaGUIDPromocoesAgenda(const QString& aJson) {
  return DoGravaGUID(PromocoesAgenda(), aJson);
}
int TMigracaoPratix::DoGravaGUIDPromocoesProdutos(const QString& aJson) {
  return DoGravaGUID(PromocoesProdutos(), aJson);
}
int TMigracaoPratix::DoGravaGUIDCupom(const QString& aJson) {
  return DoGravaGUID(Cupom(), aJson);
}
int TMigracaoPratix::DoGravaGUIDCupomAgenda(const QString& aJson) {
  return DoGravaGUID(CupomAgenda(), aJson);
}
int TMigracaoPratix::DoGravaGUIDFormaPagamento(const QString& aJson) {
  // Here "id_local" is compared with for_001, the key of formapgto, as the table has its own
  // naming.
  return DoGravaGUID(FormaPagamento(), aJson);
}
int TMigracaoPratix::DoGravaGUIDCondicoesPagamento(const QString& aJson) {
  // The count returned goes up once for each update run, without looking at how many rows it
  // touched.
  return DoGravaGUID(CondicoesPagamento(), aJson);
}

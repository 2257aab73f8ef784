// How orders are taken and paid, as received from the platform: options with their category links and
// recipes, order steps with their choices and products, promotions with their schedule and products,
// coupons with their schedule, payment methods and payment terms. Each register is one description; the
// rules that are more than a plain mapping (step type, a step choice's record, the fiscal payment codes,
// the account of a credit payment method) are the small functions next to it.
#include <array>
#include <utility>

#include "Helper.Json.h"
#include "Importacao.Pratix.h"
#include "Importacao.Registro.h"

namespace {

using enum TFieldType;
using enum TLeitura;

// ---- Rules ----------------------------------------------------------------------------------------------

// Steps of kind "PS" (pick one) and "PQ" (pick by quantity) are both product steps, "P", in the store.
// Only the exact upper-case codes are folded; anything else is kept as it came.
std::optional<QVariant> RegraTipoEtapa(const TLinhaImportacao& aLinha, const TColunaImportacao& aColuna) {
  // The member name comes from the column, "tipo" in the steps register. The rule returns a value
  // on both paths, so the parameter is present for each step: "PQ" gives "P", while "ps" stays
  // "ps".
  const QString tipo = THelperJson::ToTexto(aLinha.Elemento, aColuna.Membro);
  if (tipo == QLatin1String("PS") || tipo == QLatin1String("PQ")) return QStringLiteral("P");
  return tipo;
}

// A step choice points at an option ("O") or a product ("P"); the member naming it is read, and so
// required, only for that kind of choice.
std::optional<QVariant> RegraRegistroOpcaoEtapa(const TLinhaImportacao& aLinha, const TColunaImportacao&) {
  // The kind is read by its fixed name because the id_registro column names no member of its own:
  // which member holds the id is known only once "tipo" has been read.
  const QString tipo = THelperJson::ToTexto(aLinha.Elemento, QStringLiteral("tipo"));
  // With tipo "O" and opcional_id "15" the result is the text "15", and produto_id is not looked
  // at. The id stays text because the column is a string field.
  if (tipo == QLatin1String("O")) return THelperJson::ToTexto(aLinha.Elemento, QStringLiteral("opcional_id"));
  if (tipo == QLatin1String("P")) return THelperJson::ToTexto(aLinha.Elemento, QStringLiteral("produto_id"));
  // A kind that is neither exactly "O" nor "P" ends here, a lower-case "o" included. Returning an
  // empty text rather than std::nullopt keeps the parameter in the row; std::nullopt would leave
  // it out, as the credit account rule does.
  return QStringLiteral("");  // an empty text, not a null
}

// Turns the SAT code of a payment method into the store's payment index, so "10" is written as 6.
// The mapping itself is in ToIndicePagamentoFiscal, reached through the class function defined
// further down.
std::optional<QVariant> RegraCodigoSAT(const TLinhaImportacao& aLinha, const TColunaImportacao& aColuna) {
  return TImportacaoPratix::ToCodigoSATParaIndice(THelperJson::ToTexto(aLinha.Elemento, aColuna.Membro));
}

// The same step for the NFC-e code. A payment method carries both codes in separate members, so
// its two indexes may differ even though one table serves both.
std::optional<QVariant> RegraCodigoNFCe(const TLinhaImportacao& aLinha, const TColunaImportacao& aColuna) {
  return TImportacaoPratix::ToCodigoNFCeParaIndice(THelperJson::ToTexto(aLinha.Elemento, aColuna.Membro));
}

// The credit account of a payment method is written only when the platform names one (> 0): otherwise the
// parameter is left out, so an update keeps the store's account and an insert takes the table's default.
// The member is required either way.
std::optional<QVariant> RegraContaCrediario(const TLinhaImportacao& aLinha, const TColunaImportacao& aColuna) {
  // Read before the test, so that the member is asked for even when no account ends up being
  // written.
  const int conta = THelperJson::ToInteiro(aLinha.Elemento, aColuna.Membro);
  // Zero and negative numbers are treated alike. An account of 7 is written as 7; an account of 0
  // drops the parameter, which also means that sending 0 does not clear an account the store
  // already has.
  if (conta <= 0) return std::nullopt;
  return conta;
}

// Fiscal payment means (SAT and NFC-e share the codes) and the store's payment index for each.
int ToIndicePagamentoFiscal(const QString& aCodigo) {
  // A missing code is settled before the table is searched. It gives 10, the same index as "90"
  // and "99"; without this line it would match no entry and fall through to 1, the index of cash.
  if (aCodigo.isEmpty()) return 10;
  // The index is not the code read as a number: the two agree from "01" to "05", then "10" gives 6
  // and "15" gives 11. Index 10 is left out of the run between "13" and "15" because it belongs to
  // "90" and "99". The array size is written by hand, so a new entry needs a larger number, and a
  // size larger than the list would add entries with a null code and index 0.
  static const std::array<std::pair<const char*, int>, 16> kCodigos{{
      {"01", 1},   // cash
      {"02", 2},   // cheque
      {"03", 3},   // credit card
      {"04", 4},   // debit card
      {"05", 5},   // store credit
      {"10", 6},   // food voucher
      {"11", 7},   // meal voucher
      {"12", 8},   // gift voucher
      {"13", 9},   // fuel voucher
      {"15", 11},  // bank bill
      {"16", 12},  // bank deposit
      {"17", 13},  // instant payment
      {"18", 14},  // bank transfer
      {"19", 15},  // loyalty programme
      {"90", 10},  // no payment
      {"99", 10},  // other
  }};
  // Codes are compared as whole texts, with no trimming or zero padding. "03" is found and gives
  // 3, but "3" matches nothing and goes on to the fallback. Each code appears once, so the order
  // of the entries does not affect the result.
  for (const auto& [codigo, indice] : kCodigos)
    if (aCodigo.compare(QLatin1String(codigo), Qt::CaseInsensitive) == 0) return indice;
  // A code that is not in the table gets index 1, the same as cash. So "14" and "3" both give 1,
  // and a new fiscal code is recorded that way until it has an entry above.
  return 1;
}

// ---- Registers ------------------------------------------------------------------------------------------

const TRegistroImportacao& Opcionais() {
  // Built on the first call and shared afterwards, so receiving and writing options work from the
  // same description. Designated initializers have to follow the order in which the struct
  // declares its members, so a setting added here must be put in its declared place. The store's
  // key is read from "sistema_codigo", while id_empresa is the constant 1 and reads nothing from
  // the element.
  static const TRegistroImportacao r{.Caminho = "/opcionais",
                                     .LinhaConsulta = "Consultando Opcionais Online ...",
                                     .Tabela = "opcional",
                                     .ChavePrimaria = "id_opcional",
                                     .AutoIncremento = false,
                                     .Confirmacao = TConfirmacao::ChavePositiva,
                                     .Inativo = TInativo::Salva,
                                     .LinhaVazia = "Nenhuma opcional recebido ...",
                                     .TagSave = "[SAVE OPCIONAIS] ",
                                     .Colunas = {
                                         {"id_opcional", ftInteger, TextoInteiro, "sistema_codigo"},
                                         {"id_empresa", ftInteger, Constante, {}, 1},
                                         {"descricao", ftString, Texto, "descricao"},
                                         {"valor_custo", ftFloat, Decimal, "valor_custo"},
                                         {"valor", ftFloat, Decimal, "valor_venda"},
                                         {"exporta_integracao", ftBoolean, Flag, "integracao_balaio"},
                                         {"uuid", ftString, Texto, "uuid"},
                                         {"id_situacao", ftInteger, Situacao},
                                     }};
  return r;
}

// A link row holds only its key, the two ids it joins and the uuid. It has no status column in
// which an inactive link could be kept, which is why this register uses a deleting TInativo value
// where the options themselves use Salva.
const TRegistroImportacao& OpcionaisCategoria() {
  static const TRegistroImportacao r{.Caminho = "/opcionais-categorias",
                                     .LinhaConsulta = "Consultando Opcionais x Categorias Online ...",
                                     .Tabela = "opcional_categoria",
                                     .ChavePrimaria = "id",
                                     .AutoIncremento = true,
                                     .Confirmacao = TConfirmacao::ChaveNaoZero,
                                     .ConfirmaComStatus = true,
                                     .Inativo = TInativo::ApagaConfirmaChave,
                                     .LinhaVazia = "Nenhuma opcional categoria recebido ...",
                                     .TagSave = "[SAVE OPCIONAIS X CATEGORIAS] ",
                                     .Colunas = {
                                         {"id", ftInteger, TextoInteiro, "sistema_codigo"},
                                         {"id_opcional", ftInteger, Inteiro, "opcional_id"},
                                         {"id_categoria", ftInteger, Inteiro, "categoria_id"},
                                         {"uuid", ftString, Texto, "uuid"},
                                     }};
  return r;
}

// Recipe lines of an option. The option is read here from "id_opcional", while the category links
// read it from "opcional_id": the names follow each path's own answer, so they must not be made
// uniform. The handling of inactive lines also differs from the links, ApagaConfirmaMenosUm
// against ApagaConfirmaChave.
const TRegistroImportacao& OpcionalFichaTecnica() {
  static const TRegistroImportacao r{.Caminho = "/opcionais-ficha-tecnica",
                                     .LinhaConsulta = "Consultando Opcionais Ficha Técnica Online ...",
                                     .Tabela = "opcionais_composicao",
                                     .ChavePrimaria = "id",
                                     .AutoIncremento = true,
                                     .Confirmacao = TConfirmacao::ChaveNaoZero,
                                     .Inativo = TInativo::ApagaConfirmaMenosUm,
                                     .LinhaVazia = "Nenhuma ficha técnica de opcional recebida ...",
                                     .TagSave = "[SAVE FICHA TÉCNICA OPCIONAL] ",
                                     .Colunas = {
                                         {"id", ftInteger, TextoInteiro, "sistema_codigo"},
                                         {"id_opcional", ftInteger, Inteiro, "id_opcional"},
                                         {"id_empresa", ftInteger, Constante, {}, 1},
                                         {"quantidade", ftFloat, Decimal, "quantidade"},
                                         {"id_composicao", ftInteger, Inteiro, "id_composicao"},
                                         {"tipo", ftString, Texto, "composicao_tipo"},
                                         {"uuid", ftString, Texto, "uuid"},
                                     }};
  return r;
}

// A step's tipo goes through RegraTipoEtapa, so a step sent as "PS" is stored as "P". The
// neighbouring tipo_resposta is a separate member and is stored as received. The key is not
// auto-incremented here, in contrast to the step's choices and products.
const TRegistroImportacao& Etapas() {
  static const TRegistroImportacao r{.Caminho = "/etapas",
                                     .LinhaConsulta = "Consultando Etapas Online ...",
                                     .Tabela = "etapa",
                                     .ChavePrimaria = "id",
                                     .AutoIncremento = false,
                                     .Confirmacao = TConfirmacao::ChavePositiva,
                                     .Inativo = TInativo::Salva,
                                     .LinhaVazia = "Nenhuma etapa recebida ...",
                                     .TagSave = "[SAVE ETAPAS] ",
                                     .Colunas = {
                                         {"id", ftInteger, TextoInteiro, "sistema_codigo"},
                                         {"titulo", ftString, Texto, "titulo"},
                                         {"resposta_minima", ftInteger, Inteiro, "resposta_minima"},
                                         {"resposta_maxima", ftInteger, Inteiro, "resposta_maxima"},
                                         {"minimo_soma_qtde_etapa", ftInteger, Inteiro, "minimo_soma_qtde_etapa"},
                                         {"maximo_soma_qtde_etapa", ftInteger, Inteiro, "maximo_soma_qtde_etapa"},
                                         {"tipo_resposta", ftString, Texto, "tipo_resposta"},
                                         {"exibe_delivery", ftInteger, Inteiro, "exibe_delivery"},
                                         {"exibe_salao", ftInteger, Inteiro, "exibe_salao"},
                                         {"resposta_obrigatoria", ftBoolean, Flag, "resposta_obrigatoria"},
                                         {"uuid", ftString, Texto, "uuid"},
                                         {"tipo", ftString, Regra, "tipo", {}, RegraTipoEtapa},
                                         {"status", ftInteger, Ativo},
                                     }};
  return r;
}

// The columns tipo and id_registro have to be read together: "O" with "12" means option 12, and
// "P" with "12" means product 12, so the id alone does not tell which record is meant. Unlike the
// tipo of a step, this one is stored unfolded, and RegraRegistroOpcaoEtapa reads the same member
// to choose the id.
const TRegistroImportacao& EtapasOpcoes() {
  static const TRegistroImportacao r{
      .Caminho = "/etapas-opcao",
      .LinhaConsulta = "Consultando Etapas Opções Online ...",
      .Tabela = "etapa_opcoes",
      .ChavePrimaria = "id",
      .AutoIncremento = true,
      .Confirmacao = TConfirmacao::ChavePositiva,
      .Inativo = TInativo::Salva,
      .LinhaVazia = "Nenhuma opção de etapa recebida ...",
      .TagSave = "[SAVE ETAPAS OPÇÕES] ",
      .Colunas = {
          {"id", ftInteger, TextoInteiro, "sistema_codigo"},
          {"tipo", ftString, Texto, "tipo"},
          {"tamanho", ftString, Texto, "tamanho"},
          {"titulo", ftString, Texto, "titulo"},
          {"titulo_cozinha", ftString, Texto, "titulo_cozinha"},
          {"minimo_qtde", ftInteger, Inteiro, "minimo_qtde"},
          {"maximo_qtde", ftInteger, Inteiro, "maximo_qtde"},
          {"valor_normal", ftFloat, Decimal, "valor_normal"},
          {"valor_etapa", ftFloat, Decimal, "valor_etapa"},
          {"exporta_integracao", ftBoolean, Flag, "exporta_integracao"},
          {"uuid", ftString, Texto, "uuid"},
          {"id_etapa", ftInteger, Inteiro, "etapa_id"},
          {"id_registro", ftString, Regra, {}, {}, RegraRegistroOpcaoEtapa},  // "opcional_id" / "produto_id"
          {"status", ftInteger, Ativo},
      }};
  return r;
}

// Links a step to a product through the product's code. The column is called id_produto but is
// filled from "produto_codigo" as text, whereas the promotion products register has an integer
// column of that name. Inactive links are saved with their status, not deleted as the option and
// category links are.
const TRegistroImportacao& EtapasProdutos() {
  static const TRegistroImportacao r{
      .Caminho = "/etapas-produto",
      .LinhaConsulta = "Consultando Etapas Produtos Online ...",
      .Tabela = "etapa_produtos",
      .ChavePrimaria = "id",
      .AutoIncremento = true,
      .Confirmacao = TConfirmacao::ChavePositiva,
      .Inativo = TInativo::Salva,
      .LinhaVazia = "Nenhum produto vinculado com etapa recebido ...",
      .TagSave = "[SAVE ETAPAS PRODUTOS VINCULADOS] ",
      .Colunas = {
          {"id", ftInteger, TextoInteiro, "sistema_codigo"},
          {"id_produto", ftString, Texto, "produto_codigo"},  // the product's code, kept as text
          {"ordem", ftInteger, Inteiro, "ordem"},
          {"uuid", ftString, Texto, "uuid"},
          {"id_etapa", ftInteger, Inteiro, "etapa_id"},
          {"status", ftInteger, Ativo},
      }};
  return r;
}

// The name column is filled from "titulo". The sales channel columns, from pdv to balaio, are
// plain integers and not flags. Among the registers here that save inactive rows, this is the one
// confirmed by ChaveNaoZero; the others use ChavePositiva.
const TRegistroImportacao& Promocoes() {
  static const TRegistroImportacao r{.Caminho = "/promocoes",
                                     .LinhaConsulta = "Consultando Promoções Online ...",
                                     .Tabela = "promocao",
                                     .ChavePrimaria = "id",
                                     .AutoIncremento = true,
                                     .Confirmacao = TConfirmacao::ChaveNaoZero,
                                     .Inativo = TInativo::Salva,
                                     .LinhaVazia = "Nenhuma promoção recebida ...",
                                     .TagSave = "[SAVE PROMOÇÕES] ",
                                     .Colunas = {
                                         {"id", ftInteger, TextoInteiro, "sistema_codigo"},
                                         {"nome", ftString, Texto, "titulo"},
                                         {"pdv", ftInteger, Inteiro, "pdv"},
                                         {"balcao", ftInteger, Inteiro, "balcao"},
                                         {"mesa", ftInteger, Inteiro, "mesa"},
                                         {"comanda", ftInteger, Inteiro, "comanda"},
                                         {"delivery", ftInteger, Inteiro, "delivery"},
                                         {"balaio", ftInteger, Inteiro, "balaio"},
                                         {"uuid", ftString, Texto, "uuid"},
                                         {"status", ftInteger, Ativo},
                                     }};
  return r;
}

// Both hours carry only a time of day, so a start of 18:30 is held as 18:30 on the zero date, and
// code that reads these columns should compare the time and ignore the date. Rows have no status
// column, and inactive ones are handled by deletion.
const TRegistroImportacao& PromocoesAgenda() {
  static const TRegistroImportacao r{
      .Caminho = "/promocoes-agenda",
      .LinhaConsulta = "Consultando Promoções Dias Online ...",
      .Tabela = "promocao_agenda",
      .ChavePrimaria = "id",
      .AutoIncremento = true,
      .Confirmacao = TConfirmacao::ChaveNaoZero,
      .ConfirmaComStatus = true,
      .Inativo = TInativo::ApagaConfirmaChave,
      .LinhaVazia = "Nenhuma promoção x dia recebida ...",
      .TagSave = "[SAVE PROMOÇÕES DIA] ",
      .Colunas = {
          {"id", ftInteger, TextoInteiro, "sistema_codigo"},
          {"dia_semana_extenso", ftString, Texto, "dia_semana_extenso"},
          {"dia_semana", ftInteger, Inteiro, "dia_semana"},
          {"hora_inicio", ftDateTime, Hora, "hora_inicio"},  // the time of day on the zero date
          {"hora_fim", ftDateTime, Hora, "hora_fim"},
          {"uuid", ftString, Texto, "uuid"},
          {"id_promocao", ftInteger, Inteiro, "id_promocao"},
      }};
  return r;
}

// The product is an integer id here, with the texts of size and product stored beside it. This is
// the one register in this group using ApagaConfirmaChaveOuMenosUm, so its settings cannot simply
// be copied from the promotion schedule above, although the other confirmation settings are the
// same.
const TRegistroImportacao& PromocoesProdutos() {
  static const TRegistroImportacao r{.Caminho = "/promocoes-produto",
                                     .LinhaConsulta = "Consultando Promoções Produtos Online ...",
                                     .Tabela = "promocao_produto",
                                     .ChavePrimaria = "id",
                                     .AutoIncremento = true,
                                     .Confirmacao = TConfirmacao::ChaveNaoZero,
                                     .ConfirmaComStatus = true,
                                     .Inativo = TInativo::ApagaConfirmaChaveOuMenosUm,
                                     .LinhaVazia = "Nenhuma promoção x produto recebida ...",
                                     .TagSave = "[SAVE PROMOÇÕES PRODUTOS] ",
                                     .Colunas = {
                                         {"id", ftInteger, TextoInteiro, "sistema_codigo"},
                                         {"id_produto", ftInteger, Inteiro, "id_produto"},
                                         {"tamanho", ftString, Texto, "tamanho"},
                                         {"produto", ftString, Texto, "produto"},
                                         {"uuid", ftString, Texto, "uuid"},
                                         {"id_promocao", ftInteger, Inteiro, "id_promocao"},
                                         {"valor", ftFloat, Decimal, "valor"},
                                     }};
  return r;
}

// The three usage limits are read with TextoInteiro and not with Inteiro, as is the first-purchase
// flag, which is then stored in a boolean field. The validity limits use DataHora and so keep
// their date, in contrast to the hours of the coupon's schedule. The schedule rows point back at
// this table through id_cupom.
const TRegistroImportacao& Cupons() {
  static const TRegistroImportacao r{
      .Caminho = "/cupons",
      .LinhaConsulta = "Consultando Cupons Online ...",
      .Tabela = "cupom",
      .ChavePrimaria = "id",
      .AutoIncremento = true,
      .Confirmacao = TConfirmacao::ChavePositiva,
      .Inativo = TInativo::Salva,
      .LinhaVazia = "Nenhum cupom recebido ...",
      .TagSave = "[SAVE CUPONS] ",
      .Colunas = {
          {"id", ftInteger, TextoInteiro, "sistema_codigo"},
          {"nome", ftString, Texto, "nome"},
          {"descricao", ftString, Texto, "descricao"},
          {"qtde_cliente", ftInteger, TextoInteiro, "qtde_cliente"},
          {"qtde_geral", ftInteger, TextoInteiro, "qtde_geral"},
          {"qtde_dia", ftInteger, TextoInteiro, "qtde_dia"},
          {"valor_minimo", ftFloat, Decimal, "valor_minimo"},
          {"valor_cupom", ftFloat, Decimal, "valor_cupom"},
          {"validade_inicio", ftDateTime, DataHora, "validade_inicio"},
          {"validade_fim", ftDateTime, DataHora, "validade_fim"},
          {"uuid", ftString, Texto, "uuid"},
          {"somente_primeira_compra", ftBoolean, TextoInteiro, "somente_primeira_compra"},  // text->integer->flag
          {"status", ftInteger, Ativo},
      }};
  return r;
}

// Has the same day and hour columns as the promotion schedule but is confirmed differently:
// ChavePositiva in place of ChaveNaoZero, and ConfirmaComStatus is left at its default. Keep that
// difference when changing one of the two.
const TRegistroImportacao& CuponsAgenda() {
  static const TRegistroImportacao r{
      .Caminho = "/cupons-agenda",
      .LinhaConsulta = "Consultando Cupons x Dia Online ...",
      .Tabela = "cupom_agenda",
      .ChavePrimaria = "id",
      .AutoIncremento = true,
      .Confirmacao = TConfirmacao::ChavePositiva,  // in both branches: a deleted day is confirmed only under a key
      .Inativo = TInativo::ApagaConfirmaChave,
      .LinhaVazia = "Nenhum cupom x dia recebido ...",
      .TagSave = "[SAVE CUPONS DIA] ",
      .Colunas = {
          {"id", ftInteger, TextoInteiro, "sistema_codigo"},
          {"id_cupom", ftInteger, Inteiro, "id_cupom"},
          {"dia_semana", ftInteger, Inteiro, "dia_semana"},
          {"dia_semana_extenso", ftString, Texto, "dia_semana_extenso"},
          {"hora_inicio", ftDateTime, Hora, "hora_inicio"},
          {"hora_fim", ftDateTime, Hora, "hora_fim"},
          {"uuid", ftString, Texto, "uuid"},
      }};
  return r;
}

// Three columns are computed by rules. A method with codigo_sat "17", codigo_nfce "99" and credit
// account 0 gets sfi_codigo 13, nfi_codigo 10 and no id_conta parameter at all. The list then has
// 19 parameters instead of 20 and sit_001 moves up one place, so parameters must be found by name
// and not by position.
const TRegistroImportacao& FormaPagamento() {
  static const TRegistroImportacao r{
      .Caminho = "/formas-pagamento",
      .LinhaConsulta = "Consultando Formas de Pagamento Online ...",
      .Tabela = "formapgto",
      .ChavePrimaria = "for_001",
      .AutoIncremento = false,
      .Confirmacao = TConfirmacao::ChavePositiva,
      .Inativo = TInativo::Salva,
      .LinhaVazia = "Nenhuma forma de pagamento recebida ...",
      .TagSave = "[SAVE FORMAS DE PAGAMENTO] ",
      .Colunas = {
          {"for_001", ftInteger, TextoInteiro, "sistema_codigo"},
          {"emp_001", ftInteger, Constante, {}, 1},
          {"for_002", ftString, Texto, "titulo"},
          {"taxa_cartao", ftFloat, Decimal, "taxa"},
          {"b_fiado", ftBoolean, Flag, "crediario"},
          {"gera_fiscal", ftInteger, Inteiro, "gera_fiscal_automaticamente"},
          {"bandeira_cartao", ftString, Texto, "bandeira"},
          {"prazo_credito", ftInteger, Inteiro, "f_prazo_credito"},
          {"tef", ftInteger, Inteiro, "f_tef"},
          {"indice_tef", ftInteger, TextoInteiro, "f_tef_indice", -1},
          {"deliverymuch", ftString, Texto, "f_integracao_deliverymuch"},
          {"ifood", ftString, Texto, "f_integracao_ifood"},
          {"exporta_integracao", ftBoolean, Flag, "f_integracao_balaio"},
          {"pix_anotaai", ftInteger, Inteiro, "f_integracao_anotaai_pix"},
          {"uuid", ftString, Texto, "uuid"},
          {"sfi_codigo", ftInteger, Regra, "codigo_sat", {}, RegraCodigoSAT},
          {"nfi_codigo", ftInteger, Regra, "codigo_nfce", {}, RegraCodigoNFCe},
          {"forma_padrao", ftBoolean, Flag, "f_forma_padrao"},
          {"id_conta", ftInteger, Regra, "f_plano_conta_crediario_id", {}, RegraContaCrediario},  // only when > 0
          {"sit_001", ftInteger, Situacao},
      }};
  return r;
}

// periodicidade_inicio and id_empresa are constants, 0 and 1, so what the platform sends has no
// influence on them. The down-payment flag is read through TextoInteiro, like the coupon's
// first-purchase flag, and not through Flag as the booleans of the payment methods are.
const TRegistroImportacao& CondicaoPagamento() {
  static const TRegistroImportacao r{
      .Caminho = "/condicoes-pagamento",
      .LinhaConsulta = "Consultando Condição Pagamento ...",
      .Tabela = "condicaopagamento",
      .ChavePrimaria = "id_condicaopagamento",
      .AutoIncremento = false,
      .Confirmacao = TConfirmacao::ChavePositiva,
      .Inativo = TInativo::Salva,
      .LinhaVazia = "Nenhuma condição de pagamento recebida ...",
      .TagSave = "[SAVE CONDIÇÃO DE PAGAMENTO] ",
      .Colunas = {
          {"id_condicaopagamento", ftInteger, TextoInteiro, "sistema_codigo"},
          {"descricao", ftString, Texto, "descricao"},
          {"numero_parcelas", ftInteger, Inteiro, "qtde_parcela"},
          {"periodicidade", ftInteger, Inteiro, "periodicidade"},
          {"periodicidade_inicio", ftInteger, Constante, {}, 0},
          {"id_empresa", ftInteger, Constante, {}, 1},
          {"possui_entrada", ftBoolean, TextoInteiro, "entrada"},  // text->integer, then a flag
          {"uuid", ftString, Texto, "uuid"},
          {"id_situacao", ftInteger, Situacao},
      }};
  return r;
}

}  // namespace

// Gives other code access to the mapping, whose function is local to this source file. An empty
// code gives 10, "04" gives 4 and an unlisted "77" gives 1.
int TImportacaoPratix::ToCodigoSATParaIndice(const QString& aCodigoSAT) {
  return ToIndicePagamentoFiscal(aCodigoSAT);
}
// Uses the same table as SAT, so equal codes always give equal indexes. If the two lists ever have
// to differ, this is the place to separate them; an entry changed in the table changes both.
int TImportacaoPratix::ToCodigoNFCeParaIndice(const QString& aCodigoNFCe) {
  return ToIndicePagamentoFiscal(aCodigoNFCe);
}

// This function and the receive functions after it are the ones the run order points at. Each only
// picks its description, so a change in how a register is read belongs in the description, and a
// change in when it is received belongs in the run order.
TResultadoRegistro TImportacaoPratix::DoReceiveOpcionais() {
  return DoReceive(Opcionais());
}
// Runs after both options and categories have been received, since each link carries the id of one
// of each.
TResultadoRegistro TImportacaoPratix::DoReceiveOpcionaisCategoria() {
  return DoReceive(OpcionaisCategoria());
}
TResultadoRegistro TImportacaoPratix::DoReceiveOpcionalFichaTecnica() {
  return DoReceive(OpcionalFichaTecnica());
}
TResultadoRegistro TImportacaoPratix::DoReceiveEtapas() {
  return DoReceive(Etapas());
}
// Needs steps, options and products to have been received, because a choice names its step and
// then an option or a product.
TResultadoRegistro TImportacaoPratix::DoReceiveEtapasOpcoes() {
  return DoReceive(EtapasOpcoes());
}
TResultadoRegistro TImportacaoPratix::DoReceiveEtapasProdutos() {
  return DoReceive(EtapasProdutos());
}
TResultadoRegistro TImportacaoPratix::DoReceivePromocoes() {
  return DoReceive(Promocoes());
}
TResultadoRegistro TImportacaoPratix::DoReceivePromocoesAgenda() {
  return DoReceive(PromocoesAgenda());
}
// Depends on the promotions and the products received earlier in the run: each row carries
// id_promocao and id_produto.
TResultadoRegistro TImportacaoPratix::DoReceivePromocoesProdutos() {
  return DoReceive(PromocoesProdutos());
}
TResultadoRegistro TImportacaoPratix::DoReceiveCupons() {
  return DoReceive(Cupons());
}
TResultadoRegistro TImportacaoPratix::DoReceiveCuponsAgenda() {
  return DoReceive(CuponsAgenda());
}
// Received before the payment terms. No column of either register refers to the other, so nothing
// in these descriptions ties the two together.
TResultadoRegistro TImportacaoPratix::DoReceiveFormaPagamento() {
  return DoReceive(FormaPagamento());
}
TResultadoRegistro TImportacaoPratix::DoReceiveCondicaoPagamento() {
  return DoReceive(CondicaoPagamento());
}

// Writes options from JSON text the caller already has, without fetching anything. It uses the
// same description as DoReceiveOpcionais, so both ways apply the same columns and rules. The
// functions below do this for the other registers.
QString TImportacaoPratix::DoGravaOpcionais(const QString& a) {
  return DoGrava(Opcionais(), a);
}
QString TImportacaoPratix::DoGravaOpcionaisCategoria(const QString& a) {
  return DoGrava(OpcionaisCategoria(), a);
}
QString TImportacaoPratix::DoGravaOpcionalFichaTecnica(const QString& a) {
  return DoGrava(OpcionalFichaTecnica(), a);
}
QString TImportacaoPratix::DoGravaEtapas(const QString& a) {
  return DoGrava(Etapas(), a);
}
// The text passed in must be the answer of the step choices path: the rule for id_registro looks
// for "tipo", "opcional_id" and "produto_id" by name in each element.
QString TImportacaoPratix::DoGravaEtapasOpcoes(const QString& a) {
  return DoGrava(EtapasOpcoes(), a);
}
QString TImportacaoPratix::DoGravaEtapasProdutos(const QString& a) {
  return DoGrava(EtapasProdutos(), a);
}
QString TImportacaoPratix::DoGravaPromocoes(const QString& a) {
  return DoGrava(Promocoes(), a);
}
QString TImportacaoPratix::DoGravaPromocoesAgenda(const QString& a) {
  return DoGrava(PromocoesAgenda(), a);
}
QString TImportacaoPratix::DoGravaPromocoesProdutos(const QString& a) {
  return DoGrava(PromocoesProdutos(), a);
}
QString TImportacaoPratix::DoGravaCupons(const QString& a) {
  return DoGrava(Cupons(), a);
}
QString TImportacaoPratix::DoGravaCuponsAgenda(const QString& a) {
  return DoGrava(CuponsAgenda(), a);
}
// The fiscal code and credit account rules apply here as they do on receiving, so a credit account
// of 0 in the text still leaves the store's account untouched.
QString TImportacaoPratix::DoGravaFormaPagamento(const QString& a) {
  return DoGrava(FormaPagamento(), a);
}
QString TImportacaoPratix::DoGravaCondicaoPagamento(const QString& a) {
  return DoGrava(CondicaoPagamento(), a);
}

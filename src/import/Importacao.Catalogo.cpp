// The product catalogue as received from the platform: units, categories, ingredients, size names,
// products, availability by weekday, recipes and print tickets. Each register is one description; the
// rules that are more than a plain mapping (category picture and colour, product origin, the size names
// kept in one row) are the small functions next to it.
#include <QDir>

#include "Helper.Json.h"
#include "Importacao.Motor.h"
#include "Importacao.Pratix.h"
#include "Importacao.Registro.h"
#include "Util.Caminhos.h"
#include "Util.Excecao.h"
#include "Util.System.h"

namespace {

using enum TFieldType;
using enum TLeitura;

// ---- Rules ----------------------------------------------------------------------------------------------

QString ToArquivoImagemCategoria(const TLinhaImportacao& aLinha, bool aRegistrarRecusa) {
  // The result is either a full path or an empty string, and both category rules below rest on
  // that: one stores the path, the other turns "not empty" into a flag, so a category's picture
  // and its icon flag cannot disagree. aRegistrarRecusa changes only the logging, not the result.
  const QString imagem = THelperJson::ToTexto(aLinha.Elemento, QStringLiteral("imagem"));
  // A category without a picture is an ordinary case, so it leaves before the name check and puts
  // nothing in the log.
  if (imagem.isEmpty()) return QString();
  // "imagem" is a file name chosen on the platform: a name with a folder part, a drive or ".." could point
  // anywhere on the store's computer, so no path is built from it.
  if (!TUtilCaminhos::IsNomeArquivoSimples(imagem)) {
    // Two columns of the same category run this check on the same name. Only the caller that
    // stores the path asks for the log line, so one refused name is reported once and not twice.
    if (aRegistrarRecusa)
      aLinha.Importador.DoEnviaLog(QStringLiteral("Imagem de categoria ignorada (nome de arquivo inválido): ") +
                                   imagem);
    // A refusal gives the same value as "no picture" and throws nothing, so a bad file name costs
    // the category its picture but does not make this rule stop the save.
    return QString();
  }
  // The two strings are joined as they are, so the folder has to end in a separator already. With
  // a folder "x/" and the name "pizza.png" the result is "x/pizza.png".
  return TUtilCaminhos::PastaImagensCategoria() + imagem;
}

// An empty path is still a value here: the QString becomes an optional that holds an empty text,
// which is not the same as std::nullopt. Keep that difference in mind when adding an early return
// to a rule.
std::optional<QVariant> RegraArquivoImagem(const TLinhaImportacao& aLinha, const TColunaImportacao&) {
  return ToArquivoImagemCategoria(aLinha, true);
}

// The flag is worked out again from the element and not read from the arquivo_img value, so it
// does not depend on the order of the two columns. A refused name gives false, just like a missing
// picture.
std::optional<QVariant> RegraExibirIcone(const TLinhaImportacao& aLinha, const TColunaImportacao&) {
  return !ToArquivoImagemCategoria(aLinha, false).isEmpty();
}

// "#1a2b3c" becomes "$003c2b1a" (the desktop colour order BBGGRR); white, exactly "#ffffff", means none.
std::optional<QVariant> RegraCorCategoria(const TLinhaImportacao& aLinha, const TColunaImportacao&) {
  // The member name is fixed in this rule, so changing "cor_touch" in the column entry alone would
  // not change what is read here.
  QString cor = THelperJson::ToTexto(aLinha.Elemento, QStringLiteral("cor_touch"));
  // The comparison is case-sensitive and runs on the text as received, before the "#" is removed.
  // "#ffffff" ends here with an empty text, while "#FFFFFF" goes on to the conversion.
  if (cor.isEmpty() || cor == QLatin1String("#ffffff")) return QString();
  // The conversion works on the bare digits: "#1a2b3c" is "1a2b3c" from here on.
  cor.remove(QLatin1Char('#'));
  // "$00" supplies the hexadecimal mark and the zero top byte, and the call supplies the other six
  // digits with red and blue swapped: "1a2b3c" gives "3c2b1a", so the column receives "$003c2b1a".
  return QStringLiteral("$00") + TUtilSystem::ToHexToTStr(cor);
}

// Unlike the category rules, this one takes the member name from its column entry
// ("origem_producao" in Produtos), so it could serve another column with the same two values.
std::optional<QVariant> RegraTipoProducao(const TLinhaImportacao& aLinha, const TColunaImportacao& aColuna) {
  // Only the exact upper-case text "TERCEIROS" gives "T". Any other text, an empty one included,
  // falls to "P", so a new origin sent by the platform would be stored as "P" until it gets a case
  // here.
  const bool terceiros = THelperJson::ToTexto(aLinha.Elemento, aColuna.Membro) == QLatin1String("TERCEIROS");
  return terceiros ? QStringLiteral("T") : QStringLiteral("P");
}

// The five size names arrive as five elements (small, medium, large, extra large, extra) and live in the
// company's single row of desc_tamanho_material.
void GravaTamanhos(TImportacaoPratix& aImportador, const TRegistroImportacao& aRegistro, const TJsonArray& aRegistros,
                   TMapaUuid& aMapa, TConfirmacoes& aConfirmacoes) {
  const QString membro = QStringLiteral("tamanho_descricao");
  // The explicit return type matters: it hands back a reference into aRegistros, where a plain
  // lambda would copy the element at each call. The reference is good only while the received
  // array lives.
  auto elemento = [&](int i) -> const TJsonValor& {
    // A list with fewer than five elements is refused as a whole. The exception leaves before any
    // parameter is built, so a short list cannot overwrite stored size names with blanks.
    if (i >= static_cast<int>(aRegistros.size()))
      throw EZelpo(QStringLiteral("Índice %1 fora do intervalo: esperados 5 tamanhos, recebidos %2")
                       .arg(i)
                       .arg(aRegistros.size()));
    return aRegistros[static_cast<size_t>(i)];
  };
  QString nomes[5];
  // The position in the list alone decides the size: element 0 is small and element 4 is extra.
  // Reading from the last one down makes a short list fail on the first read, so with 3 elements
  // received the message names index 4, "esperados 5" and "recebidos 3". Elements after the fifth
  // are not looked at.
  for (int i = 4; i >= 0; --i) nomes[i] = THelperJson::ToTexto(elemento(i), membro);

  TParams params;
  // The key is the constant 1 and not a code from the elements, which is what brings all five
  // names into one row. The parameter name has to match the ChavePrimaria given in ProdutoTamanho.
  params.AddInteger(QStringLiteral("id_empresa"), 1);
  params.AddString(QStringLiteral("tamanho_p"), nomes[0]);
  params.AddString(QStringLiteral("tamanho_m"), nomes[1]);
  params.AddString(QStringLiteral("tamanho_g"), nomes[2]);
  params.AddString(QStringLiteral("tamanho_gg"), nomes[3]);
  params.AddString(QStringLiteral("tamanho_extra"), nomes[4]);
  // The row merges five elements, each with a uuid of its own, so none of them is stored as the
  // row's uuid. They are used only for the confirmations below.
  params.AddString(QStringLiteral("uuid"), QString());
  const int chave = TMotorImportacao::ToSalvar(aImportador, aRegistro, params, aMapa);

  // A key below 1 means there is no saved row to confirm. Leaving here confirms none of the five
  // elements, so the confirmations are given for all of them or for none.
  if (chave < 1) return;
  // Each of the five elements is confirmed under its own uuid but with the same key, because they
  // share the one row. The index cannot fail here, since the reads above have already proved that
  // elements 0 to 4 exist.
  for (int i = 0; i < 5; ++i)
    aConfirmacoes.DoAdicionar(THelperJson::ToTexto(elemento(i), QStringLiteral("uuid")), chave);
}

// ---- Registers ------------------------------------------------------------------------------------------

const TRegistroImportacao& Unidade() {
  // The description is built once, on the first call, and each later call returns the same object,
  // so receiving and saving cannot drift apart. A column entry is positional: database column,
  // type, way of reading, JSON member, constant value, rule. The empty braces in a Constante entry
  // stand in for the member it does not read. The named fields must keep the order in which the
  // struct declares them, or the code does not compile.
  static const TRegistroImportacao r{
      .Caminho = "/unidades",
      .LinhaConsulta = "Consultando Unidades Online ...",
      .Tabela = "unidades",
      .ChavePrimaria = "uni_001",
      .AutoIncremento = false,
      .Confirmacao = TConfirmacao::ChavePositiva,
      .Inativo = TInativo::Salva,
      .LinhaVazia = "Nenhuma unidade recebida ...",
      .TagSave = "[SAVE UNIDADES] ",
      .Colunas =
          {
              {"uni_001", ftInteger, TextoInteiro, "sistema_codigo"},
              {"uni_002", ftString, Texto, "descricao"},
              {"uni_003", ftString, Texto, "sigla"},
              {"emp_001", ftInteger, Constante, {}, 1},
              {"uuid", ftString, Texto, "uuid"},
              {"sit_001", ftInteger, Situacao},
          },
  };
  return r;
}

// The mass-change breaker finds the active rows through the column read as Situacao, here sit_001,
// and counts those holding 4. Without that entry the register would count as one that deactivates
// nothing and would no longer be guarded. The breaker also selects the primary key and a column
// named uuid from the table.
const TRegistroImportacao& Categorias() {
  // "imagem" feeds two columns. The entry for arquivo_img is the one that logs a refused name, so
  // removing it would leave b_exibir_icone refusing the same names silently.
  static const TRegistroImportacao r{
      .Caminho = "/categorias",
      .LinhaConsulta = "Consultando Categorias Online ...",
      .Tabela = "categoria",
      .ChavePrimaria = "cat_001",
      .AutoIncremento = false,
      .Confirmacao = TConfirmacao::ChavePositiva,
      .Inativo = TInativo::Salva,
      .LinhaVazia = "Nenhuma categoria recebida ...",
      .TagSave = "[SAVE CATEGORIAS] ",
      .Colunas =
          {
              {"cat_001", ftInteger, TextoInteiro, "sistema_codigo"},
              {"cat_002", ftString, Texto, "descricao"},
              {"cat_003", ftInteger, Constante, {}, 1},
              {"nao_totaliza_cupom", ftBoolean, Flag, "categoria_nao_totaliza"},
              {"maximo_opcionais", ftInteger, Inteiro, "maximo_opcionais"},
              {"minimo_opcionais", ftInteger, Inteiro, "minimo_opcionais"},
              {"exporta_integracao", ftBoolean, Booleano, "integra_balaio"},
              {"ordem_online", ftInteger, Inteiro, "ordem_balaio"},
              {"exibe_touch", ftInteger, Inteiro, "exibe_tela_touch"},
              {"exibe_comanda", ftInteger, Inteiro, "exibe_comanda_mobile"},
              {"nao_fraciona_outra_categoria", ftInteger, Inteiro, "nao_fraciona_outra_categoria"},
              {"favorito", ftInteger, Inteiro, "favorito"},
              {"emp_001", ftInteger, Constante, {}, 1},
              {"uuid", ftString, Texto, "uuid"},
              {"arquivo_img", ftString, Regra, "imagem", {}, RegraArquivoImagem},
              {"b_exibir_icone", ftBoolean, Regra, "imagem", {}, RegraExibirIcone},
              {"cor", ftString, Regra, "cor_touch", {}, RegraCorCategoria},
              {"sit_001", ftInteger, Situacao},
          },
  };
  return r;
}

// The situation column is id_situacao here and not sit_001. That needs no special case in the
// breaker, which takes the column name from the entry read as Situacao.
const TRegistroImportacao& Ingredientes() {
  // The unit comes from "id_unidade_local", whereas products read theirs from "id_unidade", so the
  // two entries are not interchangeable.
  static const TRegistroImportacao r{
      .Caminho = "/ingredientes",
      .LinhaConsulta = "Consultando Ingredientes Online ...",
      .Tabela = "composicao",
      .ChavePrimaria = "id_composicao",
      .AutoIncremento = false,
      .Confirmacao = TConfirmacao::ChavePositiva,
      .Inativo = TInativo::Salva,
      .LinhaVazia = "Nenhum ingrediente recebido ...",
      .TagSave = "[SAVE INGREDIENTES] ",
      .Colunas =
          {
              {"id_composicao", ftInteger, TextoInteiro, "sistema_codigo"},
              {"descricao", ftString, Texto, "descricao"},
              {"valor_custo", ftFloat, Decimal, "valor_custo"},
              {"estoque", ftFloat, Decimal, "estoque"},
              {"estoque_minimo", ftFloat, Decimal, "estoque_minimo"},
              {"id_empresa", ftInteger, Constante, {}, 1},
              {"uuid", ftString, Texto, "uuid"},
              {"id_unidade", ftInteger, Inteiro, "id_unidade_local"},
              {"id_situacao", ftInteger, Situacao},
          },
  };
  return r;
}

// With no columns there is no situation column, and inactive elements are saved and not deleted,
// so the mass-change breaker does not guard this register at any limit. The protection against a
// partial list is the count check in GravaTamanhos.
const TRegistroImportacao& ProdutoTamanho() {
  static const TRegistroImportacao r{
      .Caminho = "/tamanhos",
      .LinhaConsulta = "Consultando Tamanhos Online ...",
      .Tabela = "desc_tamanho_material",
      .ChavePrimaria = "id_empresa",
      .AutoIncremento = false,
      .Confirmacao = TConfirmacao::ChavePositiva,
      .Inativo = TInativo::Salva,
      .LinhaVazia = "Nenhum tamanho recebido ...",
      .TagSave = "[SAVE TAMANHOS] ",
      .Colunas = {},  // id_empresa = 1, tamanho_p .. tamanho_extra, uuid = "": see GravaTamanhos
      .Gravacao = GravaTamanhos,
  };
  return r;
}

// An inactive product is saved, not deleted. For the breaker it hits the row whose mat_001 equals
// a positive sistema_codigo; without such a code it hits the row with the smallest key among those
// sharing its uuid. It counts only if that row has sit_001 = 4 now, and a row hit twice counts
// once.
const TRegistroImportacao& Produtos() {
  // Several names here are easy to cross. The product's name goes to mat_003, while the column
  // descricao holds its contents. valor_icms_retido reads the "st_retido" value and
  // valor_icms_substituto reads the "icms_retido" one. cso_codigo is a whole number and csosn_nfe
  // a text, each from its own member. The medium delivery price stands apart from the other
  // delivery prices.
  static const TRegistroImportacao r{
      .Caminho = "/produtos",
      .LinhaConsulta = "Consultando Produtos Online ...",
      .Tabela = "materiais",
      .ChavePrimaria = "mat_001",
      .AutoIncremento = false,
      .Confirmacao = TConfirmacao::ChavePositiva,
      .Inativo = TInativo::Salva,
      .LinhaVazia = "Nenhum produto recebido ...",
      .TagSave = "[SAVE PRODUTOS] ",
      .Colunas =
          {
              {"mat_001", ftInteger, TextoInteiro, "sistema_codigo"},
              {"mat_004", ftString, Texto, "codigo"},
              {"gtin", ftString, Texto, "ean13"},
              {"cat_001", ftInteger, Inteiro, "id_categoria"},
              {"mat_003", ftString, Texto, "descricao"},
              {"uni_001", ftInteger, Inteiro, "id_unidade"},
              {"und_estoque", ftInteger, Inteiro, "id_unidade_estoque"},
              {"conversao", ftFloat, Decimal, "qtde_conversao"},
              {"sem_taxa_servico", ftBoolean, Flag, "isento_taxa_servico"},
              {"fracionado", ftBoolean, Flag, "vende_fracionado"},
              {"b_peso_balanca", ftBoolean, Flag, "balanca_vende_por_peso"},
              {"b_exporta_peso_balanca", ftBoolean, Flag, "balanca_exporta_peso"},
              {"mtp_001", ftInteger, Inteiro, "controla_estoque"},
              {"mat_016", ftFloat, Decimal, "estoque_atual"},
              {"mat_006", ftFloat, Decimal, "valor_custo_ingrediente"},
              {"mat_012", ftFloat, Decimal, "valor_custo"},
              {"mat_018", ftFloat, Decimal, "percentual_lucro"},
              {"mat_008", ftFloat, Decimal, "valor_venda"},
              {"valor_tam_m_delivery", ftFloat, Decimal, "valor_tamanho_m_delivery"},
              {"valor_tabela2", ftFloat, Decimal, "valor_prazo"},
              {"b_venda_tamanho", ftBoolean, Flag, "vende_por_tamanho"},
              {"valor_tam_p", ftFloat, Decimal, "valor_tamanho_p"},
              {"valor_tam_m", ftFloat, Decimal, "valor_tamanho_m"},
              {"valor_tam_g", ftFloat, Decimal, "valor_tamanho_g"},
              {"valor_tam_gg", ftFloat, Decimal, "valor_tamanho_gg"},
              {"valor_tam_extra", ftFloat, Decimal, "valor_tamanho_extra"},
              {"valor_tam_p_delivery", ftFloat, Decimal, "valor_tamanho_p_delivery"},
              {"valor_tam_g_delivery", ftFloat, Decimal, "valor_tamanho_g_delivery"},
              {"valor_tam_gg_delivery", ftFloat, Decimal, "valor_tamanho_gg_delivery"},
              {"valor_tam_extra_delivery", ftFloat, Decimal, "valor_tamanho_extra_delivery"},
              {"tamanho_padrao", ftString, Texto, "tamanho_padrao"},
              {"ncm", ftString, Texto, "fiscal_ncm"},
              {"cest", ftString, Texto, "fiscal_cest"},
              {"orm_codigo", ftInteger, TextoInteiro, "fiscal_origem_mercadoria"},
              {"cfop_consumidor", ftString, Texto, "fiscal_cfop_venda_interna"},
              {"cst_consumidor", ftInteger, TextoInteiro, "fiscal_icms_cst"},
              {"cso_codigo", ftInteger, TextoInteiro, "fiscal_icms_csosn"},
              {"csosn_nfe", ftString, Texto, "fiscal_icms_csosn_nfe"},
              {"pis_codigo_saida", ftInteger, TextoInteiro, "fiscal_pis_cst"},
              {"cof_codigo_saida", ftInteger, TextoInteiro, "fiscal_cofins_cst"},
              {"icms", ftFloat, Decimal, "fiscal_icms_aliquota"},
              {"cofins", ftFloat, Decimal, "fiscal_cofins_aliquota"},
              {"pis", ftFloat, Decimal, "fiscal_pis_aliquota"},
              {"codigo_anp", ftString, Texto, "fiscal_anp_codigo"},
              {"descricao_anp", ftString, Texto, "fiscal_anp_descricao"},
              {"icms_partida", ftFloat, Decimal, "fiscal_anp_valor_partida_icms"},
              {"porcentagem_glp", ftFloat, Decimal, "fiscal_anp_percentagem_glp"},
              {"porcentagem_gnn", ftFloat, Decimal, "fiscal_anp_percentagem_gnn"},
              {"porcentagem_gni", ftFloat, Decimal, "fiscal_anp_percentagem_gni"},
              {"quantidade_tributavel", ftFloat, Decimal, "fiscal_qtde_tributavel"},
              {"und_tributavel", ftInteger, TextoInteiro, "id_unidade_tributavel"},
              {"base_icms_retido", ftFloat, Decimal, "fiscal_icms_bc_st_retido"},
              {"aliquota_icms_retido", ftFloat, Decimal, "fiscal_icms_percentagem_st_retido"},
              {"valor_icms_retido", ftFloat, Decimal, "fiscal_icms_valor_st_retido"},
              {"valor_icms_substituto", ftFloat, Decimal, "fiscal_icms_valor_icms_retido"},
              {"mat_021", ftInteger, Inteiro, "impressao_impressora"},
              {"imprime_delivery", ftBoolean, Flag, "impressao_imprime_delivery"},
              {"imprime_vale_produto", ftInteger, Inteiro, "impressao_imprime_vale_produto"},
              {"imprime_revisao", ftInteger, Inteiro, "impressao_imprime_revisao"},
              {"descricao", ftString, Texto, "composicao"},  // the list of contents, not the name
              {"modo_preparo", ftString, Texto, "modo_preparo"},
              {"disponibilidade_por_dia", ftBoolean, Flag, "integracao_disponivel_dia"},
              {"exporta_integracao", ftBoolean, Flag, "integracao_integra_delivery"},
              {"status_integracao", ftBoolean, Flag, "integracao_disponivel_online"},
              {"id_produto_vinculado", ftInteger, TextoInteiro, "vinculo_sistema_codigo"},
              {"qtde_conversao_vinculado", ftFloat, Decimal, "vinculado_fator_baixado"},
              {"tempo_producao", ftInteger, Inteiro, "tempo_preparo"},
              {"emp_001", ftInteger, Constante, {}, 1},
              {"uuid", ftString, Texto, "uuid"},
              {"destaque", ftInteger, Inteiro, "integracao_mais_vendido"},
              {"novidade", ftInteger, Inteiro, "integracao_novidade"},
              {"tipo_producao", ftString, Regra, "origem_producao", {}, RegraTipoProducao},
              {"sit_001", ftInteger, Situacao},
          },
  };
  return r;
}

// Inactive elements delete rows in this register, so it needs no situation column and the breaker
// treats every row of the table as at risk. With a limit of 30 and 100 rows, 31 rows hit hold the
// change back (3100 > 3000) and 30 let it pass, provided that 100 reaches the breaker's minimum
// table size.
const TRegistroImportacao& ProdutoDisponibilidadeDia() {
  // Confirmacao and Inativo belong together: a key of -1 is not zero, but it is not positive
  // either, so a confirmation of -1 fits ChaveNaoZero and would not fit the ChavePositiva used by
  // the registers that save inactive elements.
  static const TRegistroImportacao r{
      .Caminho = "/disponibilidade-dia",
      .LinhaConsulta = "Consultando Disponibilidade Dia Online ...",
      .Tabela = "materiais_agenda",
      .ChavePrimaria = "id",
      .AutoIncremento = true,
      .Confirmacao = TConfirmacao::ChaveNaoZero,
      .Inativo = TInativo::ApagaConfirmaMenosUm,
      .LinhaVazia = "Nenhuma disponiblidade recebida ...",
      .TagSave = "[SAVE DISPONIBILIADE] ",
      .Colunas =
          {
              {"id", ftInteger, TextoInteiro, "sistema_codigo"},
              {"id_produto", ftInteger, Inteiro, "id_produto"},
              {"dia_semana", ftInteger, Inteiro, "dia_semana"},
              {"dia_semana_extenso", ftString, Texto, "dia_semana_extenso"},
              {"hora_inicio", ftTime, Hora, "hora_inicio"},
              {"hora_fim", ftTime, Hora, "hora_fim"},
              {"uuid", ftString, Texto, "uuid"},
          },
  };
  return r;
}

// For a deletion the breaker looks up rows by uuid alone and ignores sistema_codigo, so the uuid
// column is what ties an inactive recipe line to its stored row. Dropping it from the columns
// would break that link for newly saved rows.
const TRegistroImportacao& ProdutoFichaTecnica() {
  // This is the only register here that sets PrefixoErro and the only deleting one that writes a
  // company number; the others leave the prefix at its default.
  static const TRegistroImportacao r{
      .Caminho = "/ficha-tecnica",
      .LinhaConsulta = "Consultando Fichas Técnicas Online ...",
      .Tabela = "materiais_composicao",
      .ChavePrimaria = "id",
      .AutoIncremento = true,
      .Confirmacao = TConfirmacao::ChaveNaoZero,
      .Inativo = TInativo::ApagaConfirmaMenosUm,
      .LinhaVazia = "Nenhuma ficha tecnica recebida ...",
      .TagSave = "[SAVE FICHA TÉCNICA] ",
      .PrefixoErro = "*** ERRO ***",
      .Colunas =
          {
              {"id", ftInteger, TextoInteiro, "sistema_codigo"},
              {"id_material", ftInteger, Inteiro, "id_produto"},
              {"id_empresa", ftInteger, Constante, {}, 1},
              {"quantidade", ftFloat, Decimal, "quantidade"},
              {"id_composicao", ftInteger, Inteiro, "composicao_id"},
              {"tipo", ftString, Texto, "composicao_tipo"},
              {"uuid", ftString, Texto, "uuid"},
          },
  };
  return r;
}

// Tickets follow the deleting pattern of availability and recipes: a generated key, no situation
// column, and the uuid as the link between an inactive element and its row.
const TRegistroImportacao& ProdutoTickets() {
  static const TRegistroImportacao r{
      .Caminho = "/tickets-impressao",
      .LinhaConsulta = "Consultando Tickets Impressão Online ...",
      .Tabela = "materiais_ticket",
      .ChavePrimaria = "id",
      .AutoIncremento = true,
      .Confirmacao = TConfirmacao::ChaveNaoZero,
      .Inativo = TInativo::ApagaConfirmaMenosUm,
      .LinhaVazia = "Nenhum ticket recebido ...",
      .TagSave = "[SAVE TICKET] ",
      .Colunas =
          {
              {"id", ftInteger, TextoInteiro, "sistema_codigo"},
              {"id_produto", ftInteger, Inteiro, "id_produto"},
              {"texto", ftString, Texto, "texto"},
              {"codigo_impressora", ftInteger, Inteiro, "impressora_codigo"},
              {"uuid", ftString, Texto, "uuid"},
          },
  };
  return r;
}

}  // namespace

// The receiving methods only choose a description and leave the work to DoReceive. None of them
// checks that another register came first, although products carry category and unit codes, so the
// order is up to the caller.
TResultadoRegistro TImportacaoPratix::DoReceiveUnidade() {
  return DoReceive(Unidade());
}
TResultadoRegistro TImportacaoPratix::DoReceiveCategorias() {
  return DoReceive(Categorias());
}
TResultadoRegistro TImportacaoPratix::DoReceiveIngredientes() {
  return DoReceive(Ingredientes());
}
// This goes through the same entry point as the plain registers; what sets sizes apart is the
// Gravacao function in the description, not a separate path here.
TResultadoRegistro TImportacaoPratix::DoReceiveProdutoTamanho() {
  return DoReceive(ProdutoTamanho());
}
TResultadoRegistro TImportacaoPratix::DoReceiveProdutos() {
  return DoReceive(Produtos());
}
TResultadoRegistro TImportacaoPratix::DoReceiveProdutoDisponibilidadeDia() {
  return DoReceive(ProdutoDisponibilidadeDia());
}
TResultadoRegistro TImportacaoPratix::DoReceiveProdutoFichaTecnica() {
  return DoReceive(ProdutoFichaTecnica());
}
TResultadoRegistro TImportacaoPratix::DoReceiveProdutoTickets() {
  return DoReceive(ProdutoTickets());
}

// The saving methods pass their text on unchanged, with the same description object that the
// matching receiving method uses. A change to a column or rule therefore applies to both ways in.
QString TImportacaoPratix::DoGravaUnidade(const QString& a) {
  return DoGrava(Unidade(), a);
}
QString TImportacaoPratix::DoGravaCategorias(const QString& a) {
  return DoGrava(Categorias(), a);
}
QString TImportacaoPratix::DoGravaIngredientes(const QString& a) {
  return DoGrava(Ingredientes(), a);
}
QString TImportacaoPratix::DoGravaProdutoTamanho(const QString& a) {
  return DoGrava(ProdutoTamanho(), a);
}
QString TImportacaoPratix::DoGravaProdutos(const QString& a) {
  return DoGrava(Produtos(), a);
}
QString TImportacaoPratix::DoGravaProdutoDisponibilidadeDia(const QString& a) {
  return DoGrava(ProdutoDisponibilidadeDia(), a);
}
QString TImportacaoPratix::DoGravaProdutoFichaTecnica(const QString& a) {
  return DoGrava(ProdutoFichaTecnica(), a);
}
// A new register needs its description above plus one method in each of the two groups, both
// naming the same description.
QString TImportacaoPratix::DoGravaProdutoTickets(const QString& a) {
  return DoGrava(ProdutoTickets(), a);
}

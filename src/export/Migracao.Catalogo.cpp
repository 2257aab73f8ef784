// The product catalogue as sent to the platform: units, categories, products (in lots), size names,
// ingredients, recipes, availability by weekday, print tickets and printers. Each register is one
// description; the values that are more than a column read one way (the category's colour and picture,
// the product's abbreviation, fiscal codes, picture name, GTIN and origin, the five size names of one row)
// are the small functions next to it.
#include <QHash>

#include "Migracao.Corpo.h"
#include "Migracao.Pratix.h"
#include "Migracao.Registro.h"
#include "Util.Constantes.h"
#include "Util.System.h"

namespace {

using enum TValorExportacao;

// ---- Rules ----------------------------------------------------------------------------------------------

// The stored colour as the platform's "#..." code: "$00" spells the start of a stored hexadecimal colour,
// and the nine named colours have fixed codes (kept in the stored blue-green-red digit order).
std::optional<TJsonValor> RegraCorTouch(const TLinhaExportacao& aLinha) {
  // A null colour reads as empty text, so null and empty both send an empty value and the key
  // itself stays.
  const QString cor = aLinha.Campo().AsString();
  if (cor.isEmpty()) return TJsonValor(QString());
  // "$000000FF" becomes "#0000FF": only the prefix is swapped, and the remaining digits keep their
  // stored order.
  if (cor.contains(QLatin1String("$00")))
    return TJsonValor(QString(cor).replace(QLatin1String("$00"), QLatin1String("#")));
  // Text that is neither hexadecimal nor a "cl" name is sent as empty.
  if (!cor.contains(QLatin1String("cl"))) return TJsonValor(QString());
  // Built once, on the first named colour, and then shared by later rows. The lookup is
  // case-sensitive.
  static const QHash<QString, QString> nomes = {
      {QStringLiteral("clWhite"), QStringLiteral("#FDFDFD")},  {QStringLiteral("clBlack"), QStringLiteral("#040404")},
      {QStringLiteral("clRed"), QStringLiteral("#010EFE")},    {QStringLiteral("clBlue"), QStringLiteral("#FB0000")},
      {QStringLiteral("clPurple"), QStringLiteral("#770077")}, {QStringLiteral("clAqua"), QStringLiteral("#F9F900")},
      {QStringLiteral("clYellow"), QStringLiteral("#00F7F7")}, {QStringLiteral("clMaroon"), QStringLiteral("#00007B")},
      {QStringLiteral("clGray"), QStringLiteral("#7E7E7E")},
  };
  // A "cl" name that is not in the table, such as "clGreen", gives an empty text.
  return TJsonValor(nomes.value(cor));
}

// The file-name part of the stored picture path (after its last slash, backslash or drive colon: the
// importer stores the path with the separator of the platform it ran on, and a name never holds one); no
// key for a category without picture.
std::optional<TJsonValor> RegraImagemCategoria(const TLinhaExportacao& aLinha) {
  const QString arquivo = aLinha.Campo().AsString();
  // Nullopt drops the key from the object, unlike the colour rule above, which keeps its key with
  // an empty value.
  if (arquivo.isEmpty()) return std::nullopt;
  // lastIndexOf gives -1 for a separator that is absent, so the largest of the three is the last
  // one present. "C:\img\pizza.jpg" has its colon at 1 and its last backslash at 6, so the name
  // starts at 7.
  const qsizetype separador = std::max({arquivo.lastIndexOf(QLatin1Char('\\')), arquivo.lastIndexOf(QLatin1Char('/')),
                                        arquivo.lastIndexOf(QLatin1Char(':'))});
  // Without any separator the position is -1 and mid(0) returns the whole text. A path that ends
  // in a separator gives an empty name, still sent under the key.
  return TJsonValor(arquivo.mid(separador + 1));
}

// Cleans the text first and cuts it afterwards, so the 39 characters are counted on what is really
// sent. The product's "descricao" key reads the same column without the cut.
std::optional<TJsonValor> RegraDescricaoAbreviada(const TLinhaExportacao& aLinha) {
  return TJsonValor(TUtilSystem::ToClearStringJson(aLinha.Campo().AsString()).left(39));
}

// Pads a code to at least two digits: 7 gives "07", 41 stays "41" and 102 stays "102", since
// rightJustified does not shorten. AsInteger reads a null as 0, hence "00", and raises EZelpo for
// text that is not a number, so callers that need a null told apart must test for it first.
QString ToCodigoDoisDigitos(const TCampo& aCampo) {
  const int codigo = aCampo.AsInteger();
  // The sign is taken off before padding and put back after, so that -5 gives "-05" and not "-5".
  const QString digitos = QString::number(std::abs(codigo)).rightJustified(2, QLatin1Char('0'));
  return codigo < 0 ? QLatin1Char('-') + digitos : digitos;
}

// A null CST reads as 0, so the first "fiscal_icms_cst" is "00" then.
std::optional<TJsonValor> RegraCodigoDoisDigitos(const TLinhaExportacao& aLinha) {
  return TJsonValor(ToCodigoDoisDigitos(aLinha.Campo()));
}

// The null test has to come before the conversion: once AsInteger has read the field, a null and a
// real 0 are both "00". Here a null gives empty text and a stored 0 gives "00".
std::optional<TJsonValor> RegraCodigoDoisDigitosOuVazio(const TLinhaExportacao& aLinha) {
  // A TCampo holds only a pointer to the record set and a position, so keeping it copies no value.
  // It reads whatever row is current, and is good only while the record set lives.
  const TCampo campo = aLinha.Campo();
  return TJsonValor(campo.IsNull() ? QString() : ToCodigoDoisDigitos(campo));
}

// The picture's name in the archive of Migracao.Imagens.cpp: the product code + ".jpg".
std::optional<TJsonValor> RegraImagemProduto(const TLinhaExportacao& aLinha) {
  // The first column only answers whether there is a picture; its content is not used. An empty
  // text that is not null therefore still produces a file name.
  if (aLinha.Campo().IsNull()) return TJsonValor(QString());
  return TJsonValor(aLinha.Campo2().AsString() + QStringLiteral(".jpg"));
}

// The GS1 test: 8, 12, 13 or 14 digits once ".", "/" and "-" are removed, the last one the check digit of
// the others (weights 3 and 1 alternating from the rightmost data digit).
bool IsGtinValido(QString aGtin) {
  // The argument is taken by value, so these edits leave the caller's text alone. Only these three
  // marks are removed; a space between digits stays and fails the digit test below.
  aGtin.remove(QLatin1Char('.')).remove(QLatin1Char('/')).remove(QLatin1Char('-'));
  aGtin = aGtin.trimmed().toUpper();
  const qsizetype n = aGtin.size();
  // Also turns away empty text, which keeps the index n - 1 used below in range.
  if (n != 8 && n != 12 && n != 13 && n != 14) return false;
  // Compares against ASCII '0' to '9', because the sum below subtracts '0' from each code unit; a
  // digit of another script would give a wrong value there.
  for (QChar c : aGtin)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  int soma = 0;
  // Starts at the digit left of the check digit with weight 3, and 4 - peso flips it between 3 and
  // 1. For "12345670" the data digits from the right give 21 + 6 + 15 + 4 + 9 + 2 + 3 = 60.
  for (qsizetype i = n - 2, peso = 3; i >= 0; --i, peso = 4 - peso) soma += (aGtin.at(i).unicode() - u'0') * peso;
  // The outer % 10 turns 10 into 0 when the sum is a multiple of ten: a sum of 60 needs the check
  // digit 0, a sum of 47 needs 3.
  return (10 - soma % 10) % 10 == aGtin.at(n - 1).unicode() - u'0';
}

// The column's text as it is, and only when it holds a valid GTIN.
std::optional<TJsonValor> RegraEan13(const TLinhaExportacao& aLinha) {
  const QString gtin = aLinha.Campo().AsString();
  // The test strips its own copy, so "1234567-0" passes and is sent with its hyphen. When it fails
  // the key is left out, not sent empty.
  if (!IsGtinValido(gtin)) return std::nullopt;
  return TJsonValor(gtin);
}

// Only an exact capital "T" means third-party production; a null, an empty text or any other
// letter counts as the company's own.
std::optional<TJsonValor> RegraOrigemProducao(const TLinhaExportacao& aLinha) {
  return TJsonValor(aLinha.Campo().AsString() == QLatin1String("T") ? QStringLiteral("TERCEIROS")
                                                                    : QString::fromUtf8("PRÓPRIA"));
}

// The company's one row of size names becomes five objects (small to extra), all under its key.
int CorpoTamanhos(const TRegistroExportacao&, TRecordSet& aDados, TEscritorJson& aEscritor) {
  struct TTamanho {
    const char* Coluna;
    const char* Sigla;
  };
  // The order of this table fixes the "ordem" numbers, so a new size inserted in the middle
  // renumbers the ones after it. Each Coluna must be a field of the loaded row, since FieldByName
  // raises EZelpo for a missing one.
  static const TTamanho tamanhos[] = {
      {"tamanho_p", "P"}, {"tamanho_m", "M"}, {"tamanho_g", "G"}, {"tamanho_gg", "GG"}, {"tamanho_extra", "E"}};
  // Only the first row is read: the cursor is placed there and not moved again.
  aDados.First();
  // Read once, because the five objects share it. They are told apart by "ordem" and
  // "tamanho_sigla", not by "sistema_codigo".
  const QString codigo = aDados.FieldByName(QStringLiteral("id_empresa")).AsString();
  int ordem = 0;
  for (const TTamanho& t : tamanhos) {
    aEscritor.InicioObjeto();
    aEscritor.Chave(u"sistema_codigo");
    aEscritor.Texto(codigo);
    aEscritor.Chave(u"tamanho_descricao");
    // An object is written for each size even when its column is null, so the numbering has no
    // gaps.
    aEscritor.Texto(TUtilSystem::ToClearStringJson(aDados.FieldByName(QLatin1String(t.Coluna)).AsString()));
    aEscritor.Chave(u"ordem");
    // Incremented before it is written: P gets 1 and E gets 5.
    aEscritor.Inteiro(++ordem);
    aEscritor.Chave(u"tamanho_sigla");
    aEscritor.Texto(QString::fromLatin1(t.Sigla));
    aEscritor.FimObjeto();
  }
  // One row was read, so the result is 1 although five objects were written.
  return 1;
}

// ---- Registers ------------------------------------------------------------------------------------------

const TRegistroExportacao& Unidades() {
  // A function-local static is built on the first call and lives until the program ends, so the
  // returned reference stays valid. The load, export, send and GUID methods below all go through
  // this same description, which keeps them in agreement. The designated initialisers must follow
  // the order in which the struct declares its members. Each entry of Chaves gives the JSON key,
  // the kind of value and, where one is read, the column.
  static const TRegistroExportacao r{
      .Sufixo = "Unidades",
      .Tabela = "unidades",
      .Ordem = "uni_001",
      .Caminho = Constantes::PATH_UNIDADES,
      .ChavePrimaria = "uni_001",
      .TagLoad = "[LOAD UNIDADES] ",
      .TagExport = "[EXPORT JSON UNIDADES] ",
      .TagSend = "[SEND UNIDADES] ",
      .TagSave = "[SAVE UUID UNIDADES] ",
      .Chaves =
          {
              {"sistema_codigo", Texto, "uni_001"},
              {"sigla", TextoLimpo, "uni_003"},
              {"descricao", TextoLimpo, "uni_002"},
              {"status", Situacao, "sit_001"},
          },
  };
  return r;
}

// "ordem_online" feeds two keys, as text for "ordem_online" and as a number for "ordem_balaio", so
// a change to that column reaches both. "cor_touch" and "imagem" go through the rules above: the
// first always has a value, the second may be absent from the object. "validade" is the constant 0
// and reads no column.
const TRegistroExportacao& Categorias() {
  static const TRegistroExportacao r{
      .Sufixo = "Categorias",
      .Tabela = "categoria",
      .Ordem = "cat_001",
      .Caminho = Constantes::PATH_CATEGORIAS,
      .ChavePrimaria = "cat_001",
      .TagLoad = "[LOAD CATEGORIAS] ",
      .TagExport = "[EXPORT JSON CATEGORIAS] ",
      .TagSend = "[SEND CATEGORIAS] ",
      .TagSave = "[SAVE UUID CATEGORIAS] ",
      .Chaves =
          {
              {"sistema_codigo", Texto, "cat_001"},
              {"descricao", TextoLimpo, "cat_002"},
              {"exibe_comanda_mobile", Texto, "exibe_comanda"},
              {"exibe_tela_touch", Texto, "exibe_touch"},
              {"favorito", Texto, "favorito"},
              {"cor_touch", Regra, "cor", {}, RegraCorTouch},
              {"minimo_opcionais", Inteiro, "minimo_opcionais"},
              {"maximo_opcionais", Inteiro, "maximo_opcionais"},
              {"categoria_nao_totaliza", Flag, "nao_totaliza_cupom"},
              {"nao_fraciona_outra_categoria", Inteiro, "nao_fraciona_outra_categoria"},
              {"exibe_imagem", Flag, "b_exibir_icone"},
              {"ordem_online", Texto, "ordem_online"},
              {"integra_balaio", Flag, "exporta_integracao"},
              {"ordem_balaio", Inteiro, "ordem_online"},
              {"validade", Constante, {}, 0},
              {"imagem", Regra, "arquivo_img", {}, RegraImagemCategoria},
              {"status", Situacao, "sit_001"},
          },
  };
  return r;
}

// The one register here that sets Lotes and LinhaLote. The position of the entries matters:
// "fiscal_icms_cst" is listed twice, and a JSON reader that keeps the last of two equal keys sees
// the later one. A CST of 41 gives "41" in both; a null gives "00" first and "" at the end. For
// "imagem" the last item, "mat_004", is the second column, which RegraImagemProduto reads through
// Campo2 to form the file name, while "mat_010" only says whether there is a picture.
const TRegistroExportacao& Produtos() {
  static const TRegistroExportacao r{
      .Sufixo = "Produtos",
      .Tabela = "materiais",
      .Ordem = "mat_001",
      .Caminho = Constantes::PATH_PRODUTOS,
      .ChavePrimaria = "mat_001",
      .Lotes = true,
      .LinhaLote = "Enviando Produtos - Lote ",
      .TagLoad = "[LOAD PRODUTOS] ",
      .TagExport = {},  // a product that cannot be written reaches the box with the send tag alone
      .TagSend = "[SEND PRODUTOS] ",
      .TagSave = "[SAVE UUID PRODUTOS] ",
      .Chaves =
          {
              {"sistema_codigo", Inteiro, "mat_001"},
              {"codigo", TextoLimpo, "mat_004"},
              {"descricao", TextoLimpo, "mat_003"},
              {"descricao_abreviada", Regra, "mat_003", {}, RegraDescricaoAbreviada},
              {"impressao_impressora", Texto, "mat_021"},
              {"impressao_imprime_delivery", Flag, "imprime_delivery"},
              {"impressao_imprime_revisao", Inteiro, "imprime_revisao"},
              {"impressao_imprime_vale_produto", Inteiro, "imprime_vale_produto"},
              {"informacoes_complementares", Vazio},
              {"integracao_disponivel_dia", Flag, "disponibilidade_por_dia"},
              {"integracao_disponivel_online", Flag, "status_integracao"},
              {"integracao_integra_delivery", Flag, "exporta_integracao"},
              {"isento_taxa_servico", Flag, "sem_taxa_servico"},
              {"modo_preparo", TextoLimpo, "modo_preparo"},
              {"percentual_lucro", Decimal, "mat_018"},
              {"possui_codigo_barra", Vazio},
              {"dun14", Vazio},
              {"estoque_minimo", Constante, {}, 0},
              {"estoque_atual", Decimal, "mat_016"},
              {"controla_estoque", Inteiro, "mtp_001"},
              {"comissionado", Constante, {}, 0},
              {"composicao", TextoLimpo, "descricao"},
              {"balanca_exporta_peso", Flag, "b_exporta_peso_balanca"},
              {"balanca_vende_por_peso", Flag, "b_peso_balanca"},
              {"tamanho_padrao", Texto, "tamanho_padrao"},
              {"tempo_preparo", Decimal, "tempo_producao"},
              {"tipo_produto", Constante, {}, "PRODUTO"},
              {"qtde_conversao", Decimal, "conversao"},
              {"promocao_data_inicial", Nulo},
              {"promocao_data_final", Nulo},
              {"promocao_status", Constante, {}, 0},
              {"promocao_valor", Constante, {}, 0},
              {"fiscal_anp_codigo", Texto, "codigo_anp"},
              {"fiscal_anp_descricao", Texto, "descricao_anp"},
              {"fiscal_percentagem_glp", Decimal, "porcentagem_glp"},
              // The two natural-gas percentages go crossed, as the platform has always received them.
              {"fiscal_percentagem_gni", Decimal, "porcentagem_gnn"},
              {"fiscal_percentagem_gnn", Decimal, "porcentagem_gni"},
              {"fiscal_anp_valor_partida_icms", Decimal, "icms_partida"},
              {"fiscal_cest", Texto, "cest"},
              {"fiscal_cfop_devolucao_externa", Vazio},
              {"fiscal_cfop_devolucao_interna", Vazio},
              {"fiscal_cfop_venda_externa", Vazio},
              {"fiscal_cfop_venda_interna", Texto, "cfop_consumidor"},
              {"fiscal_cofins_aliquota", Decimal, "cofins"},
              {"fiscal_pis_aliquota", Decimal, "pis"},
              {"fiscal_icms_cst", Regra, "cst_consumidor", {}, RegraCodigoDoisDigitos},
              {"fiscal_icms_csosn", Texto, "cso_codigo"},
              {"fiscal_icms_csosn_nfe", Texto, "csosn_nfe"},
              {"fiscal_icms_aliquota", Decimal, "icms"},
              {"fiscal_ipi_cst", Vazio},
              {"fiscal_ipi_aliquota", Constante, {}, 0},
              {"fiscal_ncm", Texto, "ncm"},
              {"fiscal_origem_mercadoria", Texto, "orm_codigo"},
              {"fiscal_qtde_tributavel", Decimal, "quantidade_tributavel"},
              {"fiscal_regra_arredondamento", Constante, {}, "A"},
              {"valor_custo", Decimal, "mat_012"},
              {"valor_custo_ingrediente", Decimal, "mat_006"},
              {"valor_prazo", Decimal, "valor_tabela2"},
              {"valor_venda", Decimal, "mat_008"},
              {"valor_varejo", Constante, {}, 0},
              {"valor_tamanho_p", Decimal, "valor_tam_p"},
              {"valor_tamanho_m", Decimal, "valor_tam_m"},
              {"valor_tamanho_g", Decimal, "valor_tam_g"},
              {"valor_tamanho_gg", Decimal, "valor_tam_gg"},
              {"valor_tamanho_extra", Decimal, "valor_tam_extra"},
              {"valor_tamanho_p_delivery", Decimal, "valor_tam_p_delivery"},
              {"valor_tamanho_m_delivery", Decimal, "valor_tam_m_delivery"},
              {"valor_tamanho_g_delivery", Decimal, "valor_tam_g_delivery"},
              {"valor_tamanho_gg_delivery", Decimal, "valor_tam_gg_delivery"},
              {"valor_tamanho_extra_delivery", Decimal, "valor_tam_extra_delivery"},
              {"vende_fracionado", Flag, "fracionado"},
              {"vende_por_tamanho", Flag, "b_venda_tamanho"},
              {"vinculado_fator_baixa", Decimal, "qtde_conversao_vinculado"},
              {"vinculado_produto_codigo", Constante, {}, "0"},
              {"integracao_mais_vendido", Inteiro, "destaque"},
              {"integracao_novidade", Inteiro, "novidade"},
              {"imagem", Regra, "mat_010", {}, RegraImagemProduto, "mat_004"},
              {"ean13", Regra, "gtin", {}, RegraEan13},
              {"vinculado_produto_id", Inteiro, "id_produto_vinculado"},
              {"categoria_id", Inteiro, "cat_001"},
              {"unidade_venda_id", Inteiro, "uni_001"},
              {"unidade_estoque_id", Inteiro, "und_estoque"},
              {"fiscal_unidade_id_tributavel", Inteiro, "und_tributavel"},
              {"status", Situacao, "sit_001"},
              {"origem_producao", Regra, "tipo_producao", {}, RegraOrigemProducao},
              // Written a second time, empty for a product without CST.
              {"fiscal_icms_cst", Regra, "cst_consumidor", {}, RegraCodigoDoisDigitosOuVazio},
              {"fiscal_cofins_cst", Regra, "cof_codigo_saida", {}, RegraCodigoDoisDigitosOuVazio},
              {"fiscal_pis_cst", Regra, "pis_codigo_saida", {}, RegraCodigoDoisDigitosOuVazio},
          },
  };
  return r;
}

// Chaves is empty because CorpoTamanhos writes the objects itself: one row becomes five, which a
// list of one column per key cannot express. A key or a size is therefore added in that function,
// not here. No Ordem is given, unlike in the other registers, and the function reads a single row.
const TRegistroExportacao& Tamanhos() {
  static const TRegistroExportacao r{
      .Sufixo = "Tamanhos",
      .Tabela = "desc_tamanho_material",
      .Caminho = Constantes::PATH_TAMANHOS,
      .ChavePrimaria = "id_empresa",
      .TagLoad = "[LOAD TAMANHOS] ",
      .TagExport = "[EXPORT JSON TAMANHOS] ",
      .TagSend = "[SEND TAMANHOS] ",
      .TagSave = "[SAVE UUID TAMANHOS] ",
      .Chaves = {},  // sistema_codigo, tamanho_descricao, ordem, tamanho_sigla: see CorpoTamanhos
      .Corpo = CorpoTamanhos,
  };
  return r;
}

// The status comes from "id_situacao", where units, categories and products read "sit_001". The
// "id_composicao" sent here as "sistema_codigo" is the column name that FichaTecnica sends as
// "composicao_id", so the two must keep naming the same key.
const TRegistroExportacao& Ingredientes() {
  static const TRegistroExportacao r{
      .Sufixo = "Ingredientes",
      .Tabela = "composicao",
      .Ordem = "id_composicao",
      .Caminho = Constantes::PATH_INGREDIENTES,
      .ChavePrimaria = "id_composicao",
      .TagLoad = "[LOAD INGREDIENTES] ",
      .TagExport = "[EXPORT JSON INGREDIENTES] ",
      .TagSend = "[SEND INGREDIENTES] ",
      .TagSave = "[SAVE UUID INGREDIENTES] ",
      .Chaves =
          {
              {"sistema_codigo", Texto, "id_composicao"},
              {"descricao", TextoLimpo, "descricao"},
              {"estoque", Decimal, "estoque"},
              {"estoque_minimo", Decimal, "estoque_minimo"},
              {"unidade_id", Inteiro, "id_unidade"},
              {"valor_custo", Decimal, "valor_custo"},
              {"status", Situacao, "id_situacao"},
          },
  };
  return r;
}

// Links a product to an ingredient with a quantity: "produto_id" and "composicao_id" carry the two
// ids as numbers, while the row's own id goes as text. Ordem and ChavePrimaria differ here,
// "id_material" against "id", so neither can be replaced by the other.
const TRegistroExportacao& FichaTecnica() {
  static const TRegistroExportacao r{
      .Sufixo = "FichaTecnica",
      .Tabela = "materiais_composicao",
      .Ordem = "id_material",
      .Caminho = Constantes::PATH_FICHA_TECNICA,
      .ChavePrimaria = "id",
      .TagLoad = "[LOAD FICHA TÉCNICA] ",
      .TagExport = "[EXPORT JSON FICHA TECNICA] ",
      .TagSend = "[SEND PRODUTOS FICHA TÉCNICA] ",
      .TagSave = "[SAVE UUID FICHA TÉCNICA] ",
      .Chaves =
          {
              {"sistema_codigo", Texto, "id"},
              {"produto_id", Inteiro, "id_material"},
              {"quantidade", Decimal, "quantidade"},
              {"composicao_id", Inteiro, "id_composicao"},
              {"composicao_tipo", Texto, "tipo"},
          },
  };
  return r;
}

// The status is a constant, so a row goes out as "ATIVO" whatever the table holds. The weekday is
// sent twice, as a number from "dia_semana" and in words from "dia_semana_extenso"; they are
// separate columns and nothing here checks that they agree. The hours are sent as text.
const TRegistroExportacao& DisponibilidadeDia() {
  static const TRegistroExportacao r{
      .Sufixo = "DisponibilidadeDia",
      .Tabela = "materiais_agenda",
      .Ordem = "id",
      .Caminho = Constantes::PATH_DISPONIBILIDADE_DIA,
      .ChavePrimaria = "id",
      .TagLoad = "[LOAD DISPONIBILIDADE DIA] ",
      .TagExport = "[EXPORT JSON DISPONIBILIDADE DIA] ",
      .TagSend = "[SEND DISPONIBILIDADE DIA] ",
      .TagSave = "[SAVE UUID DISPONIBILIDADE DIA] ",
      .Chaves =
          {
              {"sistema_codigo", Texto, "id"},
              {"produto_id", Inteiro, "id_produto"},
              {"dia_semana", Decimal, "dia_semana"},
              {"hora_inicio", Texto, "hora_inicio"},
              {"hora_fim", Texto, "hora_fim"},
              {"dia_semana_extenso", Texto, "dia_semana_extenso"},
              {"status", Constante, {}, "ATIVO"},
          },
  };
  return r;
}

// The printer is named by "codigo_impressora", sent as text, and not by a row id; Impressoras
// sends its own "codigo" as a separate key beside "sistema_codigo". The ticket text goes through
// the TextoLimpo kind, as descriptions do.
const TRegistroExportacao& Ticket() {
  static const TRegistroExportacao r{
      .Sufixo = "Ticket",
      .Tabela = "materiais_ticket",
      .Ordem = "id",
      .Caminho = Constantes::PATH_TICKETS_IMPRESSAO,
      .ChavePrimaria = "id",
      .TagLoad = "[LOAD TICKET] ",
      .TagExport = "[EXPORT JSON TICKET] ",
      .TagSend = "[SEND TICKET] ",
      .TagSave = "[SAVE UUID TICKET] ",
      .Chaves =
          {
              {"sistema_codigo", Texto, "id"},
              {"produto_id", Inteiro, "id_produto"},
              {"texto", TextoLimpo, "texto"},
              {"impressora_codigo", Texto, "codigo_impressora"},
              {"status", Constante, {}, "ATIVO"},
          },
  };
  return r;
}

// Two identifiers are sent: "id" as "sistema_codigo" and "codigo" under its own name, with Ordem
// following the second and ChavePrimaria the first. The column "impressora" holds what is sent as
// "dispositivo_windows"; the readable name comes from "nome".
const TRegistroExportacao& Impressoras() {
  static const TRegistroExportacao r{
      .Sufixo = "Impressoras",
      .Tabela = "impressoras",
      .Ordem = "codigo",
      .Caminho = Constantes::PATH_IMPRESSORAS,
      .ChavePrimaria = "id",
      .TagLoad = "[LOAD IMPRESSORAS] ",
      .TagExport = "[EXPORT JSON IMPRESSORAS] ",
      .TagSend = "[SEND IMPRESSORAS] ",
      .TagSave = "[SAVE UUID IMPRESSORAS] ",
      .Chaves =
          {
              {"sistema_codigo", Texto, "id"},
              {"descricao", TextoLimpo, "nome"},
              {"dispositivo_windows", Texto, "impressora"},
              {"codigo", Texto, "codigo"},
              {"computador", Texto, "computador"},
              {"ip_local", Texto, "ip"},
              {"status", Constante, {}, "ATIVO"},
          },
  };
  return r;
}

}  // namespace

// The public methods from here on only pair a register with a shared operation, so a change of
// behaviour belongs in the operation and a change of content in the description. A new register
// needs one method in each of the four groups. The record set belongs to the caller and is passed
// on by reference.
void TMigracaoPratix::DoLoadUnidades(TRecordSet& aCDs) {
  DoLoad(Unidades(), aCDs);
}
void TMigracaoPratix::DoLoadCategorias(TRecordSet& aCDs) {
  DoLoad(Categorias(), aCDs);
}
void TMigracaoPratix::DoLoadProdutos(TRecordSet& aCDs) {
  DoLoad(Produtos(), aCDs);
}
void TMigracaoPratix::DoLoadTamanhos(TRecordSet& aCDs) {
  DoLoad(Tamanhos(), aCDs);
}
void TMigracaoPratix::DoLoadIngredientes(TRecordSet& aCDs) {
  DoLoad(Ingredientes(), aCDs);
}
void TMigracaoPratix::DoLoadFichaTecnica(TRecordSet& aCDs) {
  DoLoad(FichaTecnica(), aCDs);
}
void TMigracaoPratix::DoLoadDisponibilidadeDia(TRecordSet& aCDs) {
  DoLoad(DisponibilidadeDia(), aCDs);
}
void TMigracaoPratix::DoLoadTicket(TRecordSet& aCDs) {
  DoLoad(Ticket(), aCDs);
}
void TMigracaoPratix::DoLoadImpressoras(TRecordSet& aCDs) {
  DoLoad(Impressoras(), aCDs);
}

// Takes no record set, so the rows are not the caller's concern; it passes only the description.
QString TMigracaoPratix::ToExportJsonUnidades() {
  return ToExportJson(Unidades());
}
QString TMigracaoPratix::ToExportJsonCategorias() {
  return ToExportJson(Categorias());
}
// The one export that gets its rows from the caller, through the two-argument ToExportJson,
// matching the register that is sent in lots. The record set is not const, so the caller should
// not count on its cursor staying where it was.
QString TMigracaoPratix::ToExportJsonProdutos(TRecordSet& aCds) {
  return ToExportJson(Produtos(), aCds);
}
// The objects for this register come from CorpoTamanhos, so the text holds five per company row.
QString TMigracaoPratix::ToExportJsonTamanhos() {
  return ToExportJson(Tamanhos());
}
QString TMigracaoPratix::ToExportJsonIngredientes() {
  return ToExportJson(Ingredientes());
}
QString TMigracaoPratix::ToExportJsonFichaTecnica() {
  return ToExportJson(FichaTecnica());
}
QString TMigracaoPratix::ToExportJsonDisponibilidadeDia() {
  return ToExportJson(DisponibilidadeDia());
}
QString TMigracaoPratix::ToExportJsonTicket() {
  return ToExportJson(Ticket());
}
QString TMigracaoPratix::ToExportJsonImpressoras() {
  return ToExportJson(Impressoras());
}

// The result of DoSend is handed back unchanged, so the caller must look at it to learn how the
// register went.
TResultadoRegistro TMigracaoPratix::DoSendUnidades() {
  return DoSend(Unidades());
}
TResultadoRegistro TMigracaoPratix::DoSendCategorias() {
  return DoSend(Categorias());
}
// Called like the other registers: the split into lots is asked for by the description, not by
// this method.
TResultadoRegistro TMigracaoPratix::DoSendProdutos() {
  return DoSend(Produtos());
}
TResultadoRegistro TMigracaoPratix::DoSendTamanhos() {
  return DoSend(Tamanhos());
}
TResultadoRegistro TMigracaoPratix::DoSendIngredientes() {
  return DoSend(Ingredientes());
}
TResultadoRegistro TMigracaoPratix::DoSendFichaTecnica() {
  return DoSend(FichaTecnica());
}
TResultadoRegistro TMigracaoPratix::DoSendDisponibilidadeDia() {
  return DoSend(DisponibilidadeDia());
}
TResultadoRegistro TMigracaoPratix::DoSendTicket() {
  return DoSend(Ticket());
}
TResultadoRegistro TMigracaoPratix::DoSendImpressoras() {
  return DoSend(Impressoras());
}

// aJson must be the text that belongs to this register, because the description passed beside it
// names the table and the primary key. The integer from DoGravaGUID is returned as it is.
int TMigracaoPratix::DoGravaGUIDUnidades(const QString& aJson) {
  return DoGravaGUID(Unidades(), aJson);
}
int TMigracaoPratix::DoGravaGUIDCategorias(const QString& aJson) {
  return DoGravaGUID(Categorias(), aJson);
}
// Products have "mat_001" as ChavePrimaria, the same column that is sent as "sistema_codigo".
int TMigracaoPratix::DoGravaGUIDProdutos(const QString& aJson) {
  return DoGravaGUID(Produtos(), aJson);
}
// The primary key here is "id_empresa", which the five size objects share, so they all refer to
// the same row.
int TMigracaoPratix::DoGravaGUIDTamanhos(const QString& aJson) {
  return DoGravaGUID(Tamanhos(), aJson);
}
int TMigracaoPratix::DoGravaGUIDIngredientes(const QString& aJson) {
  return DoGravaGUID(Ingredientes(), aJson);
}
int TMigracaoPratix::DoGravaGUIDFichaTecnica(const QString& aJson) {
  return DoGravaGUID(FichaTecnica(), aJson);
}
int TMigracaoPratix::DoGravaGUIDDisponibilidadeDia(const QString& aJson) {
  return DoGravaGUID(DisponibilidadeDia(), aJson);
}
int TMigracaoPratix::DoGravaGUIDTicket(const QString& aJson) {
  return DoGravaGUID(Ticket(), aJson);
}
int TMigracaoPratix::DoGravaGUIDImpressoras(const QString& aJson) {
  return DoGravaGUID(Impressoras(), aJson);
}

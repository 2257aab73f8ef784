/*
 * Builds a synthetic product catalogue in which each value depends only on the product number and
 * the field, so separate runs and separate consumers get identical data. The table kCampos drives
 * it: ToTexto turns one entry and a product number into plain text, and ToJsonProduto walks the
 * table, quoting or not by type, to make one JSON object. DoGravarJsonProdutos strings those
 * objects into a file, while DoGravarFixture writes the platform description that points to it.
 * DoGravarFixture has to run first when the products go inside its folder, because it creates the
 * directories and opening a file does not.
 */
#pragma once
// The products the receive benchmarks offer: every member of the products register filled, the same
// value going to the JSON answer and to the database client's SQL.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <vector>

#include "Util.Excecao.h"
#include "Util.Json.h"

namespace bench {

// DoGravarFixture repeats this number inside a raw string literal, so the two must be changed
// together.
inline const QString kCnpj = QStringLiteral("12345678000199");
inline const QString kHash = QStringLiteral("HASHBENCH123");

// The type settles two things: the pattern of the generated value in ToTexto and whether
// ToJsonProduto quotes it. TextoNumero is digits sent as text, which keeps leading zeros that a
// JSON number could not carry.
enum class TTipo { Texto, TextoNumero, Inteiro, Decimal, Flag };

// Every member of the products register and its column.
struct TCampo {
  // ToTexto compares this name with its special cases before looking at the type, so renaming a
  // member can silently change the value it gets.
  const char* Membro;
  const char* Coluna;
  TTipo Tipo;
};

// The order here is the order of the members in the JSON object. A new entry needs no other change
// unless its column is too narrow for the type's general pattern; then it needs a case of its own
// in ToTexto.
inline const std::vector<TCampo> kCampos = {
    {"codigo", "mat_004", TTipo::Texto},
    {"ean13", "gtin", TTipo::Texto},
    {"id_categoria", "cat_001", TTipo::Inteiro},
    {"descricao", "mat_003", TTipo::Texto},
    {"id_unidade", "uni_001", TTipo::Inteiro},
    {"id_unidade_estoque", "und_estoque", TTipo::Inteiro},
    {"qtde_conversao", "conversao", TTipo::Decimal},
    {"isento_taxa_servico", "sem_taxa_servico", TTipo::Flag},
    {"vende_fracionado", "fracionado", TTipo::Flag},
    {"balanca_vende_por_peso", "b_peso_balanca", TTipo::Flag},
    {"balanca_exporta_peso", "b_exporta_peso_balanca", TTipo::Flag},
    {"controla_estoque", "mtp_001", TTipo::Inteiro},
    {"estoque_atual", "mat_016", TTipo::Decimal},
    {"valor_custo_ingrediente", "mat_006", TTipo::Decimal},
    {"valor_custo", "mat_012", TTipo::Decimal},
    {"percentual_lucro", "mat_018", TTipo::Decimal},
    {"valor_venda", "mat_008", TTipo::Decimal},
    {"valor_tamanho_m_delivery", "valor_tam_m_delivery", TTipo::Decimal},
    {"valor_prazo", "valor_tabela2", TTipo::Decimal},
    {"vende_por_tamanho", "b_venda_tamanho", TTipo::Flag},
    {"valor_tamanho_p", "valor_tam_p", TTipo::Decimal},
    {"valor_tamanho_m", "valor_tam_m", TTipo::Decimal},
    {"valor_tamanho_g", "valor_tam_g", TTipo::Decimal},
    {"valor_tamanho_gg", "valor_tam_gg", TTipo::Decimal},
    {"valor_tamanho_extra", "valor_tam_extra", TTipo::Decimal},
    {"valor_tamanho_p_delivery", "valor_tam_p_delivery", TTipo::Decimal},
    {"valor_tamanho_g_delivery", "valor_tam_g_delivery", TTipo::Decimal},
    {"valor_tamanho_gg_delivery", "valor_tam_gg_delivery", TTipo::Decimal},
    {"valor_tamanho_extra_delivery", "valor_tam_extra_delivery", TTipo::Decimal},
    {"tamanho_padrao", "tamanho_padrao", TTipo::Texto},
    {"fiscal_ncm", "ncm", TTipo::Texto},
    {"fiscal_cest", "cest", TTipo::Texto},
    {"fiscal_origem_mercadoria", "orm_codigo", TTipo::TextoNumero},
    {"fiscal_cfop_venda_interna", "cfop_consumidor", TTipo::Texto},
    {"fiscal_icms_cst", "cst_consumidor", TTipo::TextoNumero},
    {"fiscal_icms_csosn", "cso_codigo", TTipo::TextoNumero},
    {"fiscal_icms_csosn_nfe", "csosn_nfe", TTipo::Texto},
    {"fiscal_pis_cst", "pis_codigo_saida", TTipo::TextoNumero},
    {"fiscal_cofins_cst", "cof_codigo_saida", TTipo::TextoNumero},
    {"fiscal_icms_aliquota", "icms", TTipo::Decimal},
    {"fiscal_cofins_aliquota", "cofins", TTipo::Decimal},
    {"fiscal_pis_aliquota", "pis", TTipo::Decimal},
    {"fiscal_anp_codigo", "codigo_anp", TTipo::Texto},
    {"fiscal_anp_descricao", "descricao_anp", TTipo::Texto},
    {"fiscal_anp_valor_partida_icms", "icms_partida", TTipo::Decimal},
    {"fiscal_anp_percentagem_glp", "porcentagem_glp", TTipo::Decimal},
    {"fiscal_anp_percentagem_gnn", "porcentagem_gnn", TTipo::Decimal},
    {"fiscal_anp_percentagem_gni", "porcentagem_gni", TTipo::Decimal},
    {"fiscal_qtde_tributavel", "quantidade_tributavel", TTipo::Decimal},
    {"id_unidade_tributavel", "und_tributavel", TTipo::TextoNumero},
    {"fiscal_icms_bc_st_retido", "base_icms_retido", TTipo::Decimal},
    {"fiscal_icms_percentagem_st_retido", "aliquota_icms_retido", TTipo::Decimal},
    {"fiscal_icms_valor_st_retido", "valor_icms_retido", TTipo::Decimal},
    {"fiscal_icms_valor_icms_retido", "valor_icms_substituto", TTipo::Decimal},
    {"impressao_impressora", "mat_021", TTipo::Inteiro},
    {"impressao_imprime_delivery", "imprime_delivery", TTipo::Flag},
    {"impressao_imprime_vale_produto", "imprime_vale_produto", TTipo::Inteiro},
    {"impressao_imprime_revisao", "imprime_revisao", TTipo::Inteiro},
    {"composicao", "descricao", TTipo::Texto},
    {"modo_preparo", "modo_preparo", TTipo::Texto},
    {"integracao_disponivel_dia", "disponibilidade_por_dia", TTipo::Flag},
    {"integracao_integra_delivery", "exporta_integracao", TTipo::Flag},
    {"integracao_disponivel_online", "status_integracao", TTipo::Flag},
    {"vinculo_sistema_codigo", "id_produto_vinculado", TTipo::TextoNumero},
    {"vinculado_fator_baixado", "qtde_conversao_vinculado", TTipo::Decimal},
    {"tempo_preparo", "tempo_producao", TTipo::Inteiro},
    {"uuid", "uuid", TTipo::Texto},
    {"integracao_mais_vendido", "destaque", TTipo::Inteiro},
    {"integracao_novidade", "novidade", TTipo::Inteiro},
};

// The value of one member of product i (the same value goes to the JSON and to the client's SQL).
inline QString ToTexto(const TCampo& aCampo, int i) {
  // The named cases come before the switch because they need unique or short values that the type
  // alone would not give.
  const QString membro = QString::fromLatin1(aCampo.Membro);
  // Padded to six digits, so product 7 is "prod-000007"; a larger number is not cut, it just makes
  // the text longer.
  if (membro == "uuid") return QStringLiteral("prod-%1").arg(i, 6, 10, QLatin1Char('0'));
  if (membro == "codigo") return QString::number(100000 + i);
  // The LL suffix makes the sum 64 bits wide, as thirteen digits do not fit in an int. Product 1
  // gets 7891000000001.
  if (membro == "ean13") return QString::number(7891000000000LL + i);
  // Nine digits in every case, repeating after 1000 products.
  if (membro == "fiscal_anp_codigo") return QString::number(320102000 + i % 1000);
  // Columns of ten characters: tamanho_padrao, ncm, cest, cfop_consumidor, csosn_nfe.
  if (membro == "tamanho_padrao" || membro.startsWith("fiscal_ncm") || membro == "fiscal_cest" ||
      membro == "fiscal_cfop_venda_interna" || membro == "fiscal_icms_csosn_nfe")
    return QString::number(5100 + i % 900);
  switch (aCampo.Tipo) {
    case TTipo::Texto:
      // The cut at 60 characters bounds the text however long the member's name or the product
      // number is.
      return QStringLiteral("%1 do produto %2 com um texto de tamanho médio").arg(membro).arg(i).left(60);
    case TTipo::TextoNumero:
      // Runs from "001" to "090" and starts over: product 7 gives "008", product 90 gives "001"
      // again.
      return QString::number(i % 90 + 1).rightJustified(3, QLatin1Char('0'));
    case TTipo::Inteiro:
      return QString::number(i % 1000);
    case TTipo::Decimal:
      // Steps of a quarter from 0.25 to 2500, which binary floating point holds exactly, so the
      // JSON and the SQL get the same digits. Product 1 gives "0.5" and product 7 gives "2"; 15
      // significant digits keep this range out of exponent notation.
      return QString::number((i % 10000) / 4.0 + 0.25, 'g', 15);
    case TTipo::Flag:
      return QString::number(i % 2);
  }
  return {};
}

// Product i as the platform sends it.
inline QByteArray ToJsonProduto(int i) {
  // A fixed first member opens the object, so every entry of the table can put a comma before
  // itself without a test for the first.
  QString p = QStringLiteral("{\"sistema_codigo\":0");
  for (const TCampo& c : kCampos) {
    const QString v = ToTexto(c, i);
    p += QStringLiteral(",\"%1\":").arg(QString::fromLatin1(c.Membro));
    // Text is escaped and quoted; integers, decimals and flags go in bare and are JSON numbers, a
    // flag being 0 or 1 and not true or false.
    p += (c.Tipo == TTipo::Texto || c.Tipo == TTipo::TextoNumero) ? "\"" + ToJsonEscapado(v) + "\"" : v;
  }
  // These two members are not in kCampos, so a consumer that walks the table has to deal with them
  // separately. Products 3, 6, 9 and so on are the "TERCEIROS" ones.
  p += QStringLiteral(",\"origem_producao\":\"%1\",\"status\":\"ATIVO\"}").arg(i % 3 == 0 ? "TERCEIROS" : "PROPRIA");
  return p.toUtf8();
}

// The answer {"registros":[...]} of aLinhas products written into aArquivo piece by piece, so that
// building the fixture does not raise the process's peak memory; returns its size in bytes.
inline qint64 DoGravarJsonProdutos(const QString& aArquivo, int aLinhas) {
  QFile arquivo(aArquivo);
  if (!arquivo.open(QIODevice::WriteOnly)) throw EZelpo(QStringLiteral("não gravou ") + aArquivo);
  QByteArray bloco = "{\"registros\":[";
  for (int i = 1; i <= aLinhas; ++i) {
    // The separator goes before each product but the first, so no comma is left at the end, and
    // zero products give an empty array.
    if (i > 1) bloco += ',';
    bloco += ToJsonProduto(i);
    // Written out once it passes 1 MiB, so memory holds about one block whatever aLinhas is.
    if (bloco.size() > (1 << 20)) {
      if (arquivo.write(bloco) < 0) throw EZelpo(QStringLiteral("não gravou ") + aArquivo);
      bloco.clear();
    }
  }
  // The closing brackets go into whatever is left, which may be nothing if the last product has
  // just filled a block.
  bloco += "]}";
  if (arquivo.write(bloco) < 0) throw EZelpo(QStringLiteral("não gravou ") + aArquivo);
  return arquivo.size();
}

// The fixture folder aPasta of a simulator whose one company offers the catalogue "bench" (its
// products: bench/produtos.json, written by DoGravarJsonProdutos).
inline void DoGravarFixture(const QString& aPasta) {
  // Creates aPasta as well as its subfolder, and succeeds if they already exist.
  QDir().mkpath(aPasta + QStringLiteral("/bench"));
  QFile plataforma(aPasta + QStringLiteral("/plataforma.json"));
  if (!plataforma.open(QIODevice::WriteOnly) ||
      plataforma.write(
          R"({"empresas":[{"cnpj":"12345678000199","nome":"Bench","catalogo":"bench"}],"dispositivos":[]})") < 0)
    throw EZelpo(QStringLiteral("não gravou ") + plataforma.fileName());
}

}  // namespace bench

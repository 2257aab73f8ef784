// The order in which a run receives the register kinds: what a row refers to arrives before the row
// (units and categories before products, products before their pictures, availability and recipes, ...).
#include "Importacao.Pratix.h"

// Hands a run its work list: each entry pairs a kind's label and progress text with the member
// function that receives it. The functions are held as pointers to members, so a caller needs an
// importer object to run one, and asking for the list receives nothing by itself. Position is the
// only thing that sets the order; no entry names the kinds it depends on.
const std::vector<TRecebimento>& TImportacaoPratix::Recebimentos() {
  using I = TImportacaoPratix;
  // Built on the first call and kept until the program ends. A new kind goes after every kind its
  // rows point at. Step choices show why: a choice carries etapa_id and either opcional_id or
  // produto_id, so ETAPAS OPÇÕES stands after PRODUTOS, OPCIONAIS and ETAPAS. In the same way
  // CUPONS DIA carries id_cupom and stands after CUPONS. The pointers share one type, so a receive
  // function with another signature does not fit in the list.
  static const std::vector<TRecebimento> ordem = {
      {QStringLiteral("UNIDADES"), QStringLiteral("[RECEBENDO] Unidades ..."), &I::DoReceiveUnidade},
      {QStringLiteral("USUÁRIOS"), QStringLiteral("[RECEBENDO] Usuários ..."), &I::DoReceiveUsuarios},
      {QStringLiteral("CATEGORIAS"), QStringLiteral("[RECEBENDO] Categorias ..."), &I::DoReceiveCategorias},
      {QStringLiteral("INGREDIENTES"), QStringLiteral("[RECEBENDO] Ingredientes ..."), &I::DoReceiveIngredientes},
      {QStringLiteral("TAMANHOS"), QStringLiteral("[RECEBENDO] Tamanhos ..."), &I::DoReceiveProdutoTamanho},
      {QStringLiteral("PRODUTOS"), QStringLiteral("[RECEBENDO] Produtos ..."), &I::DoReceiveProdutos},
      {QStringLiteral("IMAGENS"), QStringLiteral("[RECEBENDO] Produtos Imagens ..."), &I::DoReceiveProdutoImagens},
      {QStringLiteral("DISPONIBILIADE"), QStringLiteral("[RECEBENDO] Disponibilidade por Dia ..."),
       &I::DoReceiveProdutoDisponibilidadeDia},
      {QStringLiteral("FICHA TÉCNICA"), QStringLiteral("[RECEBENDO] Fichas Técnicas ..."),
       &I::DoReceiveProdutoFichaTecnica},
      {QStringLiteral("TICKETS"), QStringLiteral("[RECEBENDO] Tickets ..."), &I::DoReceiveProdutoTickets},
      {QStringLiteral("OPCIONAIS"), QStringLiteral("[RECEBENDO] Opcionais ..."), &I::DoReceiveOpcionais},
      {QStringLiteral("OPCIONAIS CATEGORIAS"), QStringLiteral("[RECEBENDO] Opcionais x Categorias ..."),
       &I::DoReceiveOpcionaisCategoria},
      {QStringLiteral("OPCIONAIS FICHA TÉCNICA"), QStringLiteral("[RECEBENDO] Opcionais Ficha Técnica ..."),
       &I::DoReceiveOpcionalFichaTecnica},
      {QStringLiteral("ETAPAS"), QStringLiteral("[RECEBENDO] Etapas ..."), &I::DoReceiveEtapas},
      {QStringLiteral("ETAPAS OPÇÕES"), QStringLiteral("[RECEBENDO] Etapas Oções ..."), &I::DoReceiveEtapasOpcoes},
      {QStringLiteral("ETAPAS PRODUTOS"), QStringLiteral("[RECEBENDO] Etapas Produtos ..."),
       &I::DoReceiveEtapasProdutos},
      {QStringLiteral("PROMOÇÕES"), QStringLiteral("[RECEBENDO] Promoções ..."), &I::DoReceivePromocoes},
      {QStringLiteral("PROMOÇÕES DIA"), QStringLiteral("[RECEBENDO] Promoções por Dia ..."),
       &I::DoReceivePromocoesAgenda},
      {QStringLiteral("PROMOÇÕES PRODUTO"), QStringLiteral("[RECEBENDO] Promoções Produtos ..."),
       &I::DoReceivePromocoesProdutos},
      {QStringLiteral("CUPONS"), QStringLiteral("[RECEBENDO] Cupons ..."), &I::DoReceiveCupons},
      {QStringLiteral("CUPONS DIA"), QStringLiteral("[RECEBENDO] Cupons por Dia ..."), &I::DoReceiveCuponsAgenda},
      {QStringLiteral("FORMAS DE PAGAMENTO"), QStringLiteral("[RECEBENDO] Formas de Pagamento ..."),
       &I::DoReceiveFormaPagamento},
      {QStringLiteral("CONDIÇÕES DE PAGAMENTO"), QStringLiteral("[RECEBENDO] Condições de Pagamento ..."),
       &I::DoReceiveCondicaoPagamento},
      {QStringLiteral("MESAS"), QStringLiteral("[RECEBENDO] Mesas ..."), &I::DoReceiveMesas},
      {QStringLiteral("COMANDAS CATRACA"), QStringLiteral("[RECEBENDO] Comandas de Catraca ..."),
       &I::DoReceiveComandasCatracas},
      {QStringLiteral("JUSTIFICATIVAS"), QStringLiteral("[RECEBENDO] Justificativas ..."), &I::DoReceiveJustificativa},
      {QStringLiteral("OBSERVAÇÕES"), QStringLiteral("[RECEBENDO] Observações ..."), &I::DoReceiveObservacoes},
  };
  // The reference stays valid for the whole program because the list is static, and it is const,
  // so a caller that wants another order or a subset has to make its own copy.
  return ordem;
}

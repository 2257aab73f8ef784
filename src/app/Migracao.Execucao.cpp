/*
 * Drives one send from a static table that pairs the texts of an entry with the exporter methods
 * that send it. The public item list and the send loop are both read from that table, so they
 * cannot disagree on order or wording. DoExecutar takes the activity slot, creates the exporter,
 * calls the member pointers of the ticked entries and gathers a TResultadoMigracao step by step.
 * Exceptions become an ending in one lambda, and the result goes to TEstadoSaude before it is
 * returned. DoExecutar does not call ToRecusaEnvio, so a caller that wants that check runs it
 * first.
 */
#include "Migracao.Execucao.h"

#include "Atividade.Vaga.h"
#include "Conexao.Interfaces.h"
#include "Conta.Configuracao.h"
#include "Conta.Online.h"
#include "Migracao.Pratix.h"
#include "Saude.Estado.h"
#include "Util.Cancelamento.h"
#include "Util.Excecao.h"
#include "Util.FrontEnd.h"
#include "Util.Plataforma.h"
#include "Util.System.h"

namespace {

using TEnvio = TResultadoRegistro (TMigracaoPratix::*)();

// Enviar is a pointer to member, so the table can be built before an exporter exists; DoExecutar
// binds it to its own. Status is a narrow literal decoded with fromUtf8 where it is used.
struct TPassoLista {
  const char* Status;
  TEnvio Enviar;
};

// An entry may need several steps, run in vector order: Opcionais sends the options, then their
// categories, then their recipes.
struct TEntradaLista {
  TEntradaMigracao Id;
  const char* Caixa;
  const char* NomeCli;
  std::vector<TPassoLista> Passos;
};

using enum TEntradaMigracao;

// The send's fixed order: it decides what goes first, not the order of the boxes on the screen (units,
// categories, ingredients and sizes before products, products before their pictures and recipes, option
// groups before order steps and promotions).
const std::vector<TEntradaLista>& Lista() {
  // Built on the first call and kept until the program ends, so returned references stay valid.
  // The rows must follow the numbering of TEntradaMigracao without gaps, because Item() turns an
  // enum value into a position.
  static const std::vector<TEntradaLista> lista = {
      {Clientes, "Clientes", "clientes", {{"Enviando Clientes ..", &TMigracaoPratix::DoSendClientes}}},
      {Fornecedores,
       "Fornecedores",
       "fornecedores",
       {{"Enviando Fornecedores ..", &TMigracaoPratix::DoSendFornecedores}}},
      {Usuarios, "Usuários", "usuarios", {{"Enviando Usuários ..", &TMigracaoPratix::DoSendUsuarios}}},
      {Impressoras, "Impressoras", "impressoras", {{"Enviando Impressoras ..", &TMigracaoPratix::DoSendImpressoras}}},
      {Unidades,
       "Unidades de Medida",
       "unidades-de-medida",
       {{"Enviando Unidades ..", &TMigracaoPratix::DoSendUnidades}}},
      {Categorias, "Categorias", "categorias", {{"Enviando Categorias ..", &TMigracaoPratix::DoSendCategorias}}},
      {Ingredientes,
       "Ingredientes",
       "ingredientes",
       {{"Enviando Ingredientes ..", &TMigracaoPratix::DoSendIngredientes}}},
      {Tamanhos, "Tamanhos", "tamanhos", {{"Enviando Tamanhos ..", &TMigracaoPratix::DoSendTamanhos}}},
      {Produtos, "Produtos", "produtos", {{"Enviando Produtos ..", &TMigracaoPratix::DoSendProdutos}}},
      {Imagens, "Produtos", "produtos", {{"Enviando Imagens ..", &TMigracaoPratix::DoSendImagens}}},
      {FichaTecnica,
       "Ficha Técnica",
       "ficha-tecnica",
       {{"Enviando Produtos Ficha Técnica ..", &TMigracaoPratix::DoSendFichaTecnica}}},
      {DisponibilidadeDia,
       "Disponibilidade por Dia",
       "disponibilidade-por-dia",
       {{"Enviando Disponibilidade por Dia ..", &TMigracaoPratix::DoSendDisponibilidadeDia}}},
      {Tickets,
       "Tickets de Impressão",
       "tickets-de-impressao",
       {{"Enviando Tickets de Impressão ..", &TMigracaoPratix::DoSendTicket}}},
      {Opcionais,
       "Opcionais",
       "opcionais",
       {{"Enviando Opcionais ..", &TMigracaoPratix::DoSendOpcionais},
        {"Enviando Opcionais x Categorias ..", &TMigracaoPratix::DoSendOpcionaisCategoria},
        {"Enviando Opcionais Ficha Técnica ..", &TMigracaoPratix::DoSendOpcionaisFichaTecnica}}},
      {EtapasPedido,
       "Etapas do Pedido",
       "etapas-do-pedido",
       {{"Enviando Etapas do Pedido ..", &TMigracaoPratix::DoSendEtapas},
        {"Enviando Etapas Opções ..", &TMigracaoPratix::DoSendEtapasOpcoes},
        {"Enviando Etapas Produtos ..", &TMigracaoPratix::DoSendEtapasProdutos}}},
      {Promocoes,
       "Promoções",
       "promocoes",
       {{"Enviando Promoções ..", &TMigracaoPratix::DoSendPromocoes},
        {"Enviando Promoções Agenda ..", &TMigracaoPratix::DoSendPromocoesAgenda},
        {"Enviando Promoções Produtos ..", &TMigracaoPratix::DoSendPromocoesProdutos}}},
      {CuponsDesconto,
       "Cupons de Desconto",
       "cupons-de-desconto",
       {{"Enviando Cupons de Desconto ..", &TMigracaoPratix::DoSendCupom},
        {"Enviando Cupons Agenda ..", &TMigracaoPratix::DoSendCupomAgenda}}},
      {FormasPagamento,
       "Formas de Pagamento",
       "formas-de-pagamento",
       {{"Enviando Formas de Pagamento ..", &TMigracaoPratix::DoSendFormaPagamento}}},
      {CondicoesPagamento,
       "Condições de Pagamento",
       "condicoes-de-pagamento",
       {{"Enviando Condições de Pagamento ..", &TMigracaoPratix::DoSendCondicoesPagamento}}},
      {Mesas, "Mesas", "mesas", {{"Enviando Mesas ..", &TMigracaoPratix::DoSendMesas}}},
      {ComandasCatraca,
       "Comandas Catraca",
       "comandas-catraca",
       {{"Enviando Comandas ..", &TMigracaoPratix::DoSendComandaCatraca}}},
      {Justificativas,
       "Justificativas",
       "justificativas",
       {{"Enviando Justificativas ..", &TMigracaoPratix::DoSendJustificativa}}},
      {Observacoes,
       "Observações do Item",
       "observacoes-do-item",
       {{"Enviando Observações ..", &TMigracaoPratix::DoSendObservacoes}}},
  };
  return lista;
}

}  // namespace

// Stops at the first failed check. General internet access is tested before the platform, so a
// store that is offline is told so instead of being told that the platform cannot be reached.
// aConta must not be null.
QString TMigracao::ToRecusaEnvio(const std::shared_ptr<iContaConfiguracao>& aConta) {
  QString url;
  // Only the building of the address is guarded: its exception becomes the returned text, while
  // one thrown by a later check reaches the caller.
  try {
    url = TUtilPlataforma::ToUrlBase();
  } catch (const std::exception& e) {
    return QStringLiteral("ERRO: ") + ToMensagem(e);
  }
  // A hash made only of spaces counts as missing.
  if (aConta->ToHash().trimmed().isEmpty())
    return QStringLiteral("ERRO: Os parâmetros obrigatórios não foram configurados ! (HASH)");
  if (!TUtilSystem::IsPossuiConexaoInternet(TUtilSystem::ToUrlInternet()))
    return QStringLiteral("ERRO: Sem conexão com a Internet !");
  if (!TUtilSystem::IsPossuiConexaoInternet(url))
    return QStringLiteral("ERRO: Não foi possível acessar a plataforma ZELPO Online (%1). Nada foi enviado.")
        .arg(TUtilPlataforma::ToSemSenhaUrl(url));
  return {};
}

// A null aConexao is accepted here; DoExecutar turns it into an interrupted send.
TMigracao::TMigracao(std::shared_ptr<iConexao> aConexao, std::shared_ptr<iContaConfiguracao> aConfiguracao)
    : FConexao(std::move(aConexao)), FConfiguracao(std::move(aConfiguracao)) {}

const std::vector<TItemMigracao>& TMigracao::Itens() {
  // The lambda converts the table once, keeping its order; later calls return the same vector.
  static const std::vector<TItemMigracao> itens = [] {
    std::vector<TItemMigracao> v;
    for (const TEntradaLista& entrada : Lista()) {
      TItemMigracao item{entrada.Id, QString::fromUtf8(entrada.Caixa), QString::fromUtf8(entrada.NomeCli), {}};
      for (const TPassoLista& passo : entrada.Passos) item.Status << QString::fromUtf8(passo.Status);
      v.push_back(std::move(item));
    }
    return v;
  }();
  return itens;
}

// Enum values start at 1 and vector positions at 0: Produtos is 9 and sits at position 8. A value
// outside 1 to 23 makes at() throw std::out_of_range.
const TItemMigracao& TMigracao::Item(TEntradaMigracao aEntrada) {
  return Itens().at(static_cast<size_t>(aEntrada) - 1);
}

TResultadoMigracao TMigracao::DoExecutar(const QSet<TEntradaMigracao>& aMarcados) {
  TResultadoMigracao resultado;
  // Declared outside the try block, so it still exists while the health state is written at the
  // end.
  TVagaAtividade vaga;
  // A refused send returns before it touches the front end or the health state, with Passos empty.
  if (!vaga.IsObtida()) {
    resultado.Fim = TFimMigracao::EmAndamento;
    resultado.Mensagem = vaga.Recusa() == TVagaAtividade::TRecusa::Pasta
                             ? QStringLiteral("Uma sincronização ou envio já está em andamento nesta pasta.")
                             : QStringLiteral("Uma sincronização ou envio já está em andamento.");
    return resultado;
  }
  const std::shared_ptr<TCancelamento>& cancelamento = vaga.Cancelamento();
  auto frontEnd = TFrontEnd::Atual();

  // Asks the token, not the exception type: once a stop was requested, whatever error ends the
  // list counts as Cancelada, with no box and no addition to ErrosMostrados.
  const auto terminar = [&](const QString& aMensagem) {
    if (cancelamento->IsCancelado()) {
      resultado.Fim = TFimMigracao::Cancelada;
      resultado.Mensagem = TCancelamento::Mensagem();
      return;
    }
    // The status line keeps the text of the step that failed; later entries are not sent.
    resultado.Fim = TFimMigracao::Interrompida;
    resultado.Mensagem = aMensagem;
    ++resultado.ErrosMostrados;
    frontEnd->MostrarErro(QStringLiteral("ERRO: ") + aMensagem);
  };

  try {
    // A window without a database (an engine it cannot open, a password that does not decrypt) still has
    // a send button: nothing can be read, so nothing is sent.
    if (!FConexao) throw EZelpo(QStringLiteral("Nenhuma conexão com o banco de dados configurada"));
    // Owned inside the try block, so the exporter is destroyed before a handler runs and before
    // the result is recorded.
    std::unique_ptr<TMigracaoPratix> exportador =
        TMigracaoPratix::New(FConexao, TContaOnline(FConexao, FConfiguracao).ToCNPJ());
    exportador->DoSetCancelamento(cancelamento);
    for (const TEntradaLista& entrada : Lista()) {
      if (!aMarcados.contains(entrada.Id)) continue;
      for (const TPassoLista& passo : entrada.Passos) {
        // A stop noticed here leaves the coming step out of Passos, since its entry is added
        // further down.
        cancelamento->DoVerificar();
        const QString status = QString::fromUtf8(passo.Status);
        frontEnd->Status(status);
        frontEnd->ProcessarMensagens();
        // Added with an empty result before the call, so a step that throws is still listed.
        resultado.Passos.push_back({entrada.Id, Item(entrada.Id).Caixa, status, {}});
        // This reference holds only until the next push_back, which may move the elements; it must
        // not be kept past this iteration.
        TResultadoRegistro& registro = resultado.Passos.back().Resultado;
        registro = ((*exportador).*passo.Enviar)();
        // The exporter returns its failures; they are shown here, one box per failed step, so no step
        // can fail without the count (and zelpo-sync's exit status) knowing.
        if (!registro.Erro.isEmpty()) {
          // A returned error does not leave the loop: if the first Opcionais step fails, its other
          // two still run.
          ++resultado.ErrosMostrados;
          frontEnd->MostrarErro(registro.Erro);
        }
        // The exporter reports a stop as a flag; throwing leaves both loops and reaches terminar.
        if (registro.Cancelado) throw ECancelado();
      }
    }
    // Catches a stop requested during the last step, which would otherwise end as Concluida.
    cancelamento->DoVerificar();
    frontEnd->Status(QStringLiteral("Finalizado !"));
  } catch (const std::exception& e) {
    terminar(ToMensagem(e));
  } catch (...) {
    terminar(QStringLiteral("erro desconhecido"));
  }
  // Reached after a normal end and after an exception alike; the callee itself discards a
  // cancelled send.
  TEstadoSaude::DoRegistrarMigracao(resultado);
  return resultado;
}

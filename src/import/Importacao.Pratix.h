#pragma once
// TImportacaoPratix brings into the store's database the registers created or changed on the platform:
// for each register it fetches the pending rows, writes them into the local table and confirms under which
// local key each row now lives. The synchronization run creates one per run on its worker thread, binds the
// memo as the log callback, calls the receive operations in their fixed order and frees it.
//
// Each register is a description (Importacao.Registro.h) run by TMotorImportacao; DoReceiveX/DoGravaX are
// one-line entry points defined next to their descriptions (Importacao.Catalogo.cpp and the other group
// files). The product pictures have their own flow (Importacao.Imagens.cpp). Recebimentos() lists the
// receive operations in the order a run calls them (Importacao.Ordem.cpp). Every request goes through
// the importer's platform client, whose cancellation token stops the register under way.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "Plataforma.Cliente.h"
#include "Plataforma.Resultado.h"

class iConexao;
class TCancelamento;
struct TRegistroImportacao;

// One log line for the run's memo. An unset callback is valid: the lines are dropped.
using TEvLog = std::function<void(const QString& AValue)>;

class TImportacaoPratix;

// One register kind in the receive order: its memo tag, its progress caption and its receive operation.
struct TRecebimento {
  QString Tag;
  QString Caption;
  TResultadoRegistro (TImportacaoPratix::*Receber)();
};

class TImportacaoPratix {
 public:
  // Reads and decrypts the device HASH of the settings and keeps its Base64 form as the token.
  TImportacaoPratix(std::shared_ptr<iConexao> aConexao, const QString& aCnpj);
  static std::unique_ptr<TImportacaoPratix> New(std::shared_ptr<iConexao> aConexao, const QString& aCnpj);

  TImportacaoPratix(const TImportacaoPratix&) = delete;
  TImportacaoPratix& operator=(const TImportacaoPratix&) = delete;

  void DoSetEventoLog(TEvLog AEvento);
  void DoEnviaLog(const QString& AValue) const;

  // The activity's token: the request in flight is aborted and the register being written stops at its
  // next element, as a failing element would (rows written so far committed, nothing confirmed).
  void DoSetCancelamento(std::shared_ptr<TCancelamento> aCancelamento);
  bool IsCancelado() const;
  // Raises ECancelado once the activity was cancelled.
  void DoVerificarCancelamento() const;

  // The 27 register kinds in the order a run receives them.
  static const std::vector<TRecebimento>& Recebimentos();

  // The mass-change breaker (Importacao.Disjuntor.h) for the kinds received through DoReceber: a
  // register that would deactivate or delete more than aLimite % of its table is held (0: off); the
  // kinds whose tags are in aLiberados pass. Off until set.
  void DoSetLimiteAlteracao(int aLimite, const QStringList& aLiberados = {});
  // Receives one kind of the run's order under the breaker; its memo lines carry aPasso.Tag.
  TResultadoRegistro DoReceber(const TRecebimento& aPasso);
  // The limit for the register being received (0: off) and its memo tag.
  int ToLimiteAlteracao() const;
  const QString& TagAtual() const { return FTagAtual; }

  // GET of one register's pending rows; returns the status code (error statuses are not raised).
  int DoEnviaRequest(const QString& aEndPoint, const QString& aCarga, QString& aResponse);
  // The same with the answer's bytes as received. Their request-log block, written from the same bytes, is
  // written into aBloco on a worker thread while the caller reads them; it waits for it before writing rows.
  int DoEnviaRequest(const QString& aEndPoint, const QString& aCarga, QByteArray& aResponse, TBlocoLogAdiante& aBloco);
  // An answer's text as the memo and the journal may show it (TClientePlataforma::ToTextoExibivel).
  QString ToTextoExibivel(const QString& aTexto) const { return FCliente.ToTextoExibivel(aTexto); }
  // PUT of one confirmation body; 0 when aJson is empty (nothing sent).
  int DoEnviaConfirmation(const QString& aEndPoint, const QString& aJson);

  // The key column of the row of aTabela whose uuid is aUUID (0 when there is none).
  int ToIdLocal(const QString& aTabela, const QString& aUUID, const QString& aFieldLocal);
  // {"cnpj","token","device","carga":"PARCIAL"} as compact JSON.
  QString ToJsonRequest() const;

  // Runs a register description: fetch, write, confirm. Never lets an ordinary error escape; returns
  // what happened.
  TResultadoRegistro DoReceive(const TRegistroImportacao& aRegistro);
  // Writes the rows of one answer; returns the confirmation body or "". aResultado, when given, gets the
  // rows read, written and deleted.
  QString DoGrava(const TRegistroImportacao& aRegistro, const QString& aJsonRegistros,
                  TResultadoRegistro* aResultado = nullptr);

  // Catalog registers (Importacao.Catalogo.cpp).
  TResultadoRegistro DoReceiveUnidade();
  TResultadoRegistro DoReceiveCategorias();
  TResultadoRegistro DoReceiveIngredientes();
  TResultadoRegistro DoReceiveProdutoTamanho();
  TResultadoRegistro DoReceiveProdutos();
  TResultadoRegistro DoReceiveProdutoDisponibilidadeDia();
  TResultadoRegistro DoReceiveProdutoFichaTecnica();
  TResultadoRegistro DoReceiveProdutoTickets();
  QString DoGravaUnidade(const QString& aJsonRegistros);
  QString DoGravaCategorias(const QString& aJsonRegistros);
  QString DoGravaIngredientes(const QString& aJsonRegistros);
  QString DoGravaProdutoTamanho(const QString& aJsonRegistros);
  QString DoGravaProdutos(const QString& aJsonRegistros);
  QString DoGravaProdutoDisponibilidadeDia(const QString& aJsonRegistros);
  QString DoGravaProdutoFichaTecnica(const QString& aJsonRegistros);
  QString DoGravaProdutoTickets(const QString& aJsonRegistros);

  // Ordering setup (Importacao.Pedidos.cpp).
  TResultadoRegistro DoReceiveOpcionais();
  TResultadoRegistro DoReceiveOpcionaisCategoria();
  TResultadoRegistro DoReceiveOpcionalFichaTecnica();
  TResultadoRegistro DoReceiveEtapas();
  TResultadoRegistro DoReceiveEtapasOpcoes();
  TResultadoRegistro DoReceiveEtapasProdutos();
  TResultadoRegistro DoReceivePromocoes();
  TResultadoRegistro DoReceivePromocoesAgenda();
  TResultadoRegistro DoReceivePromocoesProdutos();
  TResultadoRegistro DoReceiveCupons();
  TResultadoRegistro DoReceiveCuponsAgenda();
  TResultadoRegistro DoReceiveFormaPagamento();
  TResultadoRegistro DoReceiveCondicaoPagamento();
  QString DoGravaOpcionais(const QString& aJsonRegistros);
  QString DoGravaOpcionaisCategoria(const QString& aJsonRegistros);
  QString DoGravaOpcionalFichaTecnica(const QString& aJsonRegistros);
  QString DoGravaEtapas(const QString& aJsonRegistros);
  QString DoGravaEtapasOpcoes(const QString& aJsonRegistros);
  QString DoGravaEtapasProdutos(const QString& aJsonRegistros);
  QString DoGravaPromocoes(const QString& aJsonRegistros);
  QString DoGravaPromocoesAgenda(const QString& aJsonRegistros);
  QString DoGravaPromocoesProdutos(const QString& aJsonRegistros);
  QString DoGravaCupons(const QString& aJsonRegistros);
  QString DoGravaCuponsAgenda(const QString& aJsonRegistros);
  QString DoGravaFormaPagamento(const QString& aJsonRegistros);
  QString DoGravaCondicaoPagamento(const QString& aJsonRegistros);
  // A two-digit fiscal payment-means code (SAT, NFC-e) as the local index kept in formapgto: "" gives 10,
  // an unknown code 1.
  static int ToCodigoSATParaIndice(const QString& aCodigoSAT);
  static int ToCodigoNFCeParaIndice(const QString& aCodigoNFCe);

  // Tables, turnstile tabs, justifications, item notes and users (Importacao.Auxiliares.cpp).
  TResultadoRegistro DoReceiveUsuarios();
  TResultadoRegistro DoReceiveMesas();
  TResultadoRegistro DoReceiveComandasCatracas();
  TResultadoRegistro DoReceiveJustificativa();
  TResultadoRegistro DoReceiveObservacoes();
  QString DoGravaUsuarios(const QString& aJsonRegistros);
  QString DoGravaMesas(const QString& aJsonRegistros);
  QString DoGravaComandasCatracas(const QString& aJsonRegistros);
  QString DoGravaJustificativa(const QString& aJsonRegistros);
  QString DoGravaObservacoes(const QString& aJsonRegistros);

  // Product pictures (Importacao.Imagens.cpp).
  TResultadoRegistro DoReceiveProdutoImagens();
  int DoEnviaRequestImage(const QString& aEndPoint, const QString& aCarga);
  void DoDescompactarImagens();
  QString DoProcessaProdutoImagens();

  const std::shared_ptr<iConexao>& Conexao() const { return FConexao; }

 private:
  // Sends through the client; a failure's bare message also goes to the log callback before the tagged
  // error is raised again.
  THttpResposta DoEnviar(const TPedidoPlataforma& aPedido, const TClientePlataforma::TEvResposta& aAoResponder = {});
  // The same with the block written beside the caller's work (TClientePlataforma::DoEnviarComBlocoAdiante).
  THttpResposta DoEnviar(const TPedidoPlataforma& aPedido, TBlocoLogAdiante& aBloco);
  THttpResposta ToRespostaRelatandoFalha(const std::function<THttpResposta()>& aEnviar);

  std::shared_ptr<iConexao> FConexao;
  // Blocks of "recebidas/log_IMPORT_<ddmmyyyyhh>.txt".
  TClientePlataforma FCliente;
  TEvLog FEvLog;
  int FLimiteAlteracao = 0;
  QStringList FLiberados;
  QString FTagAtual;
};

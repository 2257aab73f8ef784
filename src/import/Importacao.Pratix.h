#pragma once
// TImportacaoPratix brings into the store's database the registers created or changed on the platform:
// for each register it fetches the pending rows, writes them into the local table and confirms under which
// local key each row now lives. The synchronization run creates one per run on its worker thread, binds the
// memo as the log callback, calls the receive operations in their fixed order and frees it.
//
// Each register is a description (Importacao.Registro.h) run by TMotorImportacao; DoReceiveX/DoGravaX are
// one-line entry points defined next to their descriptions (Importacao.Catalogo.cpp and the other group
// files). The product pictures have their own flow (Importacao.Imagens.cpp).
#include <QString>
#include <exception>
#include <functional>
#include <memory>

class iConexao;
struct TLogRequisicao;
struct TRegistroImportacao;

// One log line for the run's memo. An unset callback is valid: the lines are dropped.
using TEvLog = std::function<void(const QString& AValue)>;

class TImportacaoPratix {
 public:
  // Reads and decrypts the device HASH of the settings and keeps its Base64 form as the token.
  TImportacaoPratix(std::shared_ptr<iConexao> aConexao, const QString& aCnpj);
  static std::unique_ptr<TImportacaoPratix> New(std::shared_ptr<iConexao> aConexao, const QString& aCnpj);

  TImportacaoPratix(const TImportacaoPratix&) = delete;
  TImportacaoPratix& operator=(const TImportacaoPratix&) = delete;

  void DoSetEventoLog(TEvLog AEvento);
  void DoEnviaLog(const QString& AValue) const;

  // GET of one register's pending rows; returns the status code (error statuses are not raised).
  int DoEnviaRequest(const QString& aEndPoint, const QString& aCarga, QString& aResponse);
  // PUT of one confirmation body; 0 when aJson is empty (nothing sent).
  int DoEnviaConfirmation(const QString& aEndPoint, const QString& aJson);

  // The key column of the row of aTabela whose uuid is aUUID (0 when there is none).
  int ToIdLocal(const QString& aTabela, const QString& aUUID, const QString& aFieldLocal);
  // {"cnpj","token","device","carga":"PARCIAL"} as compact JSON.
  QString ToJsonRequest() const;

  // Runs a register description: fetch, write, confirm. Never lets an ordinary error escape; returns "".
  QString DoReceive(const TRegistroImportacao& aRegistro);
  // Writes the rows of one answer; returns the confirmation body or "".
  QString DoGrava(const TRegistroImportacao& aRegistro, const QString& aJsonRegistros);

  // Catalog registers (Importacao.Catalogo.cpp).
  QString DoReceiveUnidade();
  QString DoReceiveCategorias();
  QString DoReceiveIngredientes();
  QString DoReceiveProdutoTamanho();
  QString DoReceiveProdutos();
  QString DoReceiveProdutoDisponibilidadeDia();
  QString DoReceiveProdutoFichaTecnica();
  QString DoReceiveProdutoTickets();
  QString DoGravaUnidade(const QString& aJsonRegistros);
  QString DoGravaCategorias(const QString& aJsonRegistros);
  QString DoGravaIngredientes(const QString& aJsonRegistros);
  QString DoGravaProdutoTamanho(const QString& aJsonRegistros);
  QString DoGravaProdutos(const QString& aJsonRegistros);
  QString DoGravaProdutoDisponibilidadeDia(const QString& aJsonRegistros);
  QString DoGravaProdutoFichaTecnica(const QString& aJsonRegistros);
  QString DoGravaProdutoTickets(const QString& aJsonRegistros);

  // Ordering setup (Importacao.Pedidos.cpp).
  QString DoReceiveOpcionais();
  QString DoReceiveOpcionaisCategoria();
  QString DoReceiveOpcionalFichaTecnica();
  QString DoReceiveEtapas();
  QString DoReceiveEtapasOpcoes();
  QString DoReceiveEtapasProdutos();
  QString DoReceivePromocoes();
  QString DoReceivePromocoesAgenda();
  QString DoReceivePromocoesProdutos();
  QString DoReceiveCupons();
  QString DoReceiveCuponsAgenda();
  QString DoReceiveFormaPagamento();
  QString DoReceiveCondicaoPagamento();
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
  QString DoReceiveUsuarios();
  QString DoReceiveMesas();
  QString DoReceiveComandasCatracas();
  QString DoReceiveJustificativa();
  QString DoReceiveObservacoes();
  QString DoGravaUsuarios(const QString& aJsonRegistros);
  QString DoGravaMesas(const QString& aJsonRegistros);
  QString DoGravaComandasCatracas(const QString& aJsonRegistros);
  QString DoGravaJustificativa(const QString& aJsonRegistros);
  QString DoGravaObservacoes(const QString& aJsonRegistros);

  // Product pictures (Importacao.Imagens.cpp).
  bool DoReceiveProdutoImagens();
  int DoEnviaRequestImage(const QString& aEndPoint, const QString& aCarga);
  void DoDescompactarImagens();
  QString DoProcessaProdutoImagens();

  const std::shared_ptr<iConexao>& Conexao() const { return FConexao; }

 private:
  // A request-log block of the importer ("recebidas/log_IMPORT_<ddmmyyyyhh>.txt") and its writing.
  static TLogRequisicao ToLogRequisicao(const QString& aAcao, const QString& aEnviado);
  static void DoGravarLog(const TLogRequisicao& aLog);
  // A request that failed: the block with the failure's message, the bare message to the log callback,
  // then the error again with the request's tag.
  [[noreturn]] void DoFalharRequisicao(TLogRequisicao& aLog, const std::exception& e, const QString& aTag);

  std::shared_ptr<iConexao> FConexao;
  QString FCnpj;
  QString FHash;
  TEvLog FEvLog;
};

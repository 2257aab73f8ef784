#pragma once
// TMigracaoPratix sends the store's registers to the platform: for each register it reads the local table
// into a record set, writes the rows as one JSON body (products and customers in lots of QTDE_LOTE rows,
// read from the table lot by lot), posts it with "X-Carga: COMPLETA" and writes the "uuid" that the answer
// confirms for each row into the row whose key is the answer's "id_local". The migration (TMigracao)
// creates one per send on its thread, calls the send operations of the ticked registers in its fixed order
// and frees it.
//
// Each register is a description (Migracao.Registro.h) run by the engine (Migracao.Motor.cpp); the four
// operations of each register are one-line entry points defined next to their descriptions
// (Migracao.Catalogo.cpp, Migracao.Pedidos.cpp, Migracao.Pessoas.cpp).
// A DoSendX never lets an ordinary error escape and never shows a box itself: it returns what it did,
// with the text of the error box (the send tag and the reason) in Erro for the migration to show; a
// cancelled send returns with Cancelado set.
#include <QSet>
#include <QString>
#include <exception>
#include <memory>
#include <mutex>

#include "Migracao.CodigoFiscal.h"
#include "Plataforma.Resultado.h"

class iConexao;
class TCancelamento;
class TClientePlataforma;
struct TPedidoPlataforma;
class TJsonValor;
class TRecordSet;
struct TRegistroExportacao;

// The keys of the rows one body carried: the only rows its answer may write identifiers into.
using TChavesEnviadas = QSet<qint64>;

class TMigracaoPratix {
 public:
  // Reads and decrypts the device HASH of the settings (its Base64 is the token) and QTDE_LOTE (default
  // 100; a value below 1 is used as 1, and the log says so).
  TMigracaoPratix(std::shared_ptr<iConexao> aConexao, const QString& aCnpj);
  ~TMigracaoPratix();
  static std::unique_ptr<TMigracaoPratix> New(std::shared_ptr<iConexao> aConexao, const QString& aCnpj);

  TMigracaoPratix(const TMigracaoPratix&) = delete;
  TMigracaoPratix& operator=(const TMigracaoPratix&) = delete;

  // Stops the send between rows of a lot, during a request and before each register.
  void DoSetCancelamento(std::shared_ptr<TCancelamento> aCancelamento);
  bool IsCancelado() const;
  void DoVerificarCancelamento() const;

  int LimiteLote() const { return FLimiteLote; }
  const QString& Cnpj() const { return FCnpj; }
  const std::shared_ptr<iConexao>& Conexao() const { return FConexao; }

  // POSTs one body to aEndPoint; returns the status code (error statuses are not raised) and the answer's
  // text. A request that gets no answer raises "[ENVIA REQUEST] " + reason. The request-log block goes
  // to Log/enviadas/log_EXPORT_<ddmmyyyyhh>.txt with every "senha" value blanked; a block that cannot be
  // written does not stop the send (the answer is still written back) and is reported when it ends.
  int DoEnviaRequest(const QString& aEndPoint, const QString& aJson, QString& aResponse);
  // A line of the exporter's own in its hourly log file (Log/enviadas/log_EXPORT_<ddmmyyyyhh>.txt); a line
  // that cannot be written is lost, never the send.
  static void DoRegistrarLog(const QString& aLinha);
  // Held by whoever writes to the send's log file: a request's block written while its answer is already
  // being handled still comes before the notes the handling adds.
  static std::mutex& MutexLog();

  // Runs a register description: the four operations of every register.
  void DoLoad(const TRegistroExportacao& aRegistro, TRecordSet& aCDs);
  QString ToExportJson(const TRegistroExportacao& aRegistro);
  // The next lot's body from the cursor of a loaded record set, moving the cursor on (rows the register
  // skips do not count). DoSend itself reads a register in lots page by page, never the whole table.
  QString ToExportJson(const TRegistroExportacao& aRegistro, TRecordSet& aCds);
  TResultadoRegistro DoSend(const TRegistroExportacao& aRegistro);
  // Returns how many rows got their identifier. No body is known here, so any "id_local" of the register
  // is written (the send itself only writes the rows its body carried).
  int DoGravaGUID(const TRegistroExportacao& aRegistro, const QString& aJson);

  // Catalog registers (Migracao.Catalogo.cpp).
  void DoLoadUnidades(TRecordSet& aCDs);
  void DoLoadCategorias(TRecordSet& aCDs);
  void DoLoadProdutos(TRecordSet& aCDs);
  void DoLoadTamanhos(TRecordSet& aCDs);
  void DoLoadIngredientes(TRecordSet& aCDs);
  void DoLoadFichaTecnica(TRecordSet& aCDs);
  void DoLoadDisponibilidadeDia(TRecordSet& aCDs);
  void DoLoadTicket(TRecordSet& aCDs);
  void DoLoadImpressoras(TRecordSet& aCDs);
  QString ToExportJsonUnidades();
  QString ToExportJsonCategorias();
  QString ToExportJsonProdutos(TRecordSet& aCds);
  QString ToExportJsonTamanhos();
  QString ToExportJsonIngredientes();
  QString ToExportJsonFichaTecnica();
  QString ToExportJsonDisponibilidadeDia();
  QString ToExportJsonTicket();
  QString ToExportJsonImpressoras();
  TResultadoRegistro DoSendUnidades();
  TResultadoRegistro DoSendCategorias();
  TResultadoRegistro DoSendProdutos();
  TResultadoRegistro DoSendTamanhos();
  TResultadoRegistro DoSendIngredientes();
  TResultadoRegistro DoSendFichaTecnica();
  TResultadoRegistro DoSendDisponibilidadeDia();
  TResultadoRegistro DoSendTicket();
  TResultadoRegistro DoSendImpressoras();
  int DoGravaGUIDUnidades(const QString& aJson);
  int DoGravaGUIDCategorias(const QString& aJson);
  int DoGravaGUIDProdutos(const QString& aJson);
  int DoGravaGUIDTamanhos(const QString& aJson);
  int DoGravaGUIDIngredientes(const QString& aJson);
  int DoGravaGUIDFichaTecnica(const QString& aJson);
  int DoGravaGUIDDisponibilidadeDia(const QString& aJson);
  int DoGravaGUIDTicket(const QString& aJson);
  int DoGravaGUIDImpressoras(const QString& aJson);

  // Ordering setup (Migracao.Pedidos.cpp): options with their categories and recipes, order steps with
  // their choices and products, promotions with their schedule and products, coupons with their
  // schedule, payment methods and payment terms.
  void DoLoadOpcionais(TRecordSet& aCDs);
  void DoLoadOpcionaisCategoria(TRecordSet& aCDs);
  void DoLoadOpcionaisFichaTecnica(TRecordSet& aCDs);
  void DoLoadEtapas(TRecordSet& aCDs);
  void DoLoadEtapasOpcoes(TRecordSet& aCDs);
  void DoLoadEtapasProdutos(TRecordSet& aCDs);
  void DoLoadPromocoes(TRecordSet& aCDs);
  void DoLoadPromocoesAgenda(TRecordSet& aCDs);
  void DoLoadPromocoesProdutos(TRecordSet& aCDs);
  void DoLoadCupom(TRecordSet& aCDs);
  void DoLoadCupomAgenda(TRecordSet& aCDs);
  void DoLoadFormaPagamento(TRecordSet& aCDs);
  void DoLoadCondicoesPagamento(TRecordSet& aCDs);
  QString ToExportJsonOpcionais();
  QString ToExportJsonOpcionaisCategoria();
  QString ToExportJsonOpcionaisFichaTecnica();
  QString ToExportJsonEtapas();
  QString ToExportJsonEtapasOpcoes();
  QString ToExportJsonEtapasProdutos();
  QString ToExportJsonPromocoes();
  QString ToExportJsonPromocoesAgenda();
  QString ToExportJsonPromocoesProdutos();
  QString ToExportJsonCupom();
  QString ToExportJsonCupomAgenda();
  QString ToExportJsonFormaPagamento();
  QString ToExportJsonCondicoesPagamento();
  TResultadoRegistro DoSendOpcionais();
  TResultadoRegistro DoSendOpcionaisCategoria();
  TResultadoRegistro DoSendOpcionaisFichaTecnica();
  TResultadoRegistro DoSendEtapas();
  TResultadoRegistro DoSendEtapasOpcoes();
  TResultadoRegistro DoSendEtapasProdutos();
  TResultadoRegistro DoSendPromocoes();
  TResultadoRegistro DoSendPromocoesAgenda();
  TResultadoRegistro DoSendPromocoesProdutos();
  TResultadoRegistro DoSendCupom();
  TResultadoRegistro DoSendCupomAgenda();
  TResultadoRegistro DoSendFormaPagamento();
  TResultadoRegistro DoSendCondicoesPagamento();
  int DoGravaGUIDOpcionais(const QString& aJson);
  int DoGravaGUIDOpcionaisCategoria(const QString& aJson);
  int DoGravaGUIDOpcionaisFichaTecnica(const QString& aJson);
  int DoGravaGUIDEtapas(const QString& aJson);
  int DoGravaGUIDEtapasOpcoes(const QString& aJson);
  int DoGravaGUIDEtapasProdutos(const QString& aJson);
  int DoGravaGUIDPromocoes(const QString& aJson);
  int DoGravaGUIDPromocoesAgenda(const QString& aJson);
  int DoGravaGUIDPromocoesProdutos(const QString& aJson);
  int DoGravaGUIDCupom(const QString& aJson);
  int DoGravaGUIDCupomAgenda(const QString& aJson);
  int DoGravaGUIDFormaPagamento(const QString& aJson);
  int DoGravaGUIDCondicoesPagamento(const QString& aJson);

  // The store's payment-kind index (0 to 15) as the fiscal payment method; any other index is
  // mpOutros. The fiscal payment method as its two-digit code ("01", ..., "99").
  static TpcnCodigoMP ToEnumFormaPagamento(int aIndice);
  static QString ToCodigoFiscal(TpcnCodigoMP aFormaPagamento);

  // Auxiliary registers and people (Migracao.Pessoas.cpp): tables, turnstile tabs, justification types,
  // item notes, customers (in lots; rows with an unusable name skipped and logged in
  // Log/enviadas/log_CLIENTES_<ddmmyyyyhh>.txt), suppliers and users (login and password in Base64).
  void DoLoadMesas(TRecordSet& aCDs);
  void DoLoadComandaCatraca(TRecordSet& aCDs);
  void DoLoadJustificativa(TRecordSet& aCDs);
  void DoLoadObservacoes(TRecordSet& aCDs);
  void DoLoadClientes(TRecordSet& aCDs);
  void DoLoadFornecedores(TRecordSet& aCDs);
  void DoLoadUsuarios(TRecordSet& aCDs);
  QString ToExportJsonMesas();
  QString ToExportJsonComandaCatraca();
  QString ToExportJsonJustificativa();
  QString ToExportJsonObservacoes();
  QString ToExportJsonClientes(TRecordSet& aCds);
  QString ToExportJsonFornecedores();
  QString ToExportJsonUsuarios();
  TResultadoRegistro DoSendMesas();
  TResultadoRegistro DoSendComandaCatraca();
  TResultadoRegistro DoSendJustificativa();
  TResultadoRegistro DoSendObservacoes();
  TResultadoRegistro DoSendClientes();
  TResultadoRegistro DoSendFornecedores();
  TResultadoRegistro DoSendUsuarios();
  int DoGravaGUIDMesas(const QString& aJson);
  int DoGravaGUIDComandaCatraca(const QString& aJson);
  int DoGravaGUIDJustificativa(const QString& aJson);
  int DoGravaGUIDObservacoes(const QString& aJson);
  int DoGravaGUIDClientes(const QString& aJson);
  int DoGravaGUIDFornecedores(const QString& aJson);
  int DoGravaGUIDUsuarios(const QString& aJson);

  // Product pictures (Migracao.Imagens.cpp): the pictures of materiais written to "upload" beside the
  // executable, packed into "imagens.zip" there and posted as one multipart upload.
  void DoLoadImagens(TRecordSet& aCDs);
  // Returns the archive's full path, or "" when there was no picture to send; a failure raises EZelpo
  // with the text of its box ("[ERRO GERAR IMAGENS] ..." or "[ERRO AO COMPACTAR IMAGENS] ...").
  QString DoGeraImagens();
  // Packs the folder "upload" beside aCaminhoZip into aCaminhoZip; a failure raises EZelpo with the text
  // of its box ("[ERRO AO COMPACTAR IMAGENS] ...").
  void DoCompactaImagens(const QString& aCaminhoZip);
  TResultadoRegistro DoSendImagens();

 private:
  // The body of all rows ("" for an empty table), with the export tag; aLidos gets the rows written,
  // aChaves their keys.
  QString ToCorpoCompleto(const TRegistroExportacao& aRegistro, int& aLidos, TChavesEnviadas& aChaves);
  // The body of at most aLimite rows from the cursor of aDados, moving it on; aLidos gets the rows taken,
  // aChaves their keys.
  QString DoMontarCorpo(const TRegistroExportacao& aRegistro, TRecordSet& aDados, int aLimite, int& aLidos,
                        TChavesEnviadas& aChaves);
  // Posts a body, checks the status and writes the identifiers of the rows it carried (aChaves) back
  // into aResultado.
  void DoEnviarCorpo(const TRegistroExportacao& aRegistro, const QString& aCorpo, const TChavesEnviadas& aChaves,
                     TResultadoRegistro& aResultado);
  void DoEnviarLotes(const TRegistroExportacao& aRegistro, TResultadoRegistro& aResultado);
  // An answer to a posted body, checked: a status other than 200 raises it; a body without the list of
  // identifiers raises with the save tag. Marks aResultado confirmed once the status is 200.
  TJsonValor ToRespostaAceita(const TRegistroExportacao& aRegistro, int aStatus, const QString& aResposta,
                              TResultadoRegistro& aResultado);
  // Writes back the identifiers of the rows the body carried (aChaves), with the save tag on failure.
  void DoGravarResposta(const TRegistroExportacao& aRegistro, const TJsonValor& aDocumento,
                        const TChavesEnviadas& aChaves, TResultadoRegistro& aResultado);
  // An answer parsed, with its list "mensagem" (raises when it has none).
  static TJsonValor ToDocumentoIdentificadores(const QString& aJson);
  void DoGravarIdentificadores(const TRegistroExportacao& aRegistro, const TJsonValor& aDocumento,
                               const TChavesEnviadas* aEnviadas, int& aGravados);
  // The POST of one body as DoEnviaRequest sends it.
  static TPedidoPlataforma ToPedidoEnvio(const QString& aEndPoint, const QString& aJson);
  // DoGeraImagens, also giving the number of pictures written.
  QString DoGerarImagens(int& aGravadas);
  // aEnviadas: the keys the body carried (nullptr: any key of the register).
  void DoGravarIdentificadores(const TRegistroExportacao& aRegistro, const QString& aJson,
                               const TChavesEnviadas* aEnviadas, int& aGravados);
  // Puts a send's failure (its box's text) into aResultado, or marks it cancelled when the send was stopped.
  void DoFalhar(const QString& aTag, const std::exception& e, TResultadoRegistro& aResultado) const;
  // A send begins: no request-log block has failed yet.
  void DoIniciarEnvio() { FFalhaLog.clear(); }
  // A send ends: a request-log block that could not be written is reported as the register's failure
  // ("[SEND X] [LOG] ..."), unless it failed otherwise; the identifiers were written all the same.
  void DoConferirLog(const QString& aTag, TResultadoRegistro& aResultado) const;

  std::shared_ptr<iConexao> FConexao;
  QString FCnpj;
  int FLimiteLote = 100;
  std::unique_ptr<TClientePlataforma> FCliente;
  std::shared_ptr<TCancelamento> FCancelamento;
  QString FFalhaLog;  // the first request-log block of this send that could not be written
};

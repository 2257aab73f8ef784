#pragma once
// The account operations with the ZELPO Online platform: which company is calling (ToCNPJ), the
// company validation that opens every synchronization run and says whether a load is scheduled, the
// report that a load is finished, and the device registration and pairing of the settings page.
// Every message box and memo line goes through TFrontEnd::Atual(); every request writes its
// request-log block under Log/enviadas. The run calls the first four on its worker thread; the
// settings page calls the device operations on the user-interface thread.
#include <QString>
#include <memory>

#include "Conta.Configuracao.h"
#include "Plataforma.Cliente.h"

class iConexao;

class TContaOnline {
 public:
  // aConexao may be empty when no database is configured: ToCNPJ then needs the identification.
  TContaOnline(std::shared_ptr<iConexao> aConexao, std::shared_ptr<iContaConfiguracao> aConfiguracao);

  // The identification of the settings when given, otherwise emp_004 of the first row of "empresas";
  // punctuation and blanks removed. A database failure shows "ERRO AO LER CNPJ: ..." and gives "" (the
  // text of the box in aFalha, when given).
  QString ToCNPJ(QString* aFalha = nullptr);
  // True exactly when the platform answers 200; aResponse gets the answer's "mensagem" (a refusal's
  // too). A CNPJ that cannot be read (its box shown) ends it with that reason before any request: the
  // platform would only answer "Empresa não informada". A request that gets no usable answer, or an answer 5xx or 429
  // (the platform failing, not refusing), is written to the memo and raised.
  bool IsEmpresaValidaOnline(QString& aResponse);
  // Whether the last validation answer's "carga_agendada" is "SIM" (case-sensitive).
  bool IsPossuiCargaOnline() const;
  // The status code of the load-finished request (202 is success); -1 when no answer arrived. Never raises.
  int ToFinalizaCargaOnline();
  // Registration and pairing of this computer; every outcome ends in a message box. Never raise.
  void DoCadastrarDispostivo();
  void DoExecutarPareamento();
  // Whether the last registration or pairing was accepted by the platform (its success box shown).
  bool IsOperacaoAceita() const { return FOperacaoAceita; }

  // The activity's token: a request in flight is aborted when it is cancelled.
  void DoSetCancelamento(std::shared_ptr<TCancelamento> aCancelamento) { FCancelamento = std::move(aCancelamento); }

  // The text of the last validation answer (emptied at the start of each validation).
  const QString& JsonValidacao() const { return FJsonValidacao; }

 private:
  // A client for one request, its blocks in Log/enviadas/<aPrefixoLog>...; with aMostrarFalhaLog a block
  // that cannot be written is shown instead of raised.
  TClientePlataforma ToCliente(const QString& aHash, const QString& aCnpj, const QString& aPrefixoLog,
                               bool aMostrarFalhaLog);
  // A request whose block blanks out the hash and its token.
  static TPedidoPlataforma ToPedido(const QString& aHash, const TClientePlataforma& aCliente, const QString& aAcao,
                                    const QString& aCaminho);
  void DoRegistraLog(const QString& aValue);
  QString ToCnpjBanco();
  void DoOperacaoDispositivo(const QString& aAcao, const QString& aPrefixoLog, const QString& aPath, bool aComToken,
                             int aStatusSucesso, const QString& aMensagemSucesso);

  std::shared_ptr<iConexao> FConexao;
  std::shared_ptr<iContaConfiguracao> FConfiguracao;
  QString FJsonValidacao;
  std::shared_ptr<TCancelamento> FCancelamento;
  bool FOperacaoAceita = false;
};

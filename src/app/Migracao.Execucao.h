#pragma once
// TMigracao is the manual migration's send: the registers the user ticked go to the platform in one
// fixed order (customers, suppliers, users, printers, units, categories, ingredients, sizes, products and
// their pictures, recipes, availability, tickets, options, order steps, promotions, coupons, payment
// methods and terms, tables, turnstile tabs, justifications, item notes), whatever order they were ticked
// in. Each send creates one exporter (TMigracaoPratix) with the company's CNPJ and frees it at the end.
//
// Runs on the caller's thread (the tray application calls it from a worker, zelpo-sync from its main
// thread) and reports through iFrontEnd only: Status() gets each step's text, the lot lines of products
// and customers, and "Finalizado !" at the end; MostrarErro() gets each failed register's box (its send
// tag and the reason) and the box of an error that ends the list ("ERRO: ..."). It takes the activity
// slot (TVagaAtividade): it never overlaps a synchronization run or another send, in this process or in
// another one working in the same folder; TVagaAtividade::DoCancelarEmAndamento() stops it between rows
// of a lot, during a request, and between steps.
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "Migracao.Resultado.h"

class iConexao;
class iContaConfiguracao;

// One entry of the list as the screens show it.
struct TItemMigracao {
  TEntradaMigracao Id;
  QString Caixa;       // its check box: "Clientes", ..., "Unidades de Medida", ...; "Produtos" for both product entries
  QString NomeCli;     // zelpo-sync migrar's name: "clientes", ...; "produtos" for both product entries
  QStringList Status;  // the status line of each of its steps, in order ("Enviando Opcionais ..", ...)
};

class TMigracao {
 public:
  // aConfiguracao gives the online identification for the CNPJ (the tray application's live field, or
  // the saved settings for zelpo-sync); the exporter reads the device hash and the lot size from the
  // saved settings.
  TMigracao(std::shared_ptr<iConexao> aConexao, std::shared_ptr<iContaConfiguracao> aConfiguracao);

  // The 23 entries in sending order.
  static const std::vector<TItemMigracao>& Itens();
  static const TItemMigracao& Item(TEntradaMigracao aEntrada);

  // What every register of a send needs, checked once before the list starts: the platform's address,
  // the device hash, the internet and the platform itself reachable. Without them every ticked register
  // would fail the same way, one box each. The box's text ("ERRO: ..."); empty when the send may start.
  static QString ToRecusaEnvio(const std::shared_ptr<iContaConfiguracao>& aConta);

  // Sends the ticked entries in the list's order; unavailable entries are left out. With nothing ticked
  // it shows "Finalizado !" at once. Without a connection it sends nothing and ends Interrompida with the
  // box "ERRO: Nenhuma conexão com o banco de dados configurada".
  TResultadoMigracao DoExecutar(const QSet<TEntradaMigracao>& aMarcados);

 private:
  std::shared_ptr<iConexao> FConexao;
  std::shared_ptr<iContaConfiguracao> FConfiguracao;
};

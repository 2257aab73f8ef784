#pragma once
// TMotorImportacao runs a register description (Importacao.Registro.h): the receive pattern (fetch,
// write, confirm, one error line) and the row-writing pattern (read, one parameter list per element, save
// or delete, confirmation array). Each register's rows are written in one transaction, committed before
// the confirmation is sent; when an element fails, the rows before it are committed and nothing is
// confirmed, so the platform offers the unconfirmed rows again.
#include <QString>
#include <memory>

#include "Conexao.Transacao.h"
#include "Importacao.Registro.h"
#include "Plataforma.Resultado.h"

class TBlocoLogAdiante;
class TImportacaoPratix;
class TMapaUuid;
class iConexao;

class TMotorImportacao {
 public:
  static TResultadoRegistro DoReceive(TImportacaoPratix& aImportador, const TRegistroImportacao& aRegistro);
  // The answer is read through once (checked whole, its elements counted, what the mass-change breaker
  // needs gathered), then its elements are decoded and written one at a time: it is never held as a tree.
  // aJsonRegistros is taken by value and let go once the last row is written, before the confirmation is
  // sent (DoReceive hands its copy over). aResultado, when given, gets the elements read and the rows
  // written and deleted, also when an element fails.
  static QString DoGrava(TImportacaoPratix& aImportador, const TRegistroImportacao& aRegistro, QString aJsonRegistros,
                         TResultadoRegistro* aResultado = nullptr);
  // The same from the answer's bytes as received, never decoded whole. aBloco, when given, is the answer's
  // request-log block still being written: it is waited for once the bytes are read through, and its
  // failure is the register's, ahead of whatever the reading found.
  static QString DoGravaBytes(TImportacaoPratix& aImportador, const TRegistroImportacao& aRegistro,
                              QByteArray aBytesRegistros, TResultadoRegistro* aResultado = nullptr,
                              TBlocoLogAdiante* aBloco = nullptr);

  // Building blocks, also for registers with their own writing (TRegistroImportacao::Gravacao).

  // Clears aParams and fills it from the element in the order of the register's columns.
  static void DoMontarParametros(TImportacaoPratix& aImportador, const TRegistroImportacao& aRegistro,
                                 const TJsonValor& aElemento, TParams& aParams);
  // Saves one row (insert or update by key) and returns its key. A row without a key whose uuid is already
  // in the table updates that row instead of inserting a copy. aMapa is the register's uuid map (one per
  // register's writing, Importacao.MapaUuid.h), which finds that row and follows the write.
  static int ToSalvar(TImportacaoPratix& aImportador, const TRegistroImportacao& aRegistro, TParams& aParams,
                      TMapaUuid& aMapa);
  // Deletes every row of the register's table whose uuid is aUuid.
  static void DoApagarPorUuid(TMapaUuid& aMapa, const QString& aUuid);
};

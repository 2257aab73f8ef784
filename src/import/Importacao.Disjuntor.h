#pragma once
// The mass-change breaker: before a received register is written, how many rows of its table its
// elements would deactivate (an inactive element for a row that is active now) or delete (an inactive
// element of a register that deletes). A platform-side mistake (a catalogue emptied by accident) arrives
// as such a register; when the share passes the limit the engine holds it (nothing written, nothing
// confirmed, so the platform offers it again) until a person lets that kind through.
//
// The share is of the rows at risk: those active now (every row, for a register that deletes).
//
// Cost: nothing when no element is inactive; otherwise one COUNT of the table, and the table's keys,
// uuids and situations are read only when the inactive elements alone could pass the limit.
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "Util.Json.h"

class iConexao;
struct TRegistroImportacao;

struct TAlteracaoEmMassa {
  int Afetados = 0;    // rows that would be deactivated or deleted
  int Linhas = 0;      // rows of the table active now (every row when Apaga)
  bool Apaga = false;  // the register deletes inactive elements instead of saving them
  QStringList Uuids;   // the elements that would deactivate or delete a row
};

class TDisjuntorImportacao {
 public:
  // Only tables with at least this many active rows are guarded: a small table emptied on purpose is
  // ordinary.
  static constexpr int MinimoLinhas = 20;
  static constexpr int LimitePadrao = 50;

  // Whether the breaker looks at the register's elements at all under aLimite: a limit above 0, and a
  // register that deletes inactive elements or keeps a situation or active column.
  static bool IsGuardado(const TRegistroImportacao& aRegistro, int aLimite);
  // The change that holds the register under aLimite (% of the active rows; 0 or less: never); no
  // value when the register may be written.
  static std::optional<TAlteracaoEmMassa> ToRetencao(const std::shared_ptr<iConexao>& aConexao,
                                                     const TRegistroImportacao& aRegistro, const TJsonArray& aElementos,
                                                     int aLimite);
  // aElementos needs to hold only the inactive elements, and of each only "status", "uuid" and
  // "sistema_codigo": the engine gathers them so while the answer is first read.
  // "[PRODUTOS] Retido: 812 de 1000 registros ativos seriam desativados (limite 50%)"
  static QString ToLinhaMemo(const QString& aTag, const TAlteracaoEmMassa& aAlteracao, int aLimite);
  // LIMITE_ALTERACAO_EM_MASSA of the settings, read afresh; the default when absent or not a number.
  static int ToLimiteConfigurado();
};

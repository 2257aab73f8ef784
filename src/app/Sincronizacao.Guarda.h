#pragma once
// The stamps of the last receive and send (RECEBIDO_EM, ENVIADO_EM in "ZELPO_ONLINE") and the
// 30-second guard that keeps the manual commands from starting runs back to back on the production
// platform. Read afresh from Config.ini at each call; the time comes from TRelogio.
#include <QString>

class TSincronizacaoGuarda {
 public:
  // aChave: Constantes::CHAVE_ENVIADO_EM or CHAVE_RECEBIDO_EM.
  // True unless AMBIENTE is exactly "P" and the stamp aChave is at most 30 seconds away from now.
  static bool IsPodeExecutarManual(const QString& aChave);
  // Writes now into the stamp aChave as "dd/mm/yyyy hh:mm:ss".
  static void DoGravaCarimbo(const QString& aChave);
  // Now as "dd/mm/yyyy hh:mm:ss", the form of the stamps and of the run's memo lines.
  static QString ToAgora();
};

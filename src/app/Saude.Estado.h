#pragma once
// TEstadoSaude keeps "status.json" in the working folder: what the last run, send and update did, so
// that a person, a monitoring system or the tray can tell at a glance whether the program is working.
// The run, the send and the update write it themselves where their outcome is known, so both front ends
// get it; writing it never disturbs them (a failure to write is ignored). The file is replaced in one
// rename and is readable by its owner only: it names the registers and the platform's error texts.
//
// Its members: "versao" (the program's), "atualizado_em"; the last run's "momento", "direcao", "fim",
// "mensagem", "cadastros" (each kind's "cadastro", "lidos", "gravados", "apagados", "confirmado",
// "erro", "retido"), "cadastros_com_erro", "cadastros_retidos" (held by the mass-change breaker),
// "linhas_gravadas", "carga" ("agendada", "status_finalizacao",
// "confirmada"); across runs "falhas_seguidas" (runs in a row that ended early), "ultima_sincronizacao_ok"
// (the last run that reached its end), "ultimo_erro" and "ultimo_erro_em"; and the objects "envio" and
// "atualizacao" with the last send's and update's outcome.
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

#include "Sincronizacao.Tipos.h"

struct TResultadoSincronizacao;
struct TResultadoMigracao;
enum class TFimAtualizacao;

// The monitoring plugin convention: the exit status of "zelpo-sync status".
enum class TSituacaoSaude : int {
  Saudavel = 0,     // the last run reached its end without a failed kind, its load confirmed
  Degradada = 1,    // failed kinds, an unconfirmed load, or a later send with failed registers
  Falhando = 2,     // the last run ended early, or no run reached its end for more than three intervals
  Desconhecida = 3  // no status yet
};

struct TDiagnosticoSaude {
  TSituacaoSaude Situacao = TSituacaoSaude::Desconhecida;
  QString Motivo;  // one line: why
};

class TEstadoSaude {
 public:
  static QString ToCaminho();  // "status.json" in the working folder

  // Runs refused before starting (another under way, the 30-second guard) and runs or sends the owner
  // stopped (cancelled) are not recorded.
  static void DoRegistrarSincronizacao(TDirecaoSincronizacao aDirecao, const TResultadoSincronizacao& aResultado);
  static void DoRegistrarMigracao(const TResultadoMigracao& aResultado);
  static void DoRegistrarAtualizacao(TFimAtualizacao aFim, const QString& aErro);

  // The stored state; nullopt when there is none (or it cannot be read as a JSON object).
  static std::optional<QJsonObject> Ler();

  // What the state means at aAgora, with runs expected every aIntervaloMinutos.
  static TDiagnosticoSaude ToDiagnostico(const std::optional<QJsonObject>& aEstado, int aIntervaloMinutos,
                                         const QDateTime& aAgora);
  // aEstado (as Ler gave it) at this moment of TRelogio, with the configured interval: what
  // zelpo-sync status prints and what the tray shows.
  static TDiagnosticoSaude ToDiagnosticoAtual(const std::optional<QJsonObject>& aEstado);
  // The countdown's interval of the settings, in minutes, within the screen's limits.
  static int ToIntervaloConfigurado();

  // The state for a person, after the diagnosis's line.
  static QString ToTexto(const QJsonObject& aEstado);
};

#pragma once
// TAtualizacaoMonitor is the command " Atualizar Monitor" (btnMenuAtualizacaoClick): it asks, downloads
// the newest executable from the update server (setting URL_ATUALIZACAO) and the zelpo-sync of the same
// release, proves both with the manifest published beside them and its Ed25519 signature (made with a
// publisher's key compiled into the program), keeps the running programs as backups, puts the new ones
// in their places and asks the application to end. A build without a compiled key does not update
// itself. Starting the new executable and
// watching that it comes up is TVigiaAtualizacao's (Atualizacao.Vigia.h), which the front end runs once
// its window is gone and its single instance is released.
//
// Boxes and the wait window go through iFrontEnd, the countdown through iSincronizacaoObservador; every
// attempt that was confirmed writes its request-log block to Log/atualizacao/log_ATUALIZACAO_*.txt. It
// runs on the user-interface thread and holds the activity slot (Atividade.Vaga.h) from before the
// question to the end, so no synchronization run or migration send overlaps it, and none is under way
// when the executable is replaced.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "Atualizacao.Resultado.h"

class TCancelamento;
class iSincronizacaoObservador;

class TAtualizacaoMonitor {
 public:
  // Asks the application to end (queued: it takes effect once the command's handler has returned).
  using TEvEncerrar = std::function<void()>;

  // aObservador: the countdown (stopped for good once the question is answered Yes); aEncerrar: how the
  // application is asked to end after a successful update.
  explicit TAtualizacaoMonitor(std::shared_ptr<iSincronizacaoObservador> aObservador = nullptr,
                               TEvEncerrar aEncerrar = {});

  TFimAtualizacao DoAtualizar();

  // A successful update asked the application to end: the front end starts the new executable
  // (TVigiaAtualizacao::DoReiniciar) after its window is gone, instead of just ending.
  static bool IsReinicioPendente();

  // At start-up: when the last update was rolled back, shows the warning that says so, once.
  static void DoAvisarReversao();

  // The update base address of the settings, ending with "/". Raises EZelpo naming URL_ATUALIZACAO when
  // it is empty, or when it is not https (http only to this computer itself).
  static QString ToUrlBase();

  // Which keys prove a download: the publisher's keys compiled in (ZELPO_CHAVES_ATUALIZACAO, Base64), and
  // whether CHAVE_ATUALIZACAO of Config.ini may replace them (ZELPO_CHAVE_ATUALIZACAO_INI, off unless a
  // build asks for it). Tests set what a build configured otherwise would hold, and put back what this
  // build holds.
  static void DoDefinirChavesCompiladas(const QStringList& aChaves, bool aPermiteIni);
  static void DoRestaurarChavesCompiladas();

 private:
  // The download saved, proven against its signature and put in place.
  void DoInstalar(const QByteArray& aExecutavel, const QString& aUrlBase,
                  const std::shared_ptr<TCancelamento>& aCancelamento);

  std::shared_ptr<iSincronizacaoObservador> FObservador;
  TEvEncerrar FEncerrar;
};

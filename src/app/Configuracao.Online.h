#pragma once
// The "ZELPO_ONLINE" settings as the settings screen loads and stores them, plus the helpers that the
// countdown and the runs need from them. Every value is read from Config.ini afresh at each call.
#include <QString>
#include <utility>
#include <vector>

#include "Sincronizacao.Tipos.h"

// The values of the settings screen, with the defaults of a missing Config.ini.
struct TConfigOnline {
  bool EnviarDados = true;
  bool ReceberDados = true;
  bool IniciarAutomaticamente = false;
  int IntervaloSincronizacao = 3;  // minutes, 1 to 60
  int QtdeLote = 100;              // rows per request, 1 to 500
  QString Hash;                    // the device hash in the clear, as typed (stored encrypted)
  QString Identificacao;           // trimmed
  QString Proxy;                   // "host:porta", "DIRETO" or empty (the system's proxy), trimmed
  QString ProxyUsuario;
  QString ProxySenha;  // in the clear, as typed (stored encrypted, like the hash)

  bool operator==(const TConfigOnline&) const = default;
};

// Pairs of a section stored together with the settings screen, as zelpo-sync configurar takes them.
struct TParesSecao {
  QString Secao;
  std::vector<std::pair<QString, QString>> Pares;
};

class TConfiguracaoOnline {
 public:
  // Form limits of the two number fields.
  static constexpr int IntervaloMinimo = 1, IntervaloMaximo = 60;
  static constexpr int QtdeLoteMinimo = 1, QtdeLoteMaximo = 500;
  static constexpr int TamanhoMaximoTexto = 20;  // the hash and the identification fields

  // Loads the settings in the screen's order into aConfig. A failing key (the hash that does not
  // decrypt) raises; the keys before it are already in aConfig, the rest keep their values.
  static void DoLeConfig(TConfigOnline& aConfig);
  // Stores the settings in the screen's order, then aOutros (the page's database, environment and platform
  // address, checked and converted by TConfiguracaoChaves), all in one write of the file: everything is stored or, on
  // any error, nothing. The hash and the proxy password are encrypted exactly as typed, the identification and the
  // proxy trimmed; ENVIADO_EM and RECEBIDO_EM are not touched. Without any key (a first start) the key file is created
  // first: its path is returned, otherwise empty.
  static QString DoGravaConfig(const TConfigOnline& aConfig, const std::vector<TParesSecao>& aOutros = {});

  // The countdown's start text "hh:nn:ss" for an interval in minutes (3 -> "00:03:00", 60 -> "01:00:00").
  static QString ToIntervaloSincronizacao(int aMinutos);
  // The countdown's start text for the stored interval.
  static QString ToIntervaloSincronizacao();

  // The direction the two stored direction settings give.
  static TDirecaoSincronizacao ToDirecaoSincronizacao();
};

#pragma once
// Stateless system and text helpers: text cleaning for identifiers and JSON values, the computer's
// name, the executable's version text, connectivity checks, folder clearing, a few conversions and
// the platform's base address by environment. Reentrant; used from the UI and the worker thread.
#include <QString>
#include <QStringList>
#include <vector>

class TUtilSystem {
 public:
  // Operations the program calls.
  static QString ToNomeComputador();  // host name, upper case, max 15 chars
  // The running program's version is the one compiled in (ZELPO_VERSAO). For another executable the
  // version is read from a sidecar text file beside it, named after it plus ".versao" and holding
  // "major.minor.release.build"; without one the result is empty.
  static QString ToVersaoExecutavel(const QString& AExecutavel = QString());
  // The compiled-in version as built ("1.0.0.0").
  static QString ToVersaoCompilada();
  // The version rule on a four-number version record ("1.2.0.15" style numbers major, minor, release, build).
  static QString ToVersaoTexto(int aMajor, int aMinor, int aRelease, int aBuild);
  static QString ToClearString(const QString& ATexto);
  static QString ToClearStringJson(const QString& ATexto);
  static bool IsPossuiCaracteresValidos(const QString& aValue);
  static void DoLimparPasta(const QString& aCaminho);
  static QString ToHexToTStr(const QString& AColor);
  // Bounded TCP connect (through the proxy of Util.Proxy.h, a CONNECT to the address); never raises.
  // AMotivo, when given, gets why a proxy gave no way out (refused, 407, unreachable, a bad PROXY).
  static bool IsPossuiConexaoInternet(const QString& AUrl, QString* AMotivo = nullptr);
  static bool IsPossuiConexaoGooglePing();  // one ICMP echo to the check address' host
  // Base address by ZELPO_ONLINE/AMBIENTE ("L", "P", "B", "D"); empty for an unknown environment or an
  // address that is not configured. Callers name ToNomeConfigUrl() in their error.
  static QString ToAmbienteUrlBase();
  static QString ToAmbienteUrlBase(const QString& aAmbiente);  // of the environment aAmbiente, stored or not
  // The settings key that holds the base address of the current environment ("URL_PRODUCAO" ...), or
  // "AMBIENTE" itself when that names no known environment.
  static QString ToNomeConfigUrl();
  static QString ToNomeConfigUrl(const QString& aAmbiente);
  // The stored environment letter, upper-cased (default "P").
  static QString ToAmbiente();
  // The address a key holds when Config.ini does not have it: URL_LOCAL the simulator's, URL_PRODUCAO the
  // build's (CMake ZELPO_URL_PRODUCAO, empty unless a publisher sets it), the others none.
  static QString ToPadraoUrl(const QString& aChave);
  // The internet-check address (ZELPO_ONLINE/URL_INTERNET, default "https://www.google.com").
  static QString ToUrlInternet();

  // Operations kept for completeness; not called by the program. Copying every published property
  // between two objects by run-time type information has no counterpart here (C++ has no such
  // reflection), so that operation is not offered.
  static QString ToRemoveAcento(const QString& aText);
  static QString ToRemoveAcentoAnsi(const QString& pText);
  static double ToTruncar(double Valor, int Decimais);
  static bool IsValueIn(int AValue, const std::vector<int>& AValues);
  static QString ToRetirarZeros(const QString& ATexto);
  static int ToCountCaracter(const QString& ATexto, QChar ACaracter);
  static bool IsPingandoIP(const QString& AIP, int APorta);
  static QString ToDiretorio();
  static int ToHexToTColor(const QString& AColor);
  static QString ToNumeros(const QString& AValor);
  static QString ToLetras(const QString& AValor);
  static bool IsSubstringExiste(const QStringList& aArrayMatriz, const QString& aTextoBusca);
};

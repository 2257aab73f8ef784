#pragma once
// A store for one zelpo-sync test: a scratch working folder with its own encryption key, a SQLite store
// database made by scripts/criar-banco, the platform simulator on loopback, and a Config.ini that points
// zelpo-sync at both (environment "L", internet check on the simulator). Runs the real executable.
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

#include "Teste.Ambiente.h"
#include "Teste.Simulador.h"

struct TSaidaProcesso {
  int Codigo = -1;
  QString Saida;  // stdout
  QString Erro;   // stderr
};

class TLojaTeste {
 public:
  static const QString Cnpj;  // the company of the simulator's fixtures
  static const QString Hash;  // the device hash the store is set up with

  explicit TLojaTeste(const QString& aFixture = TSimuladorPlataforma::FixtureDemo());
  // The simulator with these options (Tls: its certificate is the store's CERTIFICADO_CA).
  explicit TLojaTeste(const TSimuladorPlataforma::TOpcoes& aOpcoes);

  TAmbienteTeste& Ambiente() { return FAmbiente; }
  TSimuladorPlataforma& Simulador() { return FSimulador; }
  QString Banco() const;      // the SQLite file
  QString ConfigIni() const;  // Config.ini's text as stored

  // This computer registered and paired for the company, and its hash stored (encrypted).
  void DoParearDispositivo();
  void Gravar(const QString& aChave, const QString& aValor, const QString& aSecao = QStringLiteral("ZELPO_ONLINE"));
  QString Ler(const QString& aChave, const QString& aSecao = QStringLiteral("ZELPO_ONLINE")) const;

  // Runs zelpo-sync in the working folder; aEntrada goes to its standard input.
  TSaidaProcesso Executar(const QStringList& aArgumentos, const QByteArray& aEntrada = {}) const;

  int ContarLinhas(const QString& aTabela) const;
  // The first column of the first row of a query on the store (null when it fails or has no row).
  QVariant ValorSql(const QString& aSql) const;
  // Runs statements on the store; false when one fails.
  bool ExecutarSql(const QStringList& aComandos) const;

 private:
  TAmbienteTeste FAmbiente;
  TSimuladorPlataforma FSimulador;
};

// An address on loopback where nothing listens (an internet check that fails at once).
QString ToUrlFechada();

// The platform requests of the journal as "METHOD /path", oldest first.
QStringList ToRequisicoes(const TSimuladorPlataforma& aSimulador);

// Runs aPrograma in aPasta (its working directory), with aAmbiente or else the test process's environment;
// aEntrada goes to its standard input. A program that does not end within five minutes is killed.
TSaidaProcesso ToExecutarProcesso(const QString& aPrograma, const QStringList& aArgumentos, const QString& aPasta,
                                  const QByteArray& aEntrada = {},
                                  const std::optional<QProcessEnvironment>& aAmbiente = std::nullopt);

// What a program printed (stdout and stderr together) and the most resident memory it ever held, in kB.
struct TPicoProcesso {
  int Codigo = -1;
  QString Saida;
  long PicoKb = 0;
};

// Runs aPrograma in aPasta with the test process's environment and gives its peak resident memory as the
// kernel counts it when the child is reaped (its VmHWM at the end), which no polling from outside would
// catch exactly. A program that does not end within five minutes is killed.
TPicoProcesso ToExecutarMedindoPico(const QString& aPrograma, const QStringList& aArgumentos, const QString& aPasta);

// Runs zelpo-sync in aPasta (its working directory) with the test process's environment; aEntrada goes
// to its standard input.
TSaidaProcesso ToExecutarZelpoSync(const QString& aPasta, const QStringList& aArgumentos,
                                   const QByteArray& aEntrada = {});

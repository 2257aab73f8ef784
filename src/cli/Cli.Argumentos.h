#pragma once
// The command line of zelpo-sync: one command, its options and, for "configurar", CHAVE=VALOR pairs.
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

#include "Sincronizacao.Tipos.h"
#include "Util.Excecao.h"

// Exit statuses of zelpo-sync.
enum TSaida : int {
  tsSucesso = 0,
  tsFalhaParcial = 1,  // the run reached its end with a failed register; an operation did not succeed
  tsInterrompida = 2,  // the run ended early
  tsUso = 64,          // unknown command, option, key or value
  tsIndisponivel = 69  // a command that is not available yet
};

// A mistake in the command line (exit status 64).
class EUso : public EZelpo {
 public:
  using EZelpo::EZelpo;
};

struct TArgumentos {
  QString Comando;  // empty: no command given
  bool Ajuda = false;
  bool Versao = false;

  // sincronizar
  std::optional<TDirecaoSincronizacao> Direcao;
  bool Manual = false;
  bool Progresso = false;
  QStringList Liberados;  // --liberar: register kinds (memo tags) the mass-change breaker lets through

  // migrar: the names given, in the order given
  bool Todos = false;
  QStringList Registros;

  // status
  bool Json = false;

  // diagnostico: the support bundle to write; empty: none
  QString Pacote;

  // configurar
  QString Secao = QStringLiteral("ZELPO_ONLINE");
  std::vector<std::pair<QString, QString>> Pares;
};

class TCliArgumentos {
 public:
  static const QStringList& Comandos();
  // Parses the arguments after the program name; raises EUso on a mistake.
  static TArgumentos ToArgumentos(const QStringList& aArgumentos);
};

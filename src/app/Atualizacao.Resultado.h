#pragma once
// How one press of " Atualizar Monitor" ended: handed back by the update (Atualizacao.Monitor) and
// recorded by the health state (Saude.Estado), which depends on nothing else of the update.

enum class TFimAtualizacao {
  PeloPacote,      // an installed package: the box says the system's package manager updates it; nothing changed
  Indisponivel,    // a build without the publisher's key: the box says it cannot update itself; nothing changed
  Ocupado,         // a run or a migration send was under way: a warning, nothing asked, nothing changed
  Recusada,        // the question was not answered Yes: nothing changed
  SemAtualizacao,  // the server offers none (404): the wait window closed, nothing shown
  Falhou,          // "Erro ao Atualizar: ..." was shown; the executable in place works
  Atualizada       // the new executable is in place, the application was asked to end, the restart is pending
};

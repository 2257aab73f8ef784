#include "Conexao.Transacao.h"

#include "Conexao.Interfaces.h"
#include "Conexao.Tipos.h"

TTransacaoRegistro::TTransacaoRegistro(std::shared_ptr<iConexao> aConexao) : FConexao(std::move(aConexao)) {
  FConexao->AbrirTransacao();
  FSavepoint = FConexao->ToTipoBanco() == tbPostgreSQL;
}

TTransacaoRegistro::~TTransacaoRegistro() {
  try {
    FConexao->FecharTransacao();  // nothing to do after Commit
  } catch (...) {
    // Reached while an element's error is on its way out: that error is the one reported.
  }
}

void TTransacaoRegistro::Commit() {
  FConexao->FecharTransacao();
}

void TTransacaoRegistro::DoElemento(const std::function<void()>& aGravar) {
  if (!FSavepoint) {
    aGravar();
    return;
  }
  // The element before this one is released and this one's savepoint taken in one round trip; the last
  // one is released by the commit.
  FConexao->ExecuteSQLDireto(FSavepointAberto
                                 ? QStringLiteral("RELEASE SAVEPOINT zelpo_elemento; SAVEPOINT zelpo_elemento")
                                 : QStringLiteral("SAVEPOINT zelpo_elemento"));
  FSavepointAberto = true;
  try {
    aGravar();
  } catch (...) {
    try {
      FConexao->ExecuteSQLDireto(QStringLiteral("ROLLBACK TO SAVEPOINT zelpo_elemento"));
    } catch (...) {
      // The element's own error is the one reported.
    }
    throw;
  }
}

// The window's connection to the store's database: built from the settings, checked at the start and by
// "Testar conexão" on a worker, and described in the words of its boxes.
#include <QPushButton>
#include <QStatusBar>

#include "Conexao.Base.h"
#include "Conexao.Factory.h"
#include "Conexao.Interfaces.h"
#include "Conexao.Tipos.h"
#include "FrontEnd.Gui.h"
#include "Menu.Banco.h"
#include "Menu.Configuracao.h"
#include "Menu.Execucao.h"
#include "Menu.Janela.h"
#include "Util.Excecao.h"
#include "Util.Falha.h"

namespace {
// "Não foi possível conectar ao banco de dados da loja (PostgreSQL em localhost:5432)." and what to check;
// the driver's own words under "Detalhes". From the worker.
void DoMostrarFalhaConexao(const std::shared_ptr<iConexao>& aConexao, const std::exception& e) {
  const QString detalhes = ToMensagem(e);
  QString verificacao = TUtilFalha::ToVerificacao(detalhes);
  if (verificacao.isEmpty()) verificacao = QStringLiteral("O motivo está em \"Detalhes\".");
  TFrontEnd::Atual()->MostrarErroDetalhado(TfrmMenu::ToFalhaConexao(aConexao) + QLatin1Char('\n') + verificacao,
                                           detalhes);
}
}  // namespace

void TfrmMenu::btnTestarConexaoClick() {
  if (FVerificacao->IsOcupado()) return;
  std::shared_ptr<iConexao> conexao;
  try {
    conexao = tsAbaConfiguracao->gbBanco->ToConexao();
  } catch (const std::exception& e) {
    DoMostrarErro(e);
    return;
  }
  QPushButton* botao = tsAbaConfiguracao->gbBanco->btnTestarConexao;
  botao->setEnabled(false);
  statusBar()->showMessage(QStringLiteral("Testando a conexão com o banco de dados da loja ..."));
  QPointer<TfrmMenu> janela(this);
  FVerificacao->DoIniciar(
      [conexao] {
        try {
          conexao->Conectar();
          conexao->Desconectar();
        } catch (const std::exception& e) {
          DoMostrarFalhaConexao(conexao, e);
          return;
        }
        TFrontEnd::Atual()->MostrarInformacao(
            QStringLiteral("Conexão com o banco de dados da loja (%1) estabelecida.").arg(ToDescricaoBanco(conexao)));
      },
      [janela, botao] {
        if (!janela) return;
        botao->setEnabled(true);
        janela->statusBar()->clearMessage();
      });
}

void TfrmMenu::DoConectarBanco() {
  // Builds the connection from the settings (a kind, engine or password it cannot use is said at once);
  // the database server itself is reached on the worker, never on this thread.
  try {
    if (!FConexao) FConexao = TFactoryConexao::New();
  } catch (const std::exception& e) {
    DoMostrarErro(e);
  }
}

void TfrmMenu::DoVerificarConexaoInicial() {
  if (!FConexao) return;
  auto conexao = FConexao;
  FVerificacao->DoIniciar([conexao] {
    try {
      conexao->Conectar();
    } catch (const std::exception& e) {
      DoMostrarFalhaConexao(conexao, e);
    }
  });
}

QString TfrmMenu::ToFalhaConexao(const std::shared_ptr<iConexao>& aConexao) {
  return QStringLiteral("Não foi possível conectar ao banco de dados da loja (%1).").arg(ToDescricaoBanco(aConexao));
}

QString TfrmMenu::ToDescricaoBanco(const std::shared_ptr<iConexao>& aConexao) {
  QString onde;
  if (auto* base = dynamic_cast<TConexaoBase*>(aConexao.get())) {
    if (aConexao->ToTipoBanco() == tbSQLite) {
      onde = base->ToDatabase();
    } else {
      const QString porta = base->ToPorta().isEmpty() || base->ToPorta() == QLatin1String("0")
                                ? TConexaoBase::ToPortaPadrao(aConexao->ToTipoBanco())
                                : base->ToPorta();
      onde = (base->ToServer().isEmpty() ? QStringLiteral("localhost") : base->ToServer()) +
             (porta.isEmpty() ? QString() : QLatin1Char(':') + porta);
    }
  }
  const QString banco = aConexao ? TGrupoBanco::ToNomeBanco(aConexao->ToTipoBanco()) : QStringLiteral("banco");
  return onde.isEmpty() ? banco : banco + QStringLiteral(" em ") + onde;
}

void TfrmMenu::DoDesconectarBanco() {
  try {
    if (FConexao) FConexao->Desconectar();
  } catch (const std::exception& e) {
    DoMostrarErro(e);
  }
}

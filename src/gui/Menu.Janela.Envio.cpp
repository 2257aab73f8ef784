// The migration page's send: the ticked registers on a worker, "Cancelar envio", and the failed registers
// under the status line.
#include <QLabel>
#include <QPointer>
#include <QStatusBar>

#include "Atividade.Vaga.h"
#include "FrontEnd.Gui.h"
#include "Menu.Execucao.h"
#include "Menu.Janela.h"
#include "Menu.Migracao.h"
#include "Migracao.Execucao.h"
#include "Util.Relogio.h"

namespace {
// The send of the migration list: the ticked registers by their names, one exporter, in the list's order.
TResultadoMigracao DoEnviarMigracao(std::shared_ptr<iConexao> aConexao, std::shared_ptr<iContaConfiguracao> aConta,
                                    const QStringList& aRegistros) {
  if (!aRegistros.isEmpty()) {
    if (const QString recusa = TMigracao::ToRecusaEnvio(aConta); !recusa.isEmpty()) {
      TFrontEnd::Atual()->MostrarErro(recusa);
      return {TFimMigracao::Interrompida, recusa, {}, 1};
    }
  }
  QSet<TEntradaMigracao> marcados;
  for (const auto& item : TMigracao::Itens())
    if (aRegistros.contains(item.NomeCli)) marcados.insert(item.Id);
  return TMigracao(std::move(aConexao), std::move(aConta)).DoExecutar(marcados);
}
}  // namespace

void TfrmMenu::DoSetEnvioMigracao(TEvEnvioMigracao aEnvio) {
  FEnvioMigracao = aEnvio ? std::move(aEnvio) : DoEnviarMigracao;
}

void TfrmMenu::AdvGlowButton1Click() {
  if (FEnviando) {
    // "Cancelar envio": stops between rows and during a request, as zelpo-sync's SIGINT does.
    TVagaAtividade::DoCancelarEmAndamento();
    FEnvioCancelado = true;
    statusBar()->showMessage(QStringLiteral("Cancelando o envio ..."), kTempoStatus);
    return;
  }
  if (IsAtividadeEmAndamento() || FEncerrando) {
    DoAvisarOcupado();
    return;
  }
  if (tsMigracao->ToRegistros().isEmpty()) {
    tsMigracao->lblStatusExport->setText(QStringLiteral("Nenhum cadastro selecionado"));
    tsMigracao->lblErrosExport->clear();
    return;
  }
  // Without a connection nothing can be read: the same box as the run commands, and no send.
  if (!FConexao) {
    DoConectarBanco();
    if (!FConexao) return;
  }
  auto conexao = FConexao;
  auto conta = ToConta();
  auto envio = FEnvioMigracao;
  const QStringList registros = tsMigracao->ToRegistros();
  QPointer<TfrmMenu> janela(this);
  FEnviando = true;
  FEnvioCancelado = false;
  tsMigracao->lblStatusExport->clear();  // no line of the previous send under this one
  tsMigracao->lblErrosExport->clear();
  tsMigracao->DoSetEnviando(true);
  DoAtualizarComandos();
  FInicioAtividade = TRelogio::Agora();
  // Written by the worker, read by the end's handler on this thread once the worker has returned.
  auto linhaErros = std::make_shared<QString>();
  FExecucao->DoIniciar(
      [envio, conexao, conta, registros, janela, linhaErros] {
        const TResultadoMigracao resultado = envio(conexao, conta, registros);
        *linhaErros = resultado.ToLinhaErros();
        // Another process (zelpo-sync in the same folder) may hold the activity.
        if (resultado.Fim == TFimMigracao::EmAndamento)
          TFrontEndGui::DoNaTela([janela] {
            if (janela) janela->DoAvisarOcupado();
          });
      },
      [janela, linhaErros] {
        if (!janela) return;
        janela->FEnviando = false;
        janela->tsMigracao->DoSetEnviando(false);
        janela->DoAtualizarComandos();
        // Under "Finalizado !" (the status line keeps its text): which registers the platform refused.
        janela->tsMigracao->lblErrosExport->setText(*linhaErros);
        if (janela->FEnvioCancelado) {
          janela->tsMigracao->lblStatusExport->setText(QStringLiteral("Envio cancelado."));
          janela->statusBar()->clearMessage();
        }
        janela->DoAtualizarSaude();
      });
  DoAtualizarSaude();
}

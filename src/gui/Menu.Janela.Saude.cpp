// What the window says about the state of things when nobody asks: the tray's badge and hint, the
// general page's line under the countdown, and the notice of what is missing from the settings.
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

#include "Menu.Banco.h"
#include "Menu.Bandeja.h"
#include "Menu.Configuracao.h"
#include "Menu.Contagem.h"
#include "Menu.Geral.h"
#include "Menu.Janela.h"
#include "Saude.Estado.h"
#include "Util.Ini.h"

namespace {
// The tray's colour for the verdict on status.json.
TEstadoBandeja ToEstadoBandeja(TSituacaoSaude aSituacao) {
  switch (aSituacao) {
    case TSituacaoSaude::Saudavel:
      return TEstadoBandeja::Verde;
    case TSituacaoSaude::Degradada:
      return TEstadoBandeja::Ambar;
    case TSituacaoSaude::Falhando:
      return TEstadoBandeja::Vermelho;
    case TSituacaoSaude::Desconhecida:
      break;
  }
  return TEstadoBandeja::Neutro;
}
}  // namespace

void TfrmMenu::DoAtualizarSaude() {
  TEstadoBandeja estado = TEstadoBandeja::Azul;
  QString linha;
  if (FEnviando) {
    linha = QStringLiteral("Envio dos dados locais em andamento desde %1").arg(FInicioAtividade.toString("hh:mm"));
  } else if (IsAtividadeEmAndamento()) {
    linha = QStringLiteral("Sincronização em andamento desde %1").arg(FInicioAtividade.toString("hh:mm"));
  } else {
    const TDiagnosticoSaude diagnostico = TEstadoSaude::ToDiagnosticoAtual(TEstadoSaude::Ler());
    estado = ToEstadoBandeja(diagnostico.Situacao);
    linha = diagnostico.Motivo;
    if (!linha.isEmpty()) linha[0] = linha[0].toUpper();
    if (!FMotivoDesligado.isEmpty()) {
      // Switched off by a run: never silently.
      estado = TEstadoBandeja::Vermelho;
      linha = QStringLiteral("Sincronização automática desligada: %1").arg(FMotivoDesligado);
    } else if (FProximaTentativa.isValid() && FContagem->Tag() == 1) {
      linha += QStringLiteral(" — nova tentativa às %1").arg(FProximaTentativa.toString(QStringLiteral("hh:mm")));
    }
  }
  FBandeja->DoMostrarEstado(estado, linha);
  tsAbaGeral->DoMostrarSaude(TBandejaMenu::ToImagem(estado, 16), linha);
}

void TfrmMenu::DoAtualizarAviso() {
  const QString arquivo = QDir::toNativeSeparators(TUtilIni::ToCaminhoArquivo());
  QStringList linhas;
  const bool bancoConfigurado = TGrupoBanco::IsConfigurado();
  if (!QFileInfo::exists(TUtilIni::ToCaminhoArquivo()))
    linhas << QStringLiteral("Nenhum Config.ini em %1.").arg(arquivo);
  else if (!bancoConfigurado)
    linhas << QStringLiteral("O Config.ini (%1) não tem a seção [CONEXAO].").arg(arquivo);
  if (!bancoConfigurado)
    linhas << QStringLiteral("Informe o banco de dados da loja em \" Configurações\" > \"Banco de dados da loja\".");
  if (tsAbaConfiguracao->edtToken->text().trimmed().isEmpty())
    linhas << QStringLiteral(
        "Falta o Hash do Dispositivo (HASH): cadastre e pareie o dispositivo em "
        "\" Configurações\".");
  // Stopped by a page that is open is not off: the page gives it back when it is left.
  if (FContagem->Tag() == 0 && !FControlesDesativados) {
    if (!FMotivoDesligado.isEmpty())
      linhas << QStringLiteral(
                    "A sincronização automática foi desligada (%1): corrija e clique no contador para ligá-la.")
                    .arg(FMotivoDesligado);
    else
      linhas << QStringLiteral(
          "A sincronização automática está desligada: clique no contador para ligá-la, ou marque \"Iniciar "
          "Automaticamente\" em \" Configurações\".");
  }
  tsAbaGeral->lblAviso->setText(linhas.join(QLatin1Char('\n')));
  tsAbaGeral->lblAviso->setVisible(!linhas.isEmpty());
}

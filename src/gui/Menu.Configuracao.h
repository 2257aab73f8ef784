#pragma once
// The settings page tsAbaConfiguracao: the "ZELPO_ONLINE" settings as live controls (the countdown and
// the device operations read these, not the file), the two device buttons, "VOLTAR" (imgVoltar) and
// "GRAVAR CONFIGURAÇÕES" (lblGravarConfig). The page only holds the controls; the window loads, stores
// and acts on them.
#include <QWidget>

#include "Configuracao.Online.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TGrupoBanco;
class TRotuloClicavel;

class TPaginaConfiguracao : public QWidget {
  Q_OBJECT
 public:
  explicit TPaginaConfiguracao(QWidget* aPai = nullptr);

  // The controls' values, and the controls set from values (the number fields keep to their limits).
  TConfigOnline ToConfig() const;
  void DoAplicar(const TConfigOnline& aConfig);

  TRotuloClicavel* imgVoltar;
  QCheckBox* ckbEnviarDados;
  QCheckBox* ckbReceberDados;
  QSpinBox* edtIntervalo;
  QSpinBox* edtQtdeLote;
  QCheckBox* ckbIniciarAutomatico;
  QLineEdit* edtToken;
  QLineEdit* edtIdentificacao;
  QLineEdit* edtProxy;
  QLineEdit* edtProxyUsuario;
  QLineEdit* edtProxySenha;
  QPushButton* btnCadastrarDispositivo;
  QPushButton* btnValidarPareamento;
  TGrupoBanco* gbBanco;  // "Banco de dados da loja": [CONEXAO], AMBIENTE and "Testar conexão"
  QPushButton* btnDiagnostico;  // "Diagnóstico": the checks of the saved settings, in a dialog
  TRotuloClicavel* lblGravarConfig;
};

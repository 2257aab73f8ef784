/*
 * Builds the settings page and converts between its fields and a TConfigOnline. The groups sit in
 * a scroll area between a fixed header and the save label. DoAplicar fills the fields from a
 * configuration and ToConfig reads them back; the constructor ends by applying a default one. The
 * database group stays outside both, since it loads its own values and hands them out through its
 * own methods. No button is connected here, so whoever owns the page must attach the actions.
 */
#include "Menu.Configuracao.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>

#include "Menu.Banco.h"
#include "Menu.Cabecalho.h"
#include "Menu.Clicavel.h"

namespace {
// The secret fields (the hash, the proxy password) mask with "*" whatever the platform's style would use.
class TEstiloSenha : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  int styleHint(StyleHint aDica, const QStyleOption* aOpcao, const QWidget* aWidget,
                QStyleHintReturn* aRetorno) const override {
    // Only the mask character is replaced; every other hint goes on to the base style, so the
    // field otherwise looks like its neighbours.
    if (aDica == SH_LineEdit_PasswordCharacter) return '*';
    return QProxyStyle::styleHint(aDica, aOpcao, aWidget, aRetorno);
  }
};

template <typename T>
T* Nomeado(T* aWidget, const char* aNome) {
  aWidget->setObjectName(QString::fromLatin1(aNome));
  return aWidget;
}

QSpinBox* NovoNumero(QWidget* aPai, const char* aNome, int aMinimo, int aMaximo, int aValor) {
  auto* campo = Nomeado(new QSpinBox(aPai), aNome);
  // The range must come before the value: a new QSpinBox allows 0 to 99 and would cut a default of
  // 500 to 99.
  campo->setRange(aMinimo, aMaximo);
  campo->setValue(aValor);
  campo->setMinimumWidth(80);
  return campo;
}

// The length limit comes from TConfiguracaoOnline; a caller that needs another one sets it again
// afterwards, as the proxy user and password do.
QLineEdit* NovoTexto(QWidget* aPai, const char* aNome) {
  auto* campo = Nomeado(new QLineEdit(aPai), aNome);
  campo->setMaxLength(TConfiguracaoOnline::TamanhoMaximoTexto);
  campo->setMaximumWidth(campo->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 16);
  return campo;
}
// A secret's field: masked with "*".
void DoMascarar(QLineEdit* aCampo, const QString& aNomeEstilo) {
  // Built from a style name instead of a style object, because QProxyStyle takes ownership of an
  // object it is given and the application's style must not end up owned by one field.
  auto* estilo = new TEstiloSenha(aNomeEstilo);
  // QWidget::setStyle does not take ownership, so the field is made the parent and the style is
  // freed with it.
  estilo->setParent(aCampo);
  aCampo->setStyle(estilo);
  aCampo->setEchoMode(QLineEdit::Password);
}
}  // namespace

TPaginaConfiguracao::TPaginaConfiguracao(QWidget* aPai) : QWidget(aPai) {
  setObjectName(QStringLiteral("tsAbaConfiguracao"));
  // One default configuration serves twice: for the number fields' starting values and for the
  // DoAplicar call at the end.
  const TConfigOnline padrao;
  auto* coluna = new QVBoxLayout(this);
  coluna->setContentsMargins(0, 0, 0, 10);

  auto* cabecalho = new TCabecalhoPagina(QStringLiteral("Configurações"), QStringLiteral("imgVoltar"), this);
  imgVoltar = cabecalho->Voltar();
  coluna->addWidget(cabecalho);

  // The groups scroll when the screen is shorter than they are; the window keeps its height and
  // "GRAVAR CONFIGURAÇÕES" stays in sight below them.
  auto* rolagem = Nomeado(new QScrollArea(this), "scrConfiguracao");
  rolagem->setWidgetResizable(true);
  rolagem->setFrameShape(QFrame::NoFrame);
  rolagem->viewport()->setAutoFillBackground(false);
  auto* conteudo = new QWidget(rolagem);
  conteudo->setAutoFillBackground(false);
  auto* corpo = new QVBoxLayout(conteudo);
  corpo->setContentsMargins(14, 6, 14, 0);
  corpo->setSpacing(10);
  // The content's layout has to be in place before this call, or the scroll area would not show
  // the content properly; groups can still be added to corpo later.
  rolagem->setWidget(conteudo);
  // The stretch of 1 gives the groups all the spare height, while the save label, added with 0,
  // keeps its own.
  coluna->addWidget(rolagem, 1);

  auto* automatica = Nomeado(new QGroupBox(QStringLiteral("Sincronização Automática"), this), "gbSincronizacao");
  auto* formAutomatica = new QFormLayout(automatica);
  ckbEnviarDados = Nomeado(new QCheckBox(QStringLiteral("Enviar Dados para o Servidor"), automatica), "ckbEnviarDados");
  ckbReceberDados = Nomeado(new QCheckBox(QStringLiteral("Receber Dados do Servidor"), automatica), "ckbReceberDados");
  formAutomatica->addRow(ckbEnviarDados);
  formAutomatica->addRow(ckbReceberDados);
  edtIntervalo = NovoNumero(automatica, "edtIntervalo", TConfiguracaoOnline::IntervaloMinimo,
                            TConfiguracaoOnline::IntervaloMaximo, padrao.IntervaloSincronizacao);
  auto* intervalo = new QHBoxLayout;
  intervalo->addWidget(edtIntervalo);
  intervalo->addWidget(new QLabel(QStringLiteral("minuto(s)"), automatica));
  intervalo->addStretch();
  formAutomatica->addRow(QStringLiteral("Intervalo de Sincronização"), intervalo);
  edtQtdeLote = NovoNumero(automatica, "edtQtdeLote", TConfiguracaoOnline::QtdeLoteMinimo,
                           TConfiguracaoOnline::QtdeLoteMaximo, padrao.QtdeLote);
  auto* lote = new QHBoxLayout;
  lote->addWidget(edtQtdeLote);
  lote->addStretch();
  formAutomatica->addRow(QStringLiteral("Qtde de Registros por Lote"), lote);
  ckbIniciarAutomatico =
      Nomeado(new QCheckBox(QStringLiteral("Iniciar Automaticamente"), automatica), "ckbIniciarAutomatico");
  formAutomatica->addRow(ckbIniciarAutomatico);
  // Adding the group to corpo also moves it from the page to the scrolled widget, its new parent.
  // The same happens to the groups below.
  corpo->addWidget(automatica);

  auto* pareamento = Nomeado(new QGroupBox(QStringLiteral("Configurações de Pareamento"), this), "gbPareamento");
  auto* formPareamento = new QFormLayout(pareamento);
  edtToken = NovoTexto(pareamento, "edtToken");
  DoMascarar(edtToken, style()->name());
  formPareamento->addRow(QStringLiteral("Hash do Dispositivo (Gerado Online)"), edtToken);
  edtIdentificacao = NovoTexto(pareamento, "edtIdentificacao");
  formPareamento->addRow(QStringLiteral("Identificação Online (Opcional)"), edtIdentificacao);
  auto* nota = Nomeado(new QLabel(QStringLiteral("* Clientes com várias lojas no mesmo CNPJ"), pareamento),
                       "lblNotaIdentificacao");
  nota->setStyleSheet(QStringLiteral("color: gray; font-weight: normal;"));
  // The empty label puts the note in the field column, right under the field it explains.
  formPareamento->addRow(QString(), nota);
  btnCadastrarDispositivo =
      Nomeado(new QPushButton(QStringLiteral("1 - Cadastrar Dispositivo"), pareamento), "btnCadastrarDispositivo");
  btnValidarPareamento =
      Nomeado(new QPushButton(QStringLiteral("2 - Executar Pareamento"), pareamento), "btnValidarPareamento");
  auto* botoes = new QHBoxLayout;
  botoes->addWidget(btnCadastrarDispositivo);
  botoes->addWidget(btnValidarPareamento);
  botoes->addStretch();
  formPareamento->addRow(botoes);
  corpo->addWidget(pareamento);

  // This group reads Config.ini in its own constructor, so it already shows the stored settings
  // while the rest of the page starts from defaults.
  gbBanco = new TGrupoBanco(this);
  corpo->addWidget(gbBanco);

  // Stores behind a franchise network or a firewall box reach the platform through a proxy.
  auto* gbProxy = Nomeado(new QGroupBox(QStringLiteral("Proxy"), this), "gbProxy");
  auto* formProxy = new QFormLayout(gbProxy);
  // Created without NovoTexto, so the configuration's text limit does not apply to the proxy
  // address; only the width is matched to the other fields.
  edtProxy = Nomeado(new QLineEdit(gbProxy), "edtProxy");
  edtProxy->setPlaceholderText(QStringLiteral("vazio: proxy do sistema"));
  edtProxy->setMaximumWidth(edtProxy->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 16);
  formProxy->addRow(QStringLiteral("Proxy (host:porta ou DIRETO)"), edtProxy);
  edtProxyUsuario = NovoTexto(gbProxy, "edtProxyUsuario");
  // Replaces the limit NovoTexto has just set.
  edtProxyUsuario->setMaxLength(255);
  formProxy->addRow(QStringLiteral("Usuário do Proxy"), edtProxyUsuario);
  edtProxySenha = NovoTexto(gbProxy, "edtProxySenha");
  edtProxySenha->setMaxLength(255);
  DoMascarar(edtProxySenha, style()->name());
  formProxy->addRow(QStringLiteral("Senha do Proxy"), edtProxySenha);
  corpo->addWidget(gbProxy);

  // Why the platform cannot be reached, in one click: the same checks as "zelpo-sync diagnostico".
  btnDiagnostico = Nomeado(new QPushButton(QStringLiteral("Diagnóstico"), this), "btnDiagnostico");
  btnDiagnostico->setToolTip(
      QStringLiteral("Verifica as configurações gravadas, o banco, a plataforma, o relógio e o espaço em disco"));
  auto* linhaDiagnostico = new QHBoxLayout;
  linhaDiagnostico->addWidget(btnDiagnostico);
  linhaDiagnostico->addStretch();
  corpo->addLayout(linhaDiagnostico);

  // Takes up the leftover height, so the groups stay together at the top when the window is tall.
  corpo->addStretch();
  lblGravarConfig = new TRotuloClicavel(QStringLiteral("GRAVAR CONFIGURAÇÕES"), this);
  lblGravarConfig->setObjectName(QStringLiteral("lblGravarConfig"));
  lblGravarConfig->setAlignment(Qt::AlignCenter);
  coluna->addWidget(lblGravarConfig, 0, Qt::AlignHCenter);

  // Needs every field to exist already, so new fields must be created above this call.
  DoAplicar(padrao);
}

// Only the proxy address is trimmed here; hash, identification, proxy user and password are
// returned exactly as typed. The two numbers are always within their fields' ranges.
TConfigOnline TPaginaConfiguracao::ToConfig() const {
  TConfigOnline config;
  config.EnviarDados = ckbEnviarDados->isChecked();
  config.ReceberDados = ckbReceberDados->isChecked();
  config.IniciarAutomaticamente = ckbIniciarAutomatico->isChecked();
  config.IntervaloSincronizacao = edtIntervalo->value();
  config.QtdeLote = edtQtdeLote->value();
  config.Hash = edtToken->text();
  config.Identificacao = edtIdentificacao->text();
  config.Proxy = edtProxy->text().trimmed();
  config.ProxyUsuario = edtProxyUsuario->text();
  config.ProxySenha = edtProxySenha->text();
  return config;
}

// Counterpart of ToConfig: a setting added to one must be added to the other, or it is lost on the
// way through the page.
void TPaginaConfiguracao::DoAplicar(const TConfigOnline& aConfig) {
  ckbEnviarDados->setChecked(aConfig.EnviarDados);
  ckbReceberDados->setChecked(aConfig.ReceberDados);
  ckbIniciarAutomatico->setChecked(aConfig.IniciarAutomaticamente);
  // A number outside the field's range is moved to the nearest limit, so ToConfig can return a
  // different value from the one applied here. The same holds for the batch size below.
  edtIntervalo->setValue(aConfig.IntervaloSincronizacao);
  edtQtdeLote->setValue(aConfig.QtdeLote);
  edtToken->setText(aConfig.Hash);
  // Trimmed on the way in, unlike in ToConfig, so outer spaces in a stored identification
  // disappear once it has been shown.
  edtIdentificacao->setText(aConfig.Identificacao.trimmed());
  edtProxy->setText(aConfig.Proxy);
  edtProxyUsuario->setText(aConfig.ProxyUsuario);
  edtProxySenha->setText(aConfig.ProxySenha);
}

/*
 * Builds the command bar as a single tab holding a row of framed groups of tool buttons. NovoGrupo
 * appends a frame to the row, NovoBotao creates a button as its child, and the button is then
 * placed either directly in the frame's row or, through Empilhar, in a column. The order of these
 * calls is the order on screen, from left to right. No click is connected here; the buttons are
 * public members for the owner to connect.
 */
#include "Menu.Faixa.h"

#include <QBoxLayout>
#include <QFrame>
#include <QStyle>
#include <QToolButton>

namespace {
// Only creates the button: being a child of aGrupo gives it an owner but no position, so the
// caller must still add it to a layout.
QToolButton* NovoBotao(QWidget* aGrupo, const char* aNome, const QString& aTexto, QStyle::StandardPixmap aIcone,
                       bool aGrande) {
  auto* botao = new QToolButton(aGrupo);
  botao->setObjectName(QString::fromLatin1(aNome));
  botao->setText(aTexto);
  botao->setIcon(aGrupo->style()->standardIcon(aIcone));
  botao->setAutoRaise(true);
  if (aGrande) {
    botao->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    botao->setIconSize(QSize(32, 32));
    botao->setMinimumWidth(96);
    // Grows in height, so a large button fills the bar beside a stacked column.
    botao->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  } else {
    botao->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    botao->setIconSize(QSize(16, 16));
    // Grows in width, so the buttons of one column end up equally wide whatever their captions.
    botao->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  }
  return botao;
}

// One group: its large buttons side by side, its small ones stacked in a column after them.
QFrame* NovoGrupo(QWidget* aPai, QBoxLayout* aFaixa) {
  auto* grupo = new QFrame(aPai);
  // All groups share this name, so the one style sheet rule for it draws the dividing line at the
  // right of each.
  grupo->setObjectName(QStringLiteral("rbMenuGrupo"));
  auto* linha = new QHBoxLayout(grupo);
  linha->setContentsMargins(4, 2, 6, 2);
  linha->setSpacing(2);
  aFaixa->addWidget(grupo);
  return grupo;
}

// Expects a frame made by NovoGrupo, as the cast below relies on its layout being a QHBoxLayout.
void Empilhar(QFrame* aGrupo, std::initializer_list<QToolButton*> aBotoes) {
  auto* coluna = new QVBoxLayout;
  coluna->setSpacing(0);
  for (auto* botao : aBotoes) coluna->addWidget(botao);
  // Takes the spare height, keeping the buttons together at the top.
  coluna->addStretch();
  // The column has no owner until this call hands it to the frame's layout.
  static_cast<QHBoxLayout*>(aGrupo->layout())->addLayout(coluna);
}
}  // namespace

TFaixaMenu::TFaixaMenu(QWidget* aPai) : QTabWidget(aPai) {
  setObjectName(QStringLiteral("rbMenu"));
  setDocumentMode(false);
  auto* aba = new QWidget(this);
  aba->setObjectName(QStringLiteral("rbMenuAba"));
  auto* faixa = new QHBoxLayout(aba);
  faixa->setContentsMargins(2, 4, 2, 4);
  faixa->setSpacing(0);

  QFrame* sincronizacao = NovoGrupo(aba, faixa);
  btnMenuSincronizacaoGeral = NovoBotao(sincronizacao, "btnMenuSincronizacaoGeral",
                                        QStringLiteral(" Sincronização Geral"), QStyle::SP_BrowserReload, true);
  btnMenuLojaToServidor = NovoBotao(sincronizacao, "btnMenuLojaToServidor", QStringLiteral(" Loja -> Servidor "),
                                    QStyle::SP_ArrowRight, false);
  btnMenuServidorToLoja = NovoBotao(sincronizacao, "btnMenuServidorToLoja", QStringLiteral(" Servidor -> Loja "),
                                    QStyle::SP_ArrowLeft, false);
  // Added before the column so that the large button stands to its left.
  sincronizacao->layout()->addWidget(btnMenuSincronizacaoGeral);
  Empilhar(sincronizacao, {btnMenuLojaToServidor, btnMenuServidorToLoja});

  QFrame* paginas = NovoGrupo(aba, faixa);
  btnMenuConfiguracao = NovoBotao(paginas, "btnMenuConfiguracao", QStringLiteral(" Configurações"),
                                  QStyle::SP_FileDialogDetailedView, false);
  btnMenuMigracao = NovoBotao(paginas, "btnMenuMigracao", QStringLiteral(" Migração"), QStyle::SP_DriveNetIcon, false);
  Empilhar(paginas, {btnMenuConfiguracao, btnMenuMigracao});

  QFrame* programa = NovoGrupo(aba, faixa);
  btnMenuAtualizacao =
      NovoBotao(programa, "btnMenuAtualizacao", QStringLiteral(" Atualizar Monitor"), QStyle::SP_ArrowDown, true);
  btnMenuSair =
      NovoBotao(programa, "btnMenuSair", QStringLiteral("Encerrar Monitor"), QStyle::SP_DialogCloseButton, true);
  programa->layout()->addWidget(btnMenuAtualizacao);
  programa->layout()->addWidget(btnMenuSair);

  // Absorbs the remaining width; without it the groups would spread across the window.
  faixa->addStretch();
  addTab(aba, QStringLiteral("MENU"));
  // The height stays at the size hint, so extra window height goes to what lies below the bar.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

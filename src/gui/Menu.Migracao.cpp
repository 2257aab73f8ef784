/*
 * Builds the migration page from a fixed table of groups and turns the ticked boxes into a list of
 * register names. NovoGrupo creates one group's widgets and appends a register-and-box pair for
 * each selectable box to a vector shared by the groups. The constructor then regroups those pairs
 * into FCaixas in the order of RegistrosMigracao, and ToRegistros and ToCaixa read only FCaixas.
 * Pressing the button emits EnviarSolicitado with the choice of that moment; DoSetEnviando changes
 * the page's look and leaves the signal as it is.
 */
#include "Menu.Migracao.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <algorithm>

#include "Menu.Cabecalho.h"
#include "Menu.Clicavel.h"
#include "Menu.Estilo.h"
#include "Migracao.Execucao.h"

namespace {
// One member row of a group. NovoGrupo reads the first character of Nome, Registro and Nota to see
// whether they are empty, so an unused text must be "" and not a null pointer.
struct TMembro {
  const char* Nome;  // object name; empty for the disabled history boxes
  const char* Caption;
  const char* Registro;  // the register it selects; empty for the history boxes
  const char* Nota;      // the red note beside it, or empty
};

struct TGrupo {
  const char* Nome;
  const char* Caption;
  // When filled, the header box gets its own entry beside its members: ticking "Produtos" selects
  // "produtos" as well as the seven registers under it.
  const char* Registro;  // a group box that is itself a choice ("produtos"), or empty
  bool Ativo;            // false: shown permanently disabled, does nothing
  std::vector<TMembro> Membros;
};

// The table's order is the layout order, filled left to right in two columns. Each Registro has to
// equal a name in RegistrosMigracao exactly, or its box is left out of FCaixas and ticking it
// selects nothing.
const std::vector<TGrupo>& Grupos() {
  static const std::vector<TGrupo> grupos = {
      {"ckbCadastros",
       "Cadastros",
       "",
       true,
       {{"ckbClientes", "Clientes", "clientes", ""},
        {"ckbFornecedores", "Fornecedores", "fornecedores", ""},
        {"ckbUsuarios", "Usuários", "usuarios", ""},
        {"ckbImpressoras", "Impressoras", "impressoras", ""}}},
      {"ckbProdutos",
       "Produtos",
       "produtos",
       true,
       {{"ckbUnidadeMedida", "Unidades de Medida", "unidades-de-medida", ""},
        {"ckbCategorias", "Categorias", "categorias", ""},
        {"ckbIngredientes", "Ingredientes", "ingredientes", ""},
        {"ckbTamanhos", "Tamanhos", "tamanhos", ""},
        {"ckbFichaTecnica", "Ficha Técnica", "ficha-tecnica", ""},
        {"ckbDisponibilidadeDia", "Disponibilidade por Dia", "disponibilidade-por-dia", ""},
        {"ckbTickets", "Tickets de Impressão", "tickets-de-impressao", ""}}},
      {"ckbCadastrosVenda",
       "Cadastros para Vendas",
       "",
       true,
       {{"ckbOpcional", "Opcionais", "opcionais", "* Categorias"},
        {"ckbEtapasPedido", "Etapas do Pedido", "etapas-do-pedido", "* Produtos\\Opcionais"},
        {"ckbPromocoes", "Promoções", "promocoes", "* Produtos"},
        {"ckbCuponsDesconto", "Cupons de Desconto", "cupons-de-desconto", ""},
        {"ckbFormasPagamento", "Formas de Pagamento", "formas-de-pagamento", ""},
        {"ckbCondicaoPagamento", "Condições de Pagamento", "condicoes-de-pagamento", ""}}},
      {"ckbCadastrosAuxiliares",
       "Cadastros Auxiliares",
       "",
       true,
       {{"ckbMesas", "Mesas", "mesas", ""},
        {"ckbComandaCatraca", "Comandas Catraca", "comandas-catraca", ""},
        {"ckbJustificativa", "Justificativas", "justificativas", ""},
        {"ckbObservacaItem", "Observações do Item", "observacoes-do-item", "* Categorias"}}},
      {"ckbHistoricoVendas",
       "Histórico de Vendas (13 meses)",
       "",
       false,
       {{"", "Vendas", "", ""},
        {"", "Itens Vendidos", "", ""},
        {"", "Opcionais Vendidos", "", ""},
        {"", "Pagamentos", "", ""},
        {"", "Operações de Caixa", "", ""}}},
      {"ckbFinanceiroPagar",
       "Financeiro (Contas à Pagar)",
       "",
       false,
       {{"", "Plano de Contas Analítica", "", ""},
        {"", "Plano de Contas Sintética", "", ""},
        {"", "Grupos DRE", "", ""},
        {"", "Títulos à Pagar", "", ""},
        {"", "Histórico de Pagamentos", "", ""}}},
      {"ckbFinanceiroReceber",
       "Financeiro (Contas à Receber)",
       "",
       false,
       {{"", "Títulos à Receber", "", ""}, {"", "Histórico de Pagamentos", "", ""}}},
      {"ckbEstoque",
       "Estoque",
       "",
       false,
       {{"", "Histórico de Movimentações", "", ""}, {"", "Histórico de Entradas via XML", "", ""}}},
  };
  return grupos;
}

// Returns the group's widget, owned by aPai through Qt's parent chain. aCaixas is only appended
// to, so one vector can collect the boxes of several calls.
QWidget* NovoGrupo(const TGrupo& aGrupo, QWidget* aPai, std::vector<std::pair<QString, QCheckBox*>>& aCaixas) {
  auto* quadro = new QWidget(aPai);
  auto* grade = new QGridLayout(quadro);
  grade->setContentsMargins(6, 6, 6, 6);
  grade->setVerticalSpacing(3);
  // Column 0 holds nothing but the header's start: the header spans all three columns while
  // members begin in column 1, which indents them by at least 18 pixels.
  grade->setColumnMinimumWidth(0, 18);

  auto* cabeca = new QCheckBox(QString::fromUtf8(aGrupo.Caption), quadro);
  cabeca->setObjectName(QString::fromLatin1(aGrupo.Nome));
  QFont negrito = cabeca->font();
  negrito.setBold(true);
  cabeca->setFont(negrito);
  cabeca->setEnabled(aGrupo.Ativo);
  grade->addWidget(cabeca, 0, 0, 1, 3);
  if (*aGrupo.Registro) aCaixas.emplace_back(QString::fromLatin1(aGrupo.Registro), cabeca);

  std::vector<QCheckBox*> membros;
  int linha = 1;
  for (const auto& m : aGrupo.Membros) {
    auto* caixa = new QCheckBox(QString::fromUtf8(m.Caption), quadro);
    if (*m.Nome) caixa->setObjectName(QString::fromLatin1(m.Nome));
    caixa->setEnabled(aGrupo.Ativo);
    grade->addWidget(caixa, linha, 1);
    if (*m.Nota) {
      auto* nota = new QLabel(QString::fromUtf8(m.Nota), quadro);
      // The note is named after its box, for example "ckbOpcional" gives "ckbOpcionalNota".
      nota->setObjectName(QString::fromLatin1(m.Nome) + QStringLiteral("Nota"));
      nota->setStyleSheet(QStringLiteral("color: red;"));
      grade->addWidget(nota, linha, 2);
    }
    if (*m.Registro) aCaixas.emplace_back(QString::fromLatin1(m.Registro), caixa);
    membros.push_back(caixa);
    ++linha;
  }
  grade->setColumnStretch(2, 1);
  // After the loop linha is one past the last member, and this empty row takes the spare height.
  // "Cadastros" (4 members, stretch in row 5) thus stays packed at the top beside the taller
  // "Produtos" (7 members).
  grade->setRowStretch(linha, 1);
  // ckbCadastrosClick, ckbProdutosClick, ckbCadastrosVendaClick, ckbCadastrosAuxiliaresClick.
  if (aGrupo.Ativo)
    QObject::connect(cabeca, &QCheckBox::clicked, quadro, [membros](bool aMarcado) {
      // Connected to clicked, which setChecked does not emit, so only a person's click on the
      // header spreads to the members. Nothing runs the other way: a member can be unticked
      // afterwards while the header, and its own register if it has one, stays selected.
      for (auto* membro : membros)
        if (membro->isEnabled()) membro->setChecked(aMarcado);
    });
  return quadro;
}
}  // namespace

const QStringList& TPaginaMigracao::RegistrosMigracao() {
  // Built once, on the first call. Items of the migration list that share a NomeCli give one name,
  // placed where it first appears.
  static const QStringList registros = [] {
    QStringList nomes;
    for (const auto& item : TMigracao::Itens())
      if (!nomes.contains(item.NomeCli)) nomes << item.NomeCli;
    return nomes;
  }();
  return registros;
}

TPaginaMigracao::TPaginaMigracao(QWidget* aPai) : QWidget(aPai) {
  setObjectName(QStringLiteral("tsMigracao"));
  auto* coluna = new QVBoxLayout(this);
  coluna->setContentsMargins(0, 0, 0, 8);

  auto* cabecalho = new TCabecalhoPagina(QStringLiteral("Migração dos Dados"), QStringLiteral("sImage6"), this);
  sImage6 = cabecalho->Voltar();
  coluna->addWidget(cabecalho);

  auto* rolagem = new QScrollArea(this);
  rolagem->setObjectName(QStringLiteral("sbMigracao"));
  // Lets the content follow the scroll area's width instead of keeping its own size.
  rolagem->setWidgetResizable(true);
  rolagem->setFrameShape(QFrame::NoFrame);
  auto* conteudo = new QWidget(rolagem);
  auto* grade = new QGridLayout(conteudo);
  grade->setContentsMargins(10, 6, 10, 6);
  // Pairs in page order, needed only until FCaixas is filled below.
  std::vector<std::pair<QString, QCheckBox*>> caixas;
  int i = 0;
  for (const auto& grupo : Grupos()) {
    // Index 2 lands in row 1, column 0 and index 3 in row 1, column 1.
    grade->addWidget(NovoGrupo(grupo, conteudo, caixas), i / 2, i % 2);
    ++i;
  }
  // Rounds up to the first free row: 8 groups fill rows 0 to 3, so row 4 stretches; a ninth would
  // move it to row 5.
  grade->setRowStretch((i + 1) / 2, 1);
  rolagem->setWidget(conteudo);
  coluna->addWidget(rolagem, 1);

  // The list's order, not the page's, decides the order of sending.
  for (const QString& registro : RegistrosMigracao())
    for (const auto& [nome, caixa] : caixas)
      if (nome == registro) FCaixas.push_back({nome, caixa});

  AdvGlowButton1 = new QPushButton(QStringLiteral("Enviar Dados Locais para o Servidor "), this);
  AdvGlowButton1->setObjectName(QStringLiteral("AdvGlowButton1"));
  AdvGlowButton1->setCursor(Qt::PointingHandCursor);
  coluna->addWidget(AdvGlowButton1, 0, Qt::AlignHCenter);

  lblStatusExport = new QLabel(this);
  lblStatusExport->setObjectName(QStringLiteral("lblStatusExport"));
  lblStatusExport->setAlignment(Qt::AlignCenter);
  coluna->addWidget(lblStatusExport);

  lblErrosExport = new QLabel(this);
  lblErrosExport->setObjectName(QStringLiteral("lblErrosExport"));
  lblErrosExport->setAlignment(Qt::AlignCenter);
  lblErrosExport->setWordWrap(true);
  lblErrosExport->setTextInteractionFlags(Qt::TextSelectableByMouse);
  Estilo::DoDefinirCorTexto(lblErrosExport, Estilo::VERMELHO);
  coluna->addWidget(lblErrosExport);

  // Emitted during a send too, when the button reads as cancel, so the receiver must tell the two
  // cases apart. With nothing ticked the list is empty.
  connect(AdvGlowButton1, &QPushButton::clicked, this, [this] { emit EnviarSolicitado(ToRegistros()); });
}

QStringList TPaginaMigracao::ToRegistros() const {
  QStringList registros;
  for (const auto& c : FCaixas)
    if (c.Caixa->isChecked()) registros << c.Registro;
  return registros;
}

// Null when no box carries aRegistro, so the caller has to check the result.
QCheckBox* TPaginaMigracao::ToCaixa(const QString& aRegistro) const {
  for (const auto& c : FCaixas)
    if (c.Registro == aRegistro) return c.Caixa;
  return nullptr;
}

void TPaginaMigracao::DoSetEnviando(bool aEnviando) {
  // While a send runs its button stops it.
  AdvGlowButton1->setText(aEnviando ? QStringLiteral("Cancelar envio")
                                    : QStringLiteral("Enviar Dados Locais para o Servidor "));
  // The button itself stays enabled because it is what stops the send; the check boxes are not
  // locked either.
  sImage6->setEnabled(!aEnviando);
}

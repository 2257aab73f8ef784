/*
 * Lays out the general page from top to bottom: caption, countdown, health line, warning, log and
 * progress. The constructor only creates the widgets and their starting state, and other code
 * fills them through the public pointers. The health line is the exception: DoMostrarSaude sets
 * its badge and text together, because the label's width has to follow the text.
 */
#include "Menu.Geral.h"

#include <QBoxLayout>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <algorithm>

#include "Menu.Clicavel.h"
#include "Menu.Estilo.h"

namespace {
constexpr int kLarguraMaximaSaude = 560;  // the page's width less the badge and the margins
}  // namespace

TPaginaGeral::TPaginaGeral(QWidget* aPai) : QWidget(aPai) {
  setObjectName(QStringLiteral("tsAbaGeral"));
  auto* coluna = new QVBoxLayout(this);
  coluna->setContentsMargins(12, 10, 12, 8);

  auto* proxima = new QLabel(QStringLiteral("Próxima Sincronização em"), this);
  proxima->setObjectName(QStringLiteral("lblProximaSincronizacao"));
  proxima->setAlignment(Qt::AlignCenter);
  QFont fonteProxima = proxima->font();
  fonteProxima.setPointSize(fonteProxima.pointSize() + 2);
  proxima->setFont(fonteProxima);
  coluna->addWidget(proxima);

  // A fixed starting text, not a computed one; it stands until the label is next written.
  lblTempo = new TRotuloClicavel(QStringLiteral("00:05:00"), this);
  lblTempo->setObjectName(QStringLiteral("lblTempo"));
  lblTempo->setAlignment(Qt::AlignCenter);
  QFont fonteTempo = lblTempo->font();
  fonteTempo.setPointSize(36);
  fonteTempo.setBold(true);
  lblTempo->setFont(fonteTempo);
  Estilo::DoDefinirCorTexto(lblTempo, Estilo::ROXO);
  lblTempo->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // Centring keeps the label at its own width instead of the full row, so a click beside the
  // digits does not count as one on the countdown.
  coluna->addWidget(lblTempo, 0, Qt::AlignHCenter);

  auto* saude = new QHBoxLayout;
  saude->setSpacing(6);
  imgSaude = new QLabel(this);
  imgSaude->setObjectName(QStringLiteral("imgSaude"));
  imgSaude->setFixedSize(16, 16);
  lblSaude = new QLabel(this);
  lblSaude->setObjectName(QStringLiteral("lblSaude"));
  lblSaude->setTextInteractionFlags(Qt::TextSelectableByMouse);  // a technician on the phone may ask for it
  lblSaude->setWordWrap(true);
  // Together with the equal stretch after the text, this keeps badge and line centred as a pair.
  saude->addStretch(1);
  saude->addWidget(imgSaude);
  saude->addWidget(lblSaude);
  saude->addStretch(1);
  coluna->addLayout(saude);

  lblAviso = new QLabel(this);
  lblAviso->setObjectName(QStringLiteral("lblAviso"));
  lblAviso->setWordWrap(true);
  lblAviso->setTextInteractionFlags(Qt::TextSelectableByMouse);
  Estilo::DoDefinirCorTexto(lblAviso, Estilo::VERMELHO);
  // While hidden, the label takes no room in the column.
  lblAviso->setVisible(false);
  coluna->addWidget(lblAviso);

  mmLog = new QPlainTextEdit(this);
  mmLog->setObjectName(QStringLiteral("mmLog"));
  mmLog->setReadOnly(true);
  // Each entry stays on one line; a long one is read by scrolling sideways.
  mmLog->setLineWrapMode(QPlainTextEdit::NoWrap);
  mmLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  mmLog->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // The only item in the column with a stretch factor, so the log gets the extra height when the
  // window grows.
  coluna->addWidget(mmLog, 1);

  lblPorTabela = new QLabel(this);
  lblPorTabela->setObjectName(QStringLiteral("lblPorTabela"));
  coluna->addWidget(lblPorTabela);

  pbTabela = new QProgressBar(this);
  pbTabela->setObjectName(QStringLiteral("pbTabela"));
  // QProgressBar ignores a setValue outside its range, so the upper limit must cover the highest
  // step that is reported.
  pbTabela->setRange(0, 27);
  pbTabela->setValue(0);
  pbTabela->setTextVisible(false);
  pbTabela->setMaximumHeight(14);
  coluna->addWidget(pbTabela);
}

// To be called on the user-interface thread, as it changes widgets directly.
void TPaginaGeral::DoMostrarSaude(const QPixmap& aBadge, const QString& aLinha) {
  imgSaude->setPixmap(aBadge);
  lblSaude->setText(aLinha);
  // A wrapping label asks for little width and would break even a short line in three; it gets the
  // width of its line, up to what the page can give it.
  const int largura = lblSaude->fontMetrics().horizontalAdvance(aLinha) + 2;
  // Set anew on each call, so a short line after a long one shrinks the label again. Example: a
  // text 200 pixels wide asks for 202 and stays on one line; one of 900 is held to 560 and may
  // wrap.
  lblSaude->setMinimumWidth(std::min(largura, kLarguraMaximaSaude));
}

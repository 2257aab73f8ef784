#pragma once
// The tray icon trycn: hint, balloon title and balloon text "Monitor ZELPO Online", and its menu
// "&Abrir", a separator, "&Fechar". A double-click and "&Abrir" ask for the window; "&Fechar" asks to
// end the program (the window confirms first). The icon carries a coloured badge with the program's
// health and the hint a second line saying which and since when; the window decides both.
#include <QIcon>
#include <QObject>
#include <QRect>
#include <optional>

class QAction;
class QMenu;
class QSystemTrayIcon;

// The badge of the tray icon. Neutro (no badge) until something was recorded.
enum class TEstadoBandeja {
  Neutro,
  Verde,    // the last run ended without a failed kind, its load confirmed (or none scheduled)
  Azul,     // a run or a send is under way
  Ambar,    // the last run had failed or held kinds, an unconfirmed load, or a later send failed registers
  Vermelho  // the last run ended early, or none reached its end for more than three intervals
};

class TBandejaMenu : public QObject {
  Q_OBJECT
 public:
  explicit TBandejaMenu(QObject* aPai = nullptr);
  ~TBandejaMenu() override;

  // Whether the desktop has a tray to show the icon in; without one the window must stay visible.
  static bool IsDisponivel();
  // Tests: a desktop with (or without) a tray; std::nullopt asks the desktop again.
  static void DefinirDisponivel(std::optional<bool> aDisponivel);
  // The program's icon (the windows'), and the tray's with the badge of aEstado.
  static QIcon Icone(TEstadoBandeja aEstado = TEstadoBandeja::Neutro);
  // One size of it: the badge stays legible down to 16 pixels.
  static QPixmap ToImagem(TEstadoBandeja aEstado, int aLado);
  // "neutro", "verde", "azul", "ambar", "vermelho" (the automation's answer, the screenshots' names).
  static QString ToNome(TEstadoBandeja aEstado);

  // The badge and the hint's second line (empty: the title only).
  void DoMostrarEstado(TEstadoBandeja aEstado, const QString& aLinha);
  TEstadoBandeja Estado() const { return FEstado; }

  // Shows the icon (and the balloon once) when the desktop has a tray. The balloon comes once the tray has
  // placed the icon, so it points at it (or after 3 s, wherever the tray says the icon is then).
  void DoMostrar();

  QSystemTrayIcon* trycn() const { return FIcone; }
  QMenu* pmBandeja() const { return FMenu; }
  QAction* c1() const { return FAbrir; }
  QAction* F1() const { return FFechar; }

 signals:
  void AbrirSolicitado();
  void FecharSolicitado();

 private:
  void DoMostrarBalao(const QRect& aInicial, int aTentativas);

  QSystemTrayIcon* FIcone;
  QMenu* FMenu;
  QAction* FAbrir;
  QAction* FFechar;
  TEstadoBandeja FEstado = TEstadoBandeja::Neutro;
};

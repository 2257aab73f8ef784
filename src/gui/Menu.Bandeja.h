#pragma once
// The tray icon trycn: hint, balloon title and balloon text "Monitor ZELPO Online", and its menu
// "&Abrir", a separator, "&Fechar". A double-click and "&Abrir" ask for the window; "&Fechar" asks to
// end the program (the window confirms first).
#include <QIcon>
#include <QObject>
#include <optional>

class QAction;
class QMenu;
class QSystemTrayIcon;

class TBandejaMenu : public QObject {
  Q_OBJECT
 public:
  explicit TBandejaMenu(QObject* aPai = nullptr);
  ~TBandejaMenu() override;

  // Whether the desktop has a tray to show the icon in; without one the window must stay visible.
  static bool IsDisponivel();
  // Tests: a desktop with (or without) a tray; std::nullopt asks the desktop again.
  static void DefinirDisponivel(std::optional<bool> aDisponivel);
  // The program's icon: the tray's and the windows'.
  static QIcon Icone();
  // That icon drawn at aLado pixels (also the desktop entry's picture files).
  static QPixmap Imagem(int aLado);

  // Shows the icon (and the balloon once) when the desktop has a tray.
  void DoMostrar();

  QSystemTrayIcon* trycn() const { return FIcone; }
  QMenu* pmBandeja() const { return FMenu; }
  QAction* c1() const { return FAbrir; }
  QAction* F1() const { return FFechar; }

 signals:
  void AbrirSolicitado();
  void FecharSolicitado();

 private:
  QSystemTrayIcon* FIcone;
  QMenu* FMenu;
  QAction* FAbrir;
  QAction* FFechar;
};

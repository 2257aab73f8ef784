// MonitorZELPO: the desktop tray application.
#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("MonitorZELPO"));
  QApplication::setApplicationVersion(QStringLiteral(ZELPO_VERSAO));
  return 0;
}

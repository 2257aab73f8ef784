// zelpo-sync: the headless front end of MonitorZELPO.
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("zelpo-sync"));
  QCoreApplication::setApplicationVersion(QStringLiteral(ZELPO_VERSAO));
  QTextStream(stderr) << "zelpo-sync " << ZELPO_VERSAO << ": no command yet\n";
  return 64;
}

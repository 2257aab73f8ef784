// zelpo-icone <pasta>: saves the tray's icon as <pasta>/<n>x<n>/apps/monitorzelpo.png for each size of
// the icon theme's folders. Runs at build time without a display (offscreen platform).
#include <QDir>
#include <QGuiApplication>
#include <cstdio>

#include "Menu.Bandeja.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "uso: zelpo-icone <pasta>\n");
    return 64;
  }
  for (int lado : {16, 24, 32, 48, 64, 128, 256}) {
    const QString pasta = QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("%1x%1/apps").arg(lado));
    if (!QDir().mkpath(pasta) || !TBandejaMenu::ToImagem(TEstadoBandeja::Neutro, lado).save(QDir(pasta).filePath("monitorzelpo.png"))) {
      std::fprintf(stderr, "zelpo-icone: não foi possível gravar o ícone %dx%d\n", lado, lado);
      return 1;
    }
  }
  return 0;
}

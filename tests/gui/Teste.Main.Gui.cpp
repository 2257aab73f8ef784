// The main of the GUI tests: widgets need a QApplication (the other test programs make do with a
// QCoreApplication). They never need a display: without a platform chosen they draw off screen (CTest's
// test listing runs the program without the tests' environment).
#include <gtest/gtest.h>

#include <QApplication>

#include "Menu.Traducao.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication aplicacao(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  TTraducaoQt::DoInstalar(aplicacao);  // as MonitorZELPO does
  return RUN_ALL_TESTS();
}

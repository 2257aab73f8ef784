// The main of every test program. Qt's sockets, processes, SQL drivers and HTTP client want an
// application object, as every front end has one; gtest_main creates none.
#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication aplicacao(argc, argv);
  return RUN_ALL_TESTS();
}

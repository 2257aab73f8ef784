// The main of the Windows-only suite. Started with "--dormir" it only waits (a running program whose
// executable a test replaces); otherwise it runs the tests.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <cstring>

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--dormir") == 0) {
    QThread::sleep(60);
    return 0;
  }
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication aplicacao(argc, argv);
  return RUN_ALL_TESTS();
}

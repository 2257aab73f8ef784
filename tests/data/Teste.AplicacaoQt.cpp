// Qt SQL drivers and QProcess expect a QCoreApplication in the process, as every front end has one.
#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {
class TAplicacaoQt : public ::testing::Environment {
 public:
  void SetUp() override {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char nome[] = "test_data";
    static char* argv[] = {nome, nullptr};
    FAplicacao = new QCoreApplication(argc, argv);
  }
  void TearDown() override {
    delete FAplicacao;
    FAplicacao = nullptr;
  }

 private:
  QCoreApplication* FAplicacao = nullptr;
};
const auto* gAmbiente = ::testing::AddGlobalTestEnvironment(new TAplicacaoQt);
}  // namespace

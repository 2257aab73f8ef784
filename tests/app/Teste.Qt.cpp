// Qt's sockets, processes and HTTP client want an application object; gtest_main creates none.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>

namespace {
class TAmbienteQt : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!QCoreApplication::instance()) FApp = std::make_unique<QCoreApplication>(FArgc, FArgv);
  }
  void TearDown() override { FApp.reset(); }

 private:
  int FArgc = 1;
  char FNome[16] = "test_app";
  char* FArgv[2] = {FNome, nullptr};
  std::unique_ptr<QCoreApplication> FApp;
};
const auto* const KAmbienteQt = ::testing::AddGlobalTestEnvironment(new TAmbienteQt);
}  // namespace

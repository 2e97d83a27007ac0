// One Qt application object for a whole test program, made before the first
// test and destroyed after the last one, while Qt's own globals still exist (a
// function-local static would be destroyed at exit, after them). Programs
// with windows define AIRV_TEST_WIDGETS and get a QApplication.
#include <memory>

#include <gtest/gtest.h>

#ifdef AIRV_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#include "link/live_cycle_driver.h"

namespace {

class QtAppEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        if (QCoreApplication::instance() == nullptr)
            app_ = std::make_unique<TestApplication>(argc_, argv_);
        airv::link::RegisterMeterMetaTypes();
    }
    void TearDown() override { app_.reset(); }

  private:
    int argc_ = 1;
    char name_[16] = "airvantis-test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<TestApplication> app_;
};

[[maybe_unused]] ::testing::Environment* const kQtApp =
    ::testing::AddGlobalTestEnvironment(new QtAppEnvironment);

}  // namespace

// One QApplication for the whole ui test program, made before the first test
// and destroyed after the last one, while Qt's own globals still exist (a
// function-local static would be destroyed at exit, after them).
#include <QApplication>
#include <memory>

#include <gtest/gtest.h>

#include "link/live_cycle_driver.h"

namespace {

class QtAppEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        if (QCoreApplication::instance() == nullptr)
            app_ = std::make_unique<QApplication>(argc_, argv_);
        airv::link::RegisterMeterMetaTypes();
    }
    void TearDown() override { app_.reset(); }

  private:
    int argc_ = 1;
    char name_[16] = "ui_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] ::testing::Environment* const kQtApp =
    ::testing::AddGlobalTestEnvironment(new QtAppEnvironment);

}  // namespace

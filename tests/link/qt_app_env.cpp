// One QCoreApplication for the whole link test program.
#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {

class QtAppEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        // A QCoreApplication is created only when none exists, so app_ stays null and TearDown
        // deletes only the instance made here.
        if (QCoreApplication::instance() == nullptr) app_ = new QCoreApplication(argc_, argv_);
    }
    void TearDown() override {
        delete app_;
        app_ = nullptr;
    }

  private:
    int argc_ = 1;
    char name_[16] = "link_tests";
    // argv_ points into name_ and ends with a null entry to match argc_ of 1; both are members, so
    // they outlive the application that reads them.
    char* argv_[2] = {name_, nullptr};
    QCoreApplication* app_ = nullptr;
};

[[maybe_unused]] auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtAppEnvironment);

}  // namespace

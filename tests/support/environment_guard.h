#pragma once
// One environment variable changed for a test and put back as it was (set to
// its old value, or unset if it was not set) however the test ends, failed
// assertions included.
#include <QByteArray>
#include <QtGlobal>

namespace airv::testing {

class EnvironmentGuard {
  public:
    // Keeps the variable as it is until Set or Unset.
    explicit EnvironmentGuard(const char* name)
        : name_(name), wasSet_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {}
    EnvironmentGuard(const char* name, const QByteArray& value) : EnvironmentGuard(name) {
        Set(value);
    }
    ~EnvironmentGuard() {
        if (wasSet_) {
            qputenv(name_, old_);
        } else {
            qunsetenv(name_);
        }
    }
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

    void Set(const QByteArray& value) { qputenv(name_, value); }
    void Unset() { qunsetenv(name_); }

  private:
    const char* name_;
    bool wasSet_;
    QByteArray old_;
};

}  // namespace airv::testing

#pragma once
// The start-up check that the meter sends anything: at most two attempts of
// "discard, then wait until a full burst is waiting or the wait is over".
#include <cstddef>
#include <cstdint>
#include <optional>

namespace airv::live {

struct DataCheckActions {
    bool discardInput = false;
    std::optional<bool> finished;  // set once: true when the meter sends data
    std::optional<std::int64_t> deadlineMs;
};

class DataCheck {
  public:
    explicit DataCheck(std::int64_t waitMs = 2000, int attempts = 2)
        : waitMs_(waitMs), attempts_(attempts) {}

    DataCheckActions Start(std::int64_t nowMs);
    DataCheckActions OnBytesWaiting(std::int64_t nowMs, std::size_t waiting);
    DataCheckActions OnDeadline(std::int64_t nowMs, std::size_t waiting);

    bool running() const { return running_; }

  private:
    DataCheckActions Finish(bool ok);

    std::int64_t waitMs_;
    int attempts_;
    bool running_ = false;
    int attempt_ = 0;
    std::int64_t deadline_ = 0;
};

}  // namespace airv::live

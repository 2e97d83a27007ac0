#pragma once
// A monotonic clock that moves only when the test says so.
#include "link/monotonic_clock.h"

namespace airv::testing {

class FakeMonotonicClock final : public link::MonotonicClock {
  public:
    qint64 NowMs() const override { return now_; }
    void Set(qint64 ms) { now_ = ms; }
    void Advance(qint64 ms) { now_ += ms; }

  private:
    qint64 now_ = 0;
};

}  // namespace airv::testing

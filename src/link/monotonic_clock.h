#pragma once
// A monotonic millisecond clock behind a seam, so tests can set the time. The
// time of day (stamps, file names) is a different idea: session/wall_clock.h.
#include <QElapsedTimer>
#include <QtGlobal>

namespace airv::link {

class MonotonicClock {
  public:
    virtual ~MonotonicClock() = default;
    // Milliseconds from an arbitrary start; never goes back, never wraps.
    virtual qint64 NowMs() const = 0;
};

class SteadyClock final : public MonotonicClock {
  public:
    SteadyClock() { timer_.start(); }
    qint64 NowMs() const override { return timer_.elapsed(); }

  private:
    QElapsedTimer timer_;
};

}  // namespace airv::link

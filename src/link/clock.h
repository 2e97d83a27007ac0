#pragma once
// A monotonic millisecond clock behind a seam, so tests can set the time.
#include <QElapsedTimer>
#include <QtGlobal>

namespace airv::link {

class Clock {
  public:
    virtual ~Clock() = default;
    // Milliseconds from an arbitrary start; never goes back, never wraps.
    virtual qint64 NowMs() const = 0;
};

class MonotonicClock : public Clock {
  public:
    MonotonicClock() { timer_.start(); }
    qint64 NowMs() const override { return timer_.elapsed(); }

  private:
    QElapsedTimer timer_;
};

class FakeClock : public Clock {
  public:
    qint64 NowMs() const override { return now_; }
    void Set(qint64 ms) { now_ = ms; }
    void Advance(qint64 ms) { now_ += ms; }

  private:
    qint64 now_ = 0;
};

}  // namespace airv::link

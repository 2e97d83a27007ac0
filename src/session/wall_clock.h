#pragma once
// The PC's time of day: it stamps samples, labels the real-time graph's time
// axis and names the automatic list files. Timing inside the program uses the
// monotonic clock (link/monotonic_clock.h).
#include <QDateTime>
#include <cstdint>
#include <string>

#include "recording/sampling.h"

namespace airv::session {

class WallClock {
  public:
    virtual ~WallClock() = default;
    virtual QDateTime Now() const = 0;
};

class SystemWallClock final : public WallClock {
  public:
    QDateTime Now() const override { return QDateTime::currentDateTime(); }
};

// Whole seconds since midnight of `when`.
inline std::int64_t SecondsOfDay(const QDateTime& when) {
    return when.time().msecsSinceStartOfDay() / 1000;
}

// "hh:mm:ss" of `clock`'s now: the one time-of-day text of the programs
// (recording::TimeOfDayText of its seconds).
inline std::string TimeOfDayNow(const WallClock& clock) {
    return recording::TimeOfDayText(SecondsOfDay(clock.Now()));
}

}  // namespace airv::session

#pragma once
// The PC's time of day: it stamps samples and names the automatic list files.
// Timing inside the program uses the monotonic clock (link/monotonic_clock.h).
#include <QDateTime>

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

}  // namespace airv::session

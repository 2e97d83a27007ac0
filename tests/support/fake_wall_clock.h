#pragma once
// A time of day that moves only when the test says so.
#include <QDateTime>

#include "session/wall_clock.h"

namespace airv::testing {

class FakeWallClock final : public session::WallClock {
  public:
    QDateTime Now() const override { return now; }
    QDateTime now{QDate(2026, 3, 4), QTime(14, 5, 0)};
};

}  // namespace airv::testing

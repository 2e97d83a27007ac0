#pragma once
// Arms a single-shot timer for a state machine's deadline, or stops it when
// the machine asks for none. Shared by the drivers of the data check and of
// the live cycle.
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <optional>

namespace airv::link {

inline void ArmDeadline(QTimer& timer, const std::optional<std::int64_t>& deadlineMs,
                        std::int64_t nowMs) {
    if (!deadlineMs) {
        timer.stop();
        return;
    }
    // Capped at a day: a QTimer interval is an int of milliseconds.
    const std::int64_t delay = std::clamp<std::int64_t>(*deadlineMs - nowMs, 0, 24 * 3600 * 1000);
    timer.start(static_cast<int>(delay));
}

}  // namespace airv::link

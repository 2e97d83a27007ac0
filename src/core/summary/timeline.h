#pragma once
// The records' times of day laid on a line of days. The files carry only
// "hh:mm:ss", so a day is counted wherever the time runs back over midnight.
#include <cstdint>
#include <optional>

namespace airv::summary {

inline constexpr std::int64_t kSecondsPerDay = 86400;

// A time that runs back by more than this is the next day (23:59:58 ->
// 00:00:00); a smaller step back is the clock set back on the same day (the
// end of summer time, or stamps pulled back to the clock), which is no day
// and no time passing.
inline constexpr std::int64_t kLongestClockStepBack = 12 * 3600;

class Timeline {
  public:
    struct Step {
        std::int64_t day = 0;      // days after the first timed record's day
        std::int64_t seconds = 0;  // time since the previous timed record, >= 0
        bool first = false;        // the first timed record
    };

    // The next record's time of day (0..86399).
    Step Next(std::int64_t secondsOfDay);

    bool Started() const { return previous_.has_value(); }
    std::int64_t Day() const { return day_; }
    // Time from the first timed record to the last one.
    std::int64_t Elapsed() const { return elapsed_; }

  private:
    std::optional<std::int64_t> previous_;
    std::int64_t day_ = 0;
    std::int64_t elapsed_ = 0;
};

}  // namespace airv::summary

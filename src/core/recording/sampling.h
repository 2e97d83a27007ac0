#pragma once
// PC sampling: the tick rhythm, the time stamp, continuation names and the
// "Sample" entry rule. Pure: the caller supplies the clock readings.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace airv::recording {

inline constexpr int kTickMilliseconds = 960;
inline constexpr std::uint32_t kMaxSamplingTime = 86400;

// "hh:mm:ss" of a second of the day (taken modulo 86400).
std::string TimeOfDayText(std::int64_t secondsOfDay);
// Seconds of the day of an "hh:mm:ss" text; nullopt when malformed.
std::optional<std::int64_t> ParseTimeOfDay(std::string_view text);

// The stamp of the next sample: `previous` + samplingTime (wrapping past
// midnight), pulled back to `nowSecondsOfDay` when the seconds fields differ
// by 4 or more in either direction.
std::string NextStamp(std::string_view previous, std::uint32_t samplingTime,
                      std::int64_t nowSecondsOfDay);

// The tick counter of Timer2.
class SamplingRhythm {
  public:
    std::uint32_t SamplingTime() const { return samplingTime_; }
    std::uint32_t TickCount() const { return tickCount_; }
    // Sets the time and makes the next tick a sampling moment.
    void SetSamplingTime(std::uint32_t seconds);
    // One tick; true when it is a sampling moment. A sampling moment leaves
    // the counter at 0 until Sampled() confirms it, so a tick that failed is
    // tried again on the next tick.
    bool Tick();
    void Sampled() { tickCount_ = 1; }

  private:
    std::uint32_t samplingTime_ = 2;
    std::uint32_t tickCount_ = 0;
};

// The "Sample" input box: nullopt for an empty or non-numeric entry (nothing
// changes); otherwise rounded half to even and clamped to 1..86400.
std::optional<std::uint32_t> SamplingTimeFromEntry(std::string_view entry);

// <folder>/<stem>-<sequence><.rest> from the first dot of the file name, or
// "-<sequence>" appended when the name has no dot. Both '/' and '\\' count
// as folder separators.
std::string ContinuationName(std::string_view chosenPath, std::uint32_t sequence);

// "mmddhhnnss.arvd" for the automatic save of the real-time list.
std::string AutomaticListFileName(int month, int day, int hour, int minute, int second);

}  // namespace airv::recording

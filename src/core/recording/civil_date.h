#pragma once
// Calendar dates without a time zone library: days since 1970-01-01 on the
// proleptic Gregorian calendar, ISO 8601 texts, and the local UTC offset of
// a wall-clock moment (from the C library's time zone rules).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace airv::recording {

struct CivilDate {
    std::int64_t year = 1970;
    unsigned month = 1;  // 1..12
    unsigned day = 1;    // 1..31
    friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

std::int64_t DaysFromCivil(CivilDate date);
CivilDate CivilFromDays(std::int64_t days);
CivilDate AddDays(CivilDate date, std::int64_t days);

// "2026-12-17": four-digit year 0001..9999, a real day of that month.
std::optional<CivilDate> ParseIsoDate(std::string_view text);
std::string IsoDateText(CivilDate date);

// East of UTC positive: +3600 for 10:00 in Berlin in winter. A local time
// that the clock skipped or passed twice takes the offset the C library
// picks for it.
using UtcOffsetRule = int (*)(CivilDate date, std::int64_t secondsOfDay);
int LocalUtcOffset(CivilDate date, std::int64_t secondsOfDay);

// "2026-12-17T14:05:02+01:00".
std::string IsoLocalTimeText(CivilDate date, std::int64_t secondsOfDay, int utcOffsetSeconds);

}  // namespace airv::recording

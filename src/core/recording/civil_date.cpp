/*
 * Converts between calendar dates and a day count whose zero is 1970-01-01, and reads and writes
 * ISO 8601 date and date-time texts. ParseIsoDate checks a date by converting it to the count and
 * back, and LocalUtcOffset turns the local and UTC readings of one moment into seconds through the
 * same count and subtracts them.
 */
#include "recording/civil_date.h"

#include <cstdio>
#include <ctime>

namespace airv::recording {

// Howard Hinnant's days_from_civil and civil_from_days.
std::int64_t DaysFromCivil(CivilDate date) {
    // Years are counted from March, so February and its leap day close the year, and January and
    // February belong to the year before. 1970-01-01 traces as y 1969, era 4, yoe 369, doy 306,
    // doe 135080, and 4 × 146097 + 135080 − 719468 = 0.
    const std::int64_t y = date.year - (date.month <= 2 ? 1 : 0);
    // Floor division, so a negative year falls in the 400-year era before it, not in era 0.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned mp = date.month > 2 ? date.month - 3 : date.month + 9;
    // (153 × mp + 2) / 5 is the days before month mp of the March-based year: 0 for March, 306 for
    // January.
    const unsigned doy = (153 * mp + 2) / 5 + date.day - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

CivilDate CivilFromDays(std::int64_t z) {
    // Shifts the count so that 0 is 0000-03-01, the start of an era of 146097 days (400 Gregorian
    // years).
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // The correction terms take out the leap days before doe, so the division by 365 gives the
    // year of the era, 0..399.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    CivilDate date;
    date.year = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    date.day = doy - (153 * mp + 2) / 5 + 1;
    date.month = mp < 10 ? mp + 3 : mp - 9;
    if (date.month <= 2) ++date.year;
    return date;
}

CivilDate AddDays(CivilDate date, std::int64_t days) {
    return CivilFromDays(DaysFromCivil(date) + days);
}

std::optional<CivilDate> ParseIsoDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    int value[3] = {0, 0, 0};
    const std::size_t starts[3] = {0, 5, 8};
    const std::size_t lengths[3] = {4, 2, 2};
    for (int f = 0; f < 3; ++f) {
        for (std::size_t i = starts[f]; i < starts[f] + lengths[f]; ++i) {
            if (text[i] < '0' || text[i] > '9') return std::nullopt;
            value[f] = value[f] * 10 + (text[i] - '0');
        }
    }
    const CivilDate date{value[0], static_cast<unsigned>(value[1]),
                         static_cast<unsigned>(value[2])};
    // Year 0000, months 00 and 13..99 and day 00 stop here; days up to 99 reach the round trip
    // below.
    if (date.year < 1 || date.month < 1 || date.month > 12 || date.day < 1) return std::nullopt;
    // A day past the month's end would come back as another date.
    if (!(CivilFromDays(DaysFromCivil(date)) == date)) return std::nullopt;
    return date;
}

std::string IsoDateText(CivilDate date) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02u", static_cast<long long>(date.year),
                  date.month, date.day);
    return buffer;
}

int LocalUtcOffset(CivilDate date, std::int64_t secondsOfDay) {
    std::tm local{};
    local.tm_year = static_cast<int>(date.year - 1900);
    local.tm_mon = static_cast<int>(date.month) - 1;
    local.tm_mday = static_cast<int>(date.day);
    local.tm_hour = static_cast<int>(secondsOfDay / 3600);
    local.tm_min = static_cast<int>(secondsOfDay / 60 % 60);
    local.tm_sec = static_cast<int>(secondsOfDay % 60);
    // −1 lets mktime decide whether summer time applies; mktime also normalises local, so a
    // skipped wall-clock time is read below as the time mktime moved it to.
    local.tm_isdst = -1;
    const std::time_t moment = std::mktime(&local);
    // A time the C library cannot represent gives an offset of 0.
    if (moment == static_cast<std::time_t>(-1)) return 0;
    // The offset is the local reading of the moment less its UTC reading.
    std::tm utc{};
    if (gmtime_r(&moment, &utc) == nullptr) return 0;
    const std::int64_t localSeconds =
        DaysFromCivil({local.tm_year + 1900LL, static_cast<unsigned>(local.tm_mon + 1),
                       static_cast<unsigned>(local.tm_mday)}) *
            86400 +
        local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    const std::int64_t utcSeconds =
        DaysFromCivil({utc.tm_year + 1900LL, static_cast<unsigned>(utc.tm_mon + 1),
                       static_cast<unsigned>(utc.tm_mday)}) *
            86400 +
        utc.tm_hour * 3600 + utc.tm_min * 60 + utc.tm_sec;
    // 10:00 local and 09:00 UTC on one day give 36000 − 32400 = 3600.
    return static_cast<int>(localSeconds - utcSeconds);
}

std::string IsoLocalTimeText(CivilDate date, std::int64_t secondsOfDay, int utcOffsetSeconds) {
    // The offset is written as a sign and the hours and minutes of its magnitude, with leftover
    // seconds dropped: −5400 prints as -01:30, and secondsOfDay 50702 as 14:05:02.
    const char sign = utcOffsetSeconds < 0 ? '-' : '+';
    const int offset = utcOffsetSeconds < 0 ? -utcOffsetSeconds : utcOffsetSeconds;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02uT%02d:%02d:%02d%c%02d:%02d",
                  static_cast<long long>(date.year), date.month, date.day,
                  static_cast<int>(secondsOfDay / 3600), static_cast<int>(secondsOfDay / 60 % 60),
                  static_cast<int>(secondsOfDay % 60), sign, offset / 3600, offset / 60 % 60);
    return buffer;
}

}  // namespace airv::recording

#include "recording/sampling.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "texts/number_text.h"

namespace airv::recording {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

std::string TwoDigits(int value) {
    char text[3] = {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10), 0};
    return text;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Whether a decimal text that a double cannot hold is at least 1 in size:
// from_chars leaves the value unset then, and the text lies beyond 1e308 or
// below 1e-307, so the place of its first significant digit plus its
// exponent tells the two apart.
bool AtLeastOne(std::string_view number) {
    const auto e = number.find_first_of("eE");
    const std::string_view mantissa = number.substr(0, e);
    const auto point = mantissa.find('.');
    const std::string_view whole = mantissa.substr(0, point);
    std::int64_t place = 0;  // power of ten of the first significant digit
    if (const auto lead = whole.find_first_not_of('0'); lead != std::string_view::npos) {
        place = static_cast<std::int64_t>(whole.size() - lead) - 1;
    } else if (point != std::string_view::npos) {
        place = -static_cast<std::int64_t>(mantissa.find_first_not_of('0', point + 1) - point);
    }
    if (e == std::string_view::npos) return place >= 0;
    std::string_view exponent = number.substr(e + 1);
    const bool negative = !exponent.empty() && exponent.front() == '-';
    if (!exponent.empty() && (exponent.front() == '-' || exponent.front() == '+'))
        exponent.remove_prefix(1);
    // Saturates far above any text's length, so the sum cannot overflow.
    std::int64_t power = 0;
    for (char c : exponent)
        power = std::min<std::int64_t>(power * 10 + (c - '0'), 1'000'000'000'000);
    return place + (negative ? -power : power) >= 0;
}

}  // namespace

std::string TimeOfDayText(std::int64_t secondsOfDay) {
    std::int64_t s = secondsOfDay % kSecondsPerDay;
    if (s < 0) s += kSecondsPerDay;
    const int seconds = static_cast<int>(s);
    return TwoDigits(seconds / 3600) + ":" + TwoDigits(seconds / 60 % 60) + ":" +
           TwoDigits(seconds % 60);
}

std::optional<std::int64_t> ParseTimeOfDay(std::string_view text) {
    if (text.size() != 8 || text[2] != ':' || text[5] != ':') return std::nullopt;
    for (std::size_t i : {0u, 1u, 3u, 4u, 6u, 7u}) {
        if (!IsDigit(text[i])) return std::nullopt;
    }
    auto field = [&](std::size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
    const int h = field(0), m = field(3), s = field(6);
    if (h > 23 || m > 59 || s > 59) return std::nullopt;
    return std::int64_t{h} * 3600 + m * 60 + s;
}

std::string NextStamp(std::string_view previous, std::uint32_t samplingTime,
                      std::int64_t nowSecondsOfDay) {
    const auto before = ParseTimeOfDay(previous);
    // A stamp that cannot be read starts again from the clock.
    if (!before) return TimeOfDayText(nowSecondsOfDay);
    const std::string stamp = TimeOfDayText(*before + samplingTime);
    std::int64_t now = nowSecondsOfDay % kSecondsPerDay;
    if (now < 0) now += kSecondsPerDay;
    // Only the seconds fields are compared, so a stamp off by whole minutes
    // stays and a one-second step across a minute counts as 59.
    const std::int64_t drift = now % 60 - (*before + samplingTime) % 60;
    if (drift >= 4 || drift <= -4) return TimeOfDayText(now);
    return stamp;
}

void SamplingRhythm::SetSamplingTime(std::uint32_t seconds) {
    samplingTime_ = seconds < 1 ? 1 : (seconds > kMaxSamplingTime ? kMaxSamplingTime : seconds);
    tickCount_ = 0;
}

bool SamplingRhythm::Tick() {
    if (tickCount_ > 0 && tickCount_ < samplingTime_) {
        ++tickCount_;
        return false;
    }
    // Stays a sampling moment until Sampled() confirms it: a failed tick is
    // retried on the next one.
    tickCount_ = 0;
    return true;
}

std::optional<std::uint32_t> SamplingTimeFromEntry(std::string_view entry) {
    while (!entry.empty() && entry.front() == ' ') entry.remove_prefix(1);
    while (!entry.empty() && entry.back() == ' ') entry.remove_suffix(1);
    const std::string text = texts::DecimalToPoint(entry);
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    // from_chars would also take "inf" and "nan"; the box only means numbers.
    if (digits.empty() || !(IsDigit(digits.front()) || digits.front() == '.')) return std::nullopt;
    double value = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (result.ec == std::errc::invalid_argument || result.ptr != digits.data() + digits.size()) {
        return std::nullopt;
    }
    if (result.ec == std::errc::result_out_of_range)
        value = (!negative && AtLeastOne(digits)) ? kMaxSamplingTime : 0;
    if (negative) value = -value;
    if (value >= kMaxSamplingTime) return kMaxSamplingTime;
    if (value < 1) return 1u;
    // Halves go to the even neighbour.
    const double whole = std::floor(value);
    const double fraction = value - whole;
    double rounded = whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) rounded = whole + 1;
    if (rounded < 1) return 1u;
    if (rounded > kMaxSamplingTime) return kMaxSamplingTime;
    return static_cast<std::uint32_t>(rounded);
}

std::string ContinuationName(std::string_view chosenPath, std::uint32_t sequence) {
    const auto slash = chosenPath.find_last_of("/\\");
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const auto dot = chosenPath.find('.', nameStart);
    char number[16];
    const auto result = std::to_chars(number, number + sizeof number, sequence);
    const std::string suffix = "-" + std::string(number, result.ptr);
    if (dot == std::string_view::npos) return std::string(chosenPath) + suffix;
    return std::string(chosenPath.substr(0, dot)) + suffix + std::string(chosenPath.substr(dot));
}

std::string AutomaticListFileName(int month, int day, int hour, int minute, int second) {
    auto two = [](int v) { return TwoDigits(((v % 100) + 100) % 100); };
    return two(month) + two(day) + two(hour) + two(minute) + two(second) + ".arvd";
}

}  // namespace airv::recording

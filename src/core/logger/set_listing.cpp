#include "logger/set_listing.h"

#include <cstdio>
#include <span>

#include "meter/protocol.h"
#include "recording/data_file.h"
#include "recording/sampling.h"

namespace airv::logger {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

struct Decimal {
    bool negative = false;
    std::string whole;     // digits, at least one
    std::string fraction;  // digits, possibly none
};

// A number text as the decoders write it: optional "-", digits, optional
// point and digits. Anything else (marks, garbage) is not a number.
std::optional<Decimal> ParseDecimal(std::string_view text) {
    Decimal d;
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') {
        d.negative = true;
        ++i;
    }
    while (i < text.size() && IsDigit(text[i])) d.whole += text[i++];
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) d.fraction += text[i++];
    }
    if (i != text.size() || (d.whole.empty() && d.fraction.empty())) return std::nullopt;
    if (d.whole.empty()) d.whole.push_back('0');
    return d;
}

// Adds one to a string of decimal digits.
void Increment(std::string& digits) {
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
}

// Cuts to one decimal towards minus infinity, exactly on the decimal text
// (a double would turn 2.3 * 10 into 22.999... and cut it to 2.2).
void FloorTenth(Decimal& d) {
    const char tenth = d.fraction.empty() ? '0' : d.fraction[0];
    bool dropped = false;
    for (std::size_t i = 1; i < d.fraction.size(); ++i) dropped = dropped || d.fraction[i] != '0';
    std::string digits = d.whole + tenth;
    if (d.negative && dropped) Increment(digits);
    d.whole = digits.substr(0, digits.size() - 1);
    d.fraction = digits.substr(digits.size() - 1);
}

bool IsZero(const Decimal& d) {
    for (char c : d.whole + d.fraction)
        if (c != '0') return false;
    return true;
}

}  // namespace

std::string LoggerCell(std::string_view value, bool floorTenth) {
    std::optional<Decimal> d = ParseDecimal(value);
    if (!d) return std::string(value);
    if (floorTenth) FloorTenth(*d);
    // Shortest form: no leading zeros of the whole part, no trailing zeros
    // of the fraction.
    while (d->whole.size() > 1 && d->whole.front() == '0') d->whole.erase(0, 1);
    while (!d->fraction.empty() && d->fraction.back() == '0') d->fraction.pop_back();
    if (IsZero(*d)) return " 0.0";
    std::string out(1, d->negative ? '-' : ' ');
    if (d->whole != "0") out += d->whole;
    out += '.';
    out += d->fraction.empty() ? "0" : d->fraction;
    return out;
}

std::string RecordTime(std::uint32_t startSeconds, std::uint32_t k, std::uint32_t interval) {
    const std::uint64_t offset = static_cast<std::uint64_t>(k - 1) * interval;
    return recording::TimeOfDayText(static_cast<std::int64_t>((startSeconds + offset) % 86400));
}

std::string ListRow(std::uint32_t k, std::string_view time, const meter::Readings& r) {
    const std::string cells[] = {r.CO2Value,
                                 LoggerCell(r.TempC, false),
                                 LoggerCell(r.DewC, true),
                                 LoggerCell(r.WetC, true),
                                 LoggerCell(r.RHValue, true),
                                 LoggerCell(r.TempF, true),
                                 LoggerCell(r.DewF, true),
                                 LoggerCell(r.WetF, true)};
    return recording::RecordLine(k, recording::SampleLine(time, cells));
}

SetListing::SetListing(const SetStores& stores, int set) : set_(set) {
    if (set < 1 || set >= static_cast<int>(kSetSlots)) return;
    const auto i = static_cast<std::size_t>(set);
    data_ = stores.SetData[i];
    records_ = stores.SetRecords[i];
    listable_ = stores.CompleteRecords(set);
    interval_ = stores.SetInterval[i];
    if (const auto start = recording::ParseTimeOfDay(stores.SetStartTime[i]))
        start_ = static_cast<std::uint32_t>(*start);
}

std::string SetListing::Row(std::uint32_t k, meter::Readings& readings) const {
    if (k < 1 || k > listable_) return {};
    const std::size_t at = meter::kSetHeaderLength + (k - 1) * meter::kRecordLength;
    readings.Decode(
        meter::ParseRecord(std::span<const std::uint8_t>(data_).subspan(at, meter::kRecordLength)));
    const std::string time = start_ ? RecordTime(*start_, k, interval_) : std::string();
    return ListRow(k, time, readings);
}

}  // namespace airv::logger

#include "logger/set_listing.h"

#include <cstdio>
#include <span>

#include "meter/protocol.h"
#include "texts/number_text.h"

namespace airv::logger {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::optional<std::uint32_t> TimeOfDaySeconds(std::string_view text) {
    if (text.size() != 8 || text[2] != ':' || text[5] != ':') return std::nullopt;
    std::uint32_t parts[3];
    for (int p = 0; p < 3; ++p) {
        const char hi = text[static_cast<std::size_t>(p * 3)];
        const char lo = text[static_cast<std::size_t>(p * 3 + 1)];
        if (!IsDigit(hi) || !IsDigit(lo)) return std::nullopt;
        parts[p] = static_cast<std::uint32_t>((hi - '0') * 10 + (lo - '0'));
    }
    if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return std::nullopt;
    return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

std::string RecordTime(std::uint32_t startSeconds, std::uint32_t k, std::uint32_t interval) {
    const std::uint64_t offset = static_cast<std::uint64_t>(k - 1) * interval;
    const std::uint64_t t = (startSeconds + offset) % 86400;
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", static_cast<unsigned>(t / 3600),
                  static_cast<unsigned>(t / 60 % 60), static_cast<unsigned>(t % 60));
    return text;
}

std::string ListRow(std::uint32_t k, std::string_view time, const meter::Readings& r) {
    std::string row = std::to_string(k);
    const auto cell = [&row](std::string_view text) {
        row += '\t';
        row += text;
    };
    cell(time);
    cell(texts::ValueText(r.CO2Value));
    cell(texts::LoggerCell(r.TempC, false));
    cell(texts::LoggerCell(r.DewC, true));
    cell(texts::LoggerCell(r.WetC, true));
    cell(texts::LoggerCell(r.RHValue, true));
    cell(texts::LoggerCell(r.TempF, true));
    cell(texts::LoggerCell(r.DewF, true));
    cell(texts::LoggerCell(r.WetF, true));
    return row;
}

SetListing::SetListing(const SetStores& stores, int set) : set_(set) {
    if (set < 1 || set >= static_cast<int>(kSetSlots)) return;
    const auto i = static_cast<std::size_t>(set);
    data_ = stores.SetData[i];
    records_ = stores.SetRecords[i];
    listable_ = stores.CompleteRecords(set);
    interval_ = stores.SetInterval[i];
    start_ = TimeOfDaySeconds(stores.SetStartTime[i]);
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

/*
 * Lists one stored logger set row by row. The constructor copies the set's bytes and counts from
 * SetStores once, so a later transfer does not change the listing. Row decodes record k from that
 * copy and formats it with a time built from the start and interval.
 */
#include "logger/set_listing.h"

#include <cstdio>
#include <span>

#include "meter/protocol.h"
#include "recording/data_file.h"
#include "recording/sampling.h"
#include "texts/number_text.h"

namespace airv::logger {

std::string RecordTime(std::uint32_t startSeconds, std::uint32_t k, std::uint32_t interval) {
    // Computed in 64 bits. Start 86340 s (23:59:00), k 3 and interval 60 give 86460, which wraps
    // to 60, "00:01:00".
    const std::uint64_t offset = static_cast<std::uint64_t>(k - 1) * interval;
    return recording::TimeOfDayText(static_cast<std::int64_t>((startSeconds + offset) % 86400));
}

std::string ListRow(std::uint32_t k, std::string_view time, const meter::Readings& r) {
    const std::string cells[] = {
        texts::ValueText(r.CO2Value),       texts::LoggerCell(r.TempC, false),
        texts::LoggerCell(r.DewC, true),    texts::LoggerCell(r.WetC, true),
        texts::LoggerCell(r.RHValue, true), texts::LoggerCell(r.TempF, true),
        texts::LoggerCell(r.DewF, true),    texts::LoggerCell(r.WetF, true)};
    return recording::RecordLine(k, recording::SampleLine(time, cells));
}

SetListing::SetListing(const SetStores& stores, int set) : set_(set) {
    // A set number out of range leaves every count 0, so Row returns an empty string for any k.
    if (set < 1 || set >= static_cast<int>(kSetSlots)) return;
    const auto i = static_cast<std::size_t>(set);
    data_ = stores.SetData[i];
    records_ = stores.SetRecords[i];
    // Only records held in full are listable, and never more than the header's R.
    listable_ = stores.CompleteRecords(set);
    interval_ = stores.SetInterval[i];
    // A start time that does not parse leaves start_ empty, and each row then carries an empty
    // time.
    if (const auto start = recording::ParseTimeOfDay(stores.SetStartTime[i]))
        start_ = static_cast<std::uint32_t>(*start);
}

std::string SetListing::Row(std::uint32_t k, meter::Readings& readings) const {
    if (k < 1 || k > listable_) return {};
    // Record k starts after the header at (k - 1) * kRecordLength; the check k <= listable_ keeps
    // the subspan inside data_.
    const std::size_t at = meter::kSetHeaderLength + (k - 1) * meter::kRecordLength;
    readings.Decode(
        meter::ParseRecord(std::span<const std::uint8_t>(data_).subspan(at, meter::kRecordLength)));
    const std::string time = start_ ? RecordTime(*start_, k, interval_) : std::string();
    return ListRow(k, time, readings);
}

}  // namespace airv::logger

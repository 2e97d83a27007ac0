#pragma once
// One logger set as list rows: time stamps rebuilt from the set's start time
// and interval, each record decoded into the ten cells of a list row.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "logger/set_stores.h"
#include "meter/readings.h"

namespace airv::logger {

// "hh:nn:ss" of start + (k - 1) * interval, wrapped at midnight. A set's start
// time is read with recording::ParseTimeOfDay: one whose BCD bytes were
// damaged gives no stamps.
std::string RecordTime(std::uint32_t startSeconds, std::uint32_t k, std::uint32_t interval);

// The ten TAB-separated cells of record k: k, `time`, then CO2, °C, dew °C,
// wet °C, RH, °F, dew °F, wet °F of `readings` in the logger's cell forms.
std::string ListRow(std::uint32_t k, std::string_view time, const meter::Readings& readings);

// A snapshot of one set, listed a row at a time. Only whole records that
// were stored are listed; a cut transfer leaves `MissingRecords()` over.
class SetListing {
  public:
    SetListing(const SetStores& stores, int set);

    int Set() const { return set_; }
    std::uint32_t Records() const { return records_; }           // R
    std::uint32_t ListableRecords() const { return listable_; }  // whole records held
    std::uint32_t MissingRecords() const { return records_ - listable_; }
    bool HasTimes() const { return start_.has_value(); }

    // Row k (1..ListableRecords()); decodes into `readings`.
    std::string Row(std::uint32_t k, meter::Readings& readings) const;

  private:
    int set_ = 0;
    std::vector<std::uint8_t> data_;
    std::uint32_t records_ = 0;
    std::uint32_t listable_ = 0;
    std::uint16_t interval_ = 0;
    std::optional<std::uint32_t> start_;
};

}  // namespace airv::logger

#pragma once
// One sample as the exports see it: the typed readings with the sample's
// time and numbers, and what each reading is written as. A number is written
// as the data file's cell holds it, with a point ("23.4", CO2 "612"); a mark
// ("OL", "-OL", "----") is told apart from numbers by its kind, never read
// back from a text.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "meter/readings.h"

namespace airv::exports {

// The eight readings in record order.
inline constexpr int kQuantityCount = 8;
enum class Quantity { CO2, TempC, DewC, WetC, RH, TempF, DewF, WetF };

// Field names of the push formats (line protocol, JSON), in record order.
std::string_view FieldName(Quantity q);

struct ExportSample {
    std::string meter;         // the meter's name: a label, a tag, a topic level
    std::int64_t unixMs = 0;   // wall-clock time of the sample, UTC
    std::string stamp;         // the record's "hh:mm:ss"
    std::uint64_t sample = 0;  // running number of the sample, from 1
    std::uint64_t record = 0;  // number of the record written for it; 0 = none
    meter::Readings readings;  // none while the meter is silent
};

// The one place an export sample is built.
ExportSample MakeExportSample(std::string meter, const meter::Readings& readings, std::string stamp,
                              std::int64_t unixMs, std::uint64_t sample, std::uint64_t record);

// One reading as the exports write it.
struct ExportValue {
    meter::ReadingValue::Kind kind = meter::ReadingValue::Kind::NoReading;
    std::string text;  // the number as the data file's cell with a point, or the mark
    bool IsNumber() const { return kind == meter::ReadingValue::Kind::Number; }
};

// The eight readings of `sample`, in record order.
std::array<ExportValue, kQuantityCount> ExportValues(const ExportSample& sample);

// Replaces every byte sequence that is not valid UTF-8 with U+FFFD.
std::string ValidUtf8(std::string_view text);

// "2026-12-17T03:30:00.123Z"
std::string UtcTimeText(std::int64_t unixMs);

}  // namespace airv::exports

#pragma once
// One sample as the exports see it, and the reading of its cells. The cells
// are the eight texts of a record line; the exports turn them into numbers
// where they hold one and keep the marks ("OL", "-OL", "----") apart.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace airv::exports {

// The eight reading cells in record order.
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
    std::array<std::string, kQuantityCount> cells;  // as written to the data file
};

// A cell read as a number, or the text that stands instead of one.
struct CellValue {
    bool isNumber = false;
    std::string number;  // plain decimal with a point, no exponent: "23.4", "-0.5", "612"
    std::string mark;    // otherwise the cell as it is (valid UTF-8)
};

// "23,4" and "23.4" are numbers (either separator, since the data file uses
// the one the user chose); leading zeros go, so "007" reads "7". Anything
// else, or a number of more than 32 characters, is a mark.
CellValue ReadCell(std::string_view cell);

// Replaces every byte sequence that is not valid UTF-8 with U+FFFD.
std::string ValidUtf8(std::string_view text);

// "2026-12-17T03:30:00.123Z"
std::string UtcTimeText(std::int64_t unixMs);

}  // namespace airv::exports

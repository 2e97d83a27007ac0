#pragma once
// The cells of a list row read back as readings: a number (in tenths), the
// over- and under-range marks, or no reading. Rows come from data files,
// logger sets and the real-time list alike, so a cell may carry the user's
// decimal comma (23,4), the logger's number form (" 23.4", " .5") or a mark.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "meter/reading_value.h"
#include "recording/data_file.h"

namespace airv::summary {

enum class ReadingKind : std::uint8_t {
    Number,
    Over,        // "OL"
    Under,       // "-OL"
    NoReading,   // "----"
    Unreadable,  // anything else: empty, damaged, not a number
};

struct CellReading {
    ReadingKind kind = ReadingKind::NoReading;
    // The number cut to one decimal (towards zero), in tenths: "23,47" -> 234.
    std::int64_t tenths = 0;
    bool IsNumber() const { return kind == ReadingKind::Number; }
    // A number or a range mark: the quantity was measured.
    bool HasReading() const {
        return kind == ReadingKind::Number || kind == ReadingKind::Over ||
               kind == ReadingKind::Under;
    }
};

// A typed reading as its list cell reads: a number cut to one decimal
// (towards zero), as the one-decimal text of it is; a number too large for
// a list cell (1e17 or more) is unreadable.
CellReading ReadingOf(const meter::ReadingValue& value);

// Blanks around the cell are ignored. A number is an optional '-', digits,
// and optionally '.' or ',' and digits, with a digit on at least one side
// (" .5" is 0.5); longer than 32 characters it is unreadable.
CellReading ReadCell(std::string_view cell);

// The cell that starts at `from` in a TAB-separated line ending at `end`:
// read as ReadCell reads it, with the common number cells ("23.4", "612",
// "23,4") read on the way to the TAB. Returns where the cell ends (its TAB,
// or `end`).
const char* ReadCellAt(const char* from, const char* end, CellReading& reading);
// Where the cell that starts at `from` ends.
const char* CellEnd(const char* from, const char* end);

// The cell's number as plain text with a full stop ("23,4" -> "23.4",
// " .5" -> "0.5", "007" -> "7"), appended to `out`. False (nothing appended)
// when the cell is not a number.
bool AppendPlainNumber(std::string_view cell, std::string& out);

// The mark's own text for the marks ("OL", "-OL", "----"), "invalid" for an
// unreadable cell, empty for a number.
std::string_view MarkText(ReadingKind kind);

// Column numbers of a list row (row 0 of every list is the heading).
namespace column {
inline constexpr int kNumber = 0, kTime = 1, kCO2 = 2, kTempC = 3, kDewC = 4, kWetC = 5, kRH = 6,
                     kTempF = 7, kDewF = 8, kWetF = 9;
}

using RowCells = std::array<std::string_view, recording::kColumnCount>;

// Seconds of the day of the row's time cell ("hh:mm:ss", blanks around it
// ignored); nothing when it is not a time of day.
std::optional<std::int64_t> RowSeconds(std::string_view timeCell);

}  // namespace airv::summary

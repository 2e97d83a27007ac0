#pragma once
// Readings for the fuzz targets: a frame's words off the input, a reading
// value from a cell text, and the plain decimal every number text must be.
#include <cctype>
#include <cmath>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "meter/protocol.h"
#include "meter/reading_value.h"
#include "texts/number_text.h"

namespace airv::fuzz {

// Seven bytes as one live frame's status and words.
inline meter::RawReading RawFrom(Input& in) {
    meter::RawReading raw;
    raw.status = in.Byte();
    raw.co2High = in.Byte();
    raw.co2Low = in.Byte();
    raw.rhHigh = in.Byte();
    raw.rhLow = in.Byte();
    raw.tempHigh = in.Byte();
    raw.tempLow = in.Byte();
    return raw;
}

// Optional '-', digits, optionally '.' and digits: no exponent, NaN or infinity.
inline bool PlainNumber(std::string_view t) {
    std::size_t i = !t.empty() && t[0] == '-' ? 1 : 0;
    const std::size_t digits = i;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
    if (i == digits) return false;
    if (i == t.size()) return true;
    if (t[i] != '.' || ++i == t.size()) return false;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
    return i == t.size();
}

// A cell of a list as a reading: its marks, or its leading number (either
// separator); anything that does not start with a number is no reading.
inline meter::ReadingValue ValueOfCell(std::string_view cell) {
    if (cell == texts::kOverRange) return meter::ReadingValue::OverRange();
    if (cell == texts::kUnderRange) return meter::ReadingValue::UnderRange();
    const std::size_t first = !cell.empty() && cell[0] == '-' ? 1 : 0;
    if (first >= cell.size() || !std::isdigit(static_cast<unsigned char>(cell[first])))
        return meter::ReadingValue::NoReading();
    return meter::ReadingValue::Computed(texts::LeadingNumber(texts::DecimalToPoint(cell)));
}

// A value's text is its mark, or a plain decimal whose number is finite.
inline void CheckValueText(const meter::ReadingValue& value) {
    const std::string text = texts::ValueText(value);
    if (!value.IsNumber()) {
        Check(text == texts::kOverRange || text == texts::kUnderRange || text == texts::kNoReading,
              "a mark that is not OL, -OL or ----");
        return;
    }
    Check(PlainNumber(text), "value is not a plain number");
    Check(std::isfinite(value.Number()), "value is not finite");
}

}  // namespace airv::fuzz

#pragma once
// Reading values written as the decoder's texts, for tables of cases.
#include <array>
#include <cstdint>
#include <string_view>

#include <gtest/gtest.h>

#include "meter/reading_value.h"
#include "meter/readings.h"

namespace airv::testing {

// "OL", "-OL", "----", or a plain decimal ("23.4", "-0.5", "612") as an
// exact number; anything else fails the calling test.
inline meter::ReadingValue Value(std::string_view text) {
    if (text == "OL") return meter::ReadingValue::OverRange();
    if (text == "-OL") return meter::ReadingValue::UnderRange();
    if (text == "----") return meter::ReadingValue::NoReading();
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    std::int64_t units = 0;
    int decimals = 0;
    bool point = false, digit = false;
    for (const char c : text) {
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            digit = true;
            units = units * 10 + (c - '0');
            if (point) ++decimals;
        } else {
            digit = false;
            break;
        }
    }
    if (!digit) {
        ADD_FAILURE() << "not a reading text: " << text;
        return {};
    }
    return meter::ReadingValue::Exact(negative ? -units : units, decimals);
}

// Readings from eight texts in record order: CO2, °C, dew °C, wet °C, RH,
// °F, dew °F, wet °F.
inline meter::Readings RecordReadings(const std::array<std::string_view, 8>& texts) {
    meter::Readings r;
    meter::ReadingValue* fields[8] = {&r.CO2Value, &r.TempC, &r.DewC, &r.WetC,
                                      &r.RHValue,  &r.TempF, &r.DewF, &r.WetF};
    for (std::size_t i = 0; i < texts.size(); ++i) *fields[i] = Value(texts[i]);
    return r;
}

}  // namespace airv::testing

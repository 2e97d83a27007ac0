#pragma once
// The texts of one set of readings: what the main window shows and the eight
// cells a sample records. One function, so the display and the recording can
// never drift apart.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "meter/readings.h"

namespace airv::recording {

inline constexpr std::size_t kSampleCellCount = 8;
// In record order: ppm, °C, Dew°C, Wet°C, RH%, °F, Dew°F, Wet°F.
using SampleCells = std::array<std::string, kSampleCellCount>;

// The eight cells of a record, from the values in record order
// (meter::Readings::RecordOrder()): CO2 with the separator of
// `numberFormat`, never cut; every other value cut to one decimal (see
// texts::OneDecimal).
SampleCells CellsOf(const meter::Readings& readings, int numberFormat);

struct ReadingTexts {
    std::string air;  // CO2, separator converted, never cut
    std::string rh;
    std::string tempC, dewC, wetC;
    std::string tempF, dewF, wetF;
    // The three temperatures in the display unit.
    std::string temperature, dew, wet;

    SampleCells Cells() const { return {air, tempC, dewC, wetC, rh, tempF, dewF, wetF}; }
};

// The cells of CellsOf by name; `celsius` picks the display unit.
ReadingTexts MakeReadingTexts(const meter::Readings& readings, bool celsius, int numberFormat);

// The line of one sample: `stamp`, then the eight cells, each after a TAB
// (no record number, no TAB at the end). Readings without any reading give
// eight "----": a sample taken while the meter sends nothing.
std::string SampleLine(std::string_view stamp, const meter::Readings& readings, int numberFormat);

}  // namespace airv::recording

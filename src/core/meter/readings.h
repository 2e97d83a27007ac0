#pragma once
// The current readings, decoded from one live frame or logger record.
#include <array>
#include <cstdint>

#include "meter/protocol.h"
#include "meter/reading_value.h"

namespace airv::meter {

// Every quantity a number or a mark; no reading until decoded. Texts are
// made of them only where they are shown or written (texts/number_text.h).
struct Readings {
    ReadingValue CO2Value;  // whole ppm, or over range
    ReadingValue RHValue;   // tenths of a percent
    ReadingValue TempC;     // tenths of a degree, or over range (either side)
    ReadingValue TempF;     // hundredths of a degree (C * 9 / 5 + 32), or over range
    ReadingValue DewC, DewF;
    ReadingValue WetC, WetF;
    bool NoReading = false;
    bool TempOverRange = false;
    bool TempNegative = false;

    // The eight values in the order of a record (and of the exports' fields):
    // CO2, °C, dew °C, wet °C, RH, °F, dew °F, wet °F.
    std::array<ReadingValue, 8> RecordOrder() const {
        return {CO2Value, TempC, DewC, WetC, RHValue, TempF, DewF, WetF};
    }

    void DecodeStatus(std::uint8_t status);
    void DecodeCO2(std::uint8_t high, std::uint8_t low);
    void DecodeHumidity(std::uint8_t high, std::uint8_t low);
    void DecodeTemperature(std::uint8_t high, std::uint8_t low);
    // From TempC/TempF/RHValue and the temperature flags. Any arithmetic
    // failure (H = 0, T at or below absolute zero) leaves all four without
    // a reading.
    void ComputeDewWet();

    // The whole calling order for one frame or record, including the
    // "no reading" that the caller writes when NoReading is set.
    void Decode(const RawReading& raw);
};

// Wet-bulb search: the number k of 0.01 K steps (d = -k/100) at which the
// downward bracket search stops, or -1 when it cannot stop (NaN, T <= 0 K).
// The production form evaluates a handful of points; the stepwise form is
// the literal search, kept as the test oracle and benchmark baseline.
std::int64_t WetBulbSteps(double tempC, double rh);
std::int64_t WetBulbStepsStepwise(double tempC, double rh);

}  // namespace airv::meter

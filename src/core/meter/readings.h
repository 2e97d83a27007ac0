#pragma once
// The current readings, decoded from one live frame or logger record.
#include <cstdint>
#include <string>

#include "meter/protocol.h"

namespace airv::meter {

inline constexpr const char* kOverRange = "OL";
inline constexpr const char* kUnderRange = "-OL";
inline constexpr const char* kNoReading = "----";

// A value is a number text (see texts/number_text.h, always with a point) or
// one of the marks "OL", "-OL", "----".
struct Readings {
    std::string CO2Value = kNoReading;
    std::string RHValue = kNoReading;
    std::string TempC = kNoReading, TempF = kNoReading;
    std::string DewC = kNoReading, DewF = kNoReading;
    std::string WetC = kNoReading, WetF = kNoReading;
    bool NoReading = false;
    bool TempOverRange = false;
    bool TempNegative = false;

    void DecodeStatus(std::uint8_t status);
    void DecodeCO2(std::uint8_t high, std::uint8_t low);
    void DecodeHumidity(std::uint8_t high, std::uint8_t low);
    void DecodeTemperature(std::uint8_t high, std::uint8_t low);
    // From TempC/TempF/RHValue and the temperature flags. Any arithmetic
    // failure (H = 0, T at or below absolute zero) sets all four to "----".
    void ComputeDewWet();

    // The whole calling order for one frame or record, including the
    // "----" texts that the caller writes when NoReading is set.
    void Decode(const RawReading& raw);
};

// Wet-bulb search: the number k of 0.01 K steps (d = -k/100) at which the
// downward bracket search stops, or -1 when it cannot stop (NaN, T <= 0 K).
// The production form evaluates a handful of points; the stepwise form is
// the literal search, kept as the test oracle and benchmark baseline.
std::int64_t WetBulbSteps(double tempC, double rh);
std::int64_t WetBulbStepsStepwise(double tempC, double rh);

}  // namespace airv::meter

#pragma once
// A decoded live frame's raw values, as the live cycle hands them on.
#include <cstdint>

#include "meter/protocol.h"

namespace airv::testing {

// Status, CO2, RH in tenths, temperature word.
inline meter::RawReading Raw(std::uint8_t status, int co2, int rhTenths, std::uint16_t tempWord) {
    meter::RawReading raw;
    raw.status = status;
    raw.co2High = static_cast<std::uint8_t>(co2 >> 8);
    raw.co2Low = static_cast<std::uint8_t>(co2 & 0xFF);
    raw.rhHigh = static_cast<std::uint8_t>(rhTenths >> 8);
    raw.rhLow = static_cast<std::uint8_t>(rhTenths & 0xFF);
    raw.tempHigh = static_cast<std::uint8_t>(tempWord >> 8);
    raw.tempLow = static_cast<std::uint8_t>(tempWord & 0xFF);
    return raw;
}

}  // namespace airv::testing

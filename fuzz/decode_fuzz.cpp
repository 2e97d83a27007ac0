// The reading decoder over a run of frames: every text it leaves is a mark
// or a plain number (no exponent, no NaN or infinity).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_input.h"
#include "meter/protocol.h"
#include "meter/readings.h"

using namespace airv;

namespace {

void CheckValue(const std::string& text) {
    if (text == meter::kOverRange || text == meter::kUnderRange || text == meter::kNoReading)
        return;
    fuzz::Check(!text.empty(), "empty value text");
    fuzz::Check(text.find_first_of("eEnNiI") == std::string::npos,
                "exponent, nan or inf in a value");
    char* end = nullptr;
    (void)std::strtod(text.c_str(), &end);
    fuzz::Check(end == text.c_str() + text.size(), "value is not a plain number");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    meter::Readings readings;
    // The decoder keeps state between frames, as on the live line.
    for (int frame = 0; frame < 16 && !in.Empty(); ++frame) {
        meter::RawReading raw;
        raw.status = in.Byte();
        raw.co2High = in.Byte();
        raw.co2Low = in.Byte();
        raw.rhHigh = in.Byte();
        raw.rhLow = in.Byte();
        raw.tempHigh = in.Byte();
        raw.tempLow = in.Byte();
        readings.Decode(raw);
        for (const std::string* text :
             {&readings.CO2Value, &readings.RHValue, &readings.TempC, &readings.TempF,
              &readings.DewC, &readings.DewF, &readings.WetC, &readings.WetF})
            CheckValue(*text);
    }
    return 0;
}

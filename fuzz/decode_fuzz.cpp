// The reading decoder over a run of frames: every value it leaves is a mark
// or a finite number whose text is a plain decimal (no exponent, no NaN or
// infinity).
#include <cstdint>

#include "fuzz_input.h"
#include "fuzz_readings.h"
#include "meter/readings.h"

using namespace airv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    meter::Readings readings;
    // The decoder keeps state between frames, as on the live line.
    for (int frame = 0; frame < 16 && !in.Empty(); ++frame) {
        readings.Decode(fuzz::RawFrom(in));
        for (const meter::ReadingValue& value : readings.RecordOrder()) fuzz::CheckValueText(value);
    }
    return 0;
}

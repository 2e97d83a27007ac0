// Dew point and wet bulb from any temperature and humidity values: never a
// hang, never a NaN or an infinite number, and the fast wet-bulb search stops
// where the literal one does.
#include <cmath>
#include <cstdint>

#include "fuzz_input.h"
#include "fuzz_readings.h"
#include "meter/readings.h"

using namespace airv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    const std::uint8_t mode = in.Byte();
    meter::Readings readings;
    if (mode & 1) {
        readings.TempC = meter::ReadingValue::Computed(in.Double());
        readings.RHValue = meter::ReadingValue::Computed(in.Double());
    } else {
        // Values as the decoder forms them: tenths over the meter's words.
        readings.TempC = meter::ReadingValue::Exact(static_cast<std::int16_t>(in.U16()), 1);
        readings.RHValue = meter::ReadingValue::Exact(in.U16(), 1);
    }
    if (!readings.TempC.IsNumber() || !readings.RHValue.IsNumber()) return 0;
    const double tempC = readings.TempC.Number(), rh = readings.RHValue.Number();
    readings.TempF = meter::ReadingValue::Computed(tempC * 9 / 5 + 32);
    readings.TempOverRange = (mode & 2) != 0;
    readings.TempNegative = (mode & 4) != 0;
    readings.ComputeDewWet();
    for (const meter::ReadingValue* value :
         {&readings.DewC, &readings.DewF, &readings.WetC, &readings.WetF})
        fuzz::CheckValueText(*value);

    // The literal search costs one step per 0.01 K: compare where it is cheap.
    const std::int64_t fast = meter::WetBulbSteps(tempC, rh);
    if (fast >= 0 && fast <= 20000) {
        fuzz::Check(meter::WetBulbStepsStepwise(tempC, rh) == fast, "wet-bulb searches disagree");
    }
    return 0;
}

// Dew point and wet bulb from any temperature and humidity texts and values:
// never a hang, never a NaN text, and the fast wet-bulb search stops where
// the literal one does.
#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "meter/readings.h"
#include "texts/number_text.h"

using namespace airv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    const std::uint8_t mode = in.Byte();
    double tempC = 0, rh = 0;
    if (mode & 1) {
        tempC = in.Double();
        rh = in.Double();
    } else {
        // Values as the decoder forms them: tenths over the meter's words.
        tempC = static_cast<std::int16_t>(in.U16()) / 10.0;
        rh = in.U16() / 10.0;
    }
    if (!std::isfinite(tempC) || !std::isfinite(rh)) return 0;

    meter::Readings readings;
    readings.TempC = texts::NumberText(tempC);
    readings.TempF = texts::NumberText(tempC * 9 / 5 + 32);
    readings.RHValue = texts::NumberText(rh);
    readings.TempOverRange = (mode & 2) != 0;
    readings.TempNegative = (mode & 4) != 0;
    readings.ComputeDewWet();
    for (const std::string* text : {&readings.DewC, &readings.DewF, &readings.WetC, &readings.WetF})
        fuzz::Check(text->find_first_of("nNiI") == std::string::npos, "nan or inf text");

    // The literal search costs one step per 0.01 K: compare where it is cheap.
    const std::int64_t fast = meter::WetBulbSteps(tempC, rh);
    if (fast >= 0 && fast <= 20000) {
        fuzz::Check(meter::WetBulbStepsStepwise(tempC, rh) == fast, "wet-bulb searches disagree");
    }
    return 0;
}

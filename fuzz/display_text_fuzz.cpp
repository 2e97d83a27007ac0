// Number texts and the decimal separator conversions on any text and value.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_input.h"
#include "texts/number_text.h"

using namespace airv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    const double value = in.Double();
    // Near the top of the double range, 15 rounded digits can exceed it.
    if (std::isfinite(value) && std::fabs(value) < 1e300) {
        // For any finite value below 1e300, the text must be a plain decimal that strtod reads to
        // its end. It must agree to about 15 significant digits; the 1e-300 term lets zero pass.
        const std::string text = texts::NumberText(value);
        fuzz::Check(text.find_first_of("eE") == std::string::npos, "exponent in a number text");
        char* end = nullptr;
        const double back = std::strtod(text.c_str(), &end);
        fuzz::Check(end == text.c_str() + text.size(), "number text does not parse");
        fuzz::Check(std::fabs(back - value) <= 1e-14 * std::fabs(value) + 1e-300,
                    "number text off by more than 15 digits");
        // LeadingNumber must read the text back within a relative 1e-12 of strtod.
        fuzz::Check(std::fabs(texts::LeadingNumber(text) - back) <= 1e-12 * std::fabs(back),
                    "leading number of a number text");
    }
    const std::string_view text = in.Rest();
    // Format 0 must leave no comma in the display text, and format 1 no point. The two one-decimal
    // conversions run only to catch crashes.
    for (int format : {0, 1}) {
        const std::string display = texts::DecimalToDisplay(text, format);
        fuzz::Check(display.find(format == 0 ? ',' : '.') == std::string::npos,
                    "other separator left");
        (void)texts::OneDecimal(text, format);
        (void)texts::RoundedOneDecimal(text, format);
    }
    // Any text converted to a point decimal must keep no comma, and its leading number must never
    // be NaN.
    const std::string point = texts::DecimalToPoint(text);
    fuzz::Check(point.find(',') == std::string::npos, "comma left");
    const double leading = texts::LeadingNumber(text);
    fuzz::Check(!std::isnan(leading), "leading number NaN");
    return 0;
}

#include "graphs/heights.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "texts/number_text.h"

namespace airv::graphs {

namespace {

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// The value of a number-or-text reading when it holds a number: the whole
// text is one decimal number.
std::optional<double> WholeNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    double value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (*first == '+') ++first;
    const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::fixed);
    if (ec != std::errc() || end != last || !std::isfinite(value)) return std::nullopt;
    return value;
}

float UnderOverOrScaled(double value, Scale scale, float p) {
    if (value < scale.min) return kUnderHeight;
    if (value > scale.max) return p + kOverMargin;
    return Scaled(value, scale, p);
}

float OverUnderOrScaled(double value, Scale scale, float p) {
    if (value > scale.max) return p + kOverMargin;
    if (value < scale.min) return kUnderHeight;
    return Scaled(value, scale, p);
}

}  // namespace

float Scaled(double value, Scale scale, float plotHeight) {
    const float span = scale.max - scale.min;
    // The range checks keep max above min; a flat scale puts everything on
    // the bottom line rather than dividing by zero.
    if (!(span > 0)) return 0;
    return static_cast<float>((value - scale.min) / span) * plotHeight;
}

float StripHeight(Curve curve, std::string_view reading, Scale scale, float p) {
    const float over = p + kOverMargin;
    switch (curve) {
        case Curve::Temperature: {
            if (Contains(reading, "-OL")) return kUnderHeight;
            if (Contains(reading, "OL")) return over;
            const std::optional<double> v = WholeNumber(reading);
            return v ? UnderOverOrScaled(*v, scale, p) : over;
        }
        case Curve::Humidity: {
            const std::optional<double> v = WholeNumber(reading);
            return v ? UnderOverOrScaled(*v, scale, p) : over;
        }
        case Curve::WetBulb:
            if (Contains(reading, "-OL")) return kUnderHeight;
            if (reading == "OL") return over;
            return UnderOverOrScaled(texts::LeadingNumber(reading), scale, p);
        case Curve::DewPoint:
            if (Contains(reading, "-OL")) return kUnderHeight;
            if (Contains(reading, "OL")) return over;
            return UnderOverOrScaled(texts::LeadingNumber(reading), scale, p);
        case Curve::CO2: {
            if (Contains(reading, "OL")) return over;
            const std::optional<double> v = WholeNumber(reading);
            return v ? OverUnderOrScaled(*v, scale, p) : over;
        }
    }
    return over;
}

float PlotCellHeight(Curve curve, std::string_view cell, Scale scale, float p) {
    const float over = p + kOverMargin;
    // A file recorded with the comma separator holds "23,4": its cells are
    // read through the same conversion as every typed number, so the plot
    // keeps their decimals.
    const auto number = [cell] { return texts::LeadingNumber(texts::DecimalToPoint(cell)); };
    switch (curve) {
        case Curve::CO2:
        case Curve::Humidity:
            if (Contains(cell, "OL")) return over;
            return OverUnderOrScaled(number(), scale, p);
        case Curve::Temperature:
        case Curve::WetBulb:
        case Curve::DewPoint:
            if (cell == "-OL") return kUnderHeight;
            if (cell == "OL") return over;
            return UnderOverOrScaled(number(), scale, p);
    }
    return over;
}

}  // namespace airv::graphs

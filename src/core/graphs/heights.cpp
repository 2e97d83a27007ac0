#include "graphs/heights.h"

#include "texts/number_text.h"

namespace airv::graphs {

namespace {

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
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

float StripHeight(Curve curve, const meter::ReadingValue& reading, Scale scale, float p) {
    using Kind = meter::ReadingValue::Kind;
    const float over = p + kOverMargin;
    switch (reading.GetKind()) {
        case Kind::OverRange:
            return over;
        case Kind::UnderRange:
            // Only temperatures go under range; elsewhere it is not a number,
            // drawn above like one.
            return curve == Curve::CO2 || curve == Curve::Humidity ? over : kUnderHeight;
        case Kind::NoReading:
            if (curve == Curve::WetBulb || curve == Curve::DewPoint)
                return UnderOverOrScaled(0, scale, p);
            return over;
        case Kind::Number:
            break;
    }
    if (curve == Curve::CO2) return OverUnderOrScaled(reading.Number(), scale, p);
    return UnderOverOrScaled(reading.Number(), scale, p);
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

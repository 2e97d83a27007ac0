#pragma once
// Height of a reading above the plot bottom, per curve. Readings under their
// scale sit 3 pixels below the bottom, readings over it 5 pixels above the
// top; the marks "OL", "-OL" and "----" are placed by fixed rules.
#include <string_view>

#include "meter/reading_value.h"

namespace airv::graphs {

enum class Curve { Temperature, Humidity, WetBulb, DewPoint, CO2 };

struct Scale {
    float min = 0;
    float max = 0;
};

inline constexpr float kUnderHeight = -3;
inline constexpr float kOverMargin = 5;

// (value - min) / (max - min) x P for a value inside [min, max].
float Scaled(double value, Scale scale, float plotHeight);

// The strip chart's rules for the stored live readings. Over range sits
// above the plot, under range below it. No reading counts as above every
// number for temperature, RH and CO2, and as 0 for wet bulb and dew point.
float StripHeight(Curve curve, const meter::ReadingValue& reading, Scale scale, float plotHeight);

// The data plot's rules for one cell of a list row; every cell is read as
// its leading number, a decimal comma taken as the point.
float PlotCellHeight(Curve curve, std::string_view cell, Scale scale, float plotHeight);

}  // namespace airv::graphs

#pragma once
// The checks and derivations of the two range dialogs, apart from their
// widgets: the fields come in as typed, the outcome is what to store and
// which message to show.
#include <string>

#include "graphs/data_plot.h"
#include "graphs/strip_chart.h"

namespace airv::graphs {

// Field texts exactly as typed (either decimal separator).
struct RealTimeEntries {
    bool celsius = false;  // COpt selected; otherwise the entries are °F
    std::string max, min, maxR, minR, maxCO2, minCO2, counts;
};

struct PlotEntries {
    bool celsius = true;
    std::string max, min, maxR, minR, maxCO2, minCO2, from, to;
};

// ok false: `message` is the text of the failed check; the groups checked
// before it are stored, it and the later ones are not.
struct RangeOutcome {
    bool ok = true;
    std::string message;
};

inline constexpr double kCountsMin = 10;
inline constexpr double kCountsMax = 864000;

// The other unit of a temperature entry, cut to one decimal towards minus
// infinity: Int((C x 9 / 5 + 32) x 10) / 10 and Int((F - 32) x 5 / 9 x 10) / 10.
float FahrenheitTenths(float celsius);
float CelsiusTenths(float fahrenheit);

// The value of a field: the leading number of its text with a comma read as
// the decimal point.
double FieldValue(const std::string& text);

// A stored value in its shortest general form with the chosen separator
// (60, -20, 37.7).
std::string FieldText(float value, int numberFormat);
// The Counts field: plot width / step, halves to the even neighbour.
std::string CountsText(float plotWidth, float step, int numberFormat);

// Checks the entries in their order and stores each passed group. A step
// that would not be a positive finite number (no plot area to divide) leaves
// the stored step as it was.
RangeOutcome ApplyRealTimeEntries(const RealTimeEntries& entries, RealTimeRanges& ranges,
                                  float plotWidth, unsigned language);
RangeOutcome ApplyPlotEntries(const PlotEntries& entries, PlotRanges& ranges, unsigned language);

// Which keys the plot range fields take: temperatures digits , - . and
// Backspace; RH the same without the minus; From and To digits and
// Backspace; the CO2 fields every key.
enum class PlotField { Temperature, Humidity, CO2, Record };
bool AcceptPlotFieldKey(PlotField field, char32_t key);
// Whether the field rewrites its separator as it is typed.
bool PlotFieldRewrites(PlotField field);

}  // namespace airv::graphs

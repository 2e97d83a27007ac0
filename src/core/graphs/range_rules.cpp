/*
 * Turns the typed text of the two range dialogs into stored limits. Each field is read as its
 * leading number, with a comma taken as the point, and stored as a float. Each pair is checked
 * against fixed bounds and stored only if it passes. ApplyScales checks temperature, humidity and
 * CO2 in that order and stops at the first failure, leaving the groups before it stored. Each
 * dialog then checks its own last group: the counts or the record span. The file also writes
 * stored values back as field text and decides which keys a field takes.
 */
#include "graphs/range_rules.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "texts/number_text.h"
#include "texts/string_table.h"

namespace airv::graphs {

using texts::Str;

namespace {

// A field as it will be stored: single precision, so that the checks see the
// values the graph will scale with (a max a hair above its min in double
// precision must not store as an equal pair). Beyond the range is infinite.
float Stored(double value) {
    // Values beyond the float range become infinities. Example: 1e39 then fails the upper bound
    // rather than being converted out of range.
    if (value > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
    if (value < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

std::string Bounds(double lower, const std::string& name, double upper, unsigned language) {
    return texts::NumberText(lower) + " <= " + name + " <= " + texts::NumberText(upper) +
           texts::Text(Str::StrLimitMessage, language);
}

// A pair of limits is refused when max > upper, min < lower or max <= min.
bool PairFails(double max, double min, double lower, double upper) {
    // Example for Celsius: 60 over -20 passes. 60 over 60 fails because max must exceed min, and
    // 60.5 fails because it is above the upper bound.
    return max > upper || min < lower || max <= min;
}

struct TemperatureStore {
    float *maxC, *minC, *maxF, *minF;
};

// Step 1 of both dialogs. False (with the message) when refused.
bool ApplyTemperature(bool celsius, const std::string& maxText, const std::string& minText,
                      TemperatureStore store, unsigned language, std::string& message) {
    // Only the unit that was typed is checked. The other unit is derived afterwards and is not
    // checked.
    const float max = Stored(FieldValue(maxText));
    const float min = Stored(FieldValue(minText));
    if (celsius) {
        if (PairFails(max, min, -20, 60)) {
            message = Bounds(-20, texts::Text(Str::StrCelsius, language), 60, language);
            return false;
        }
        *store.maxC = max;
        *store.minC = min;
        *store.maxF = FahrenheitTenths(*store.maxC);
        *store.minF = FahrenheitTenths(*store.minC);
    } else {
        if (PairFails(max, min, -4, 140)) {
            message = Bounds(-4, texts::Text(Str::StrFahrenheit, language), 140, language);
            return false;
        }
        *store.maxF = max;
        *store.minF = min;
        *store.maxC = CelsiusTenths(*store.maxF);
        *store.minC = CelsiusTenths(*store.minF);
    }
    return true;
}

bool ApplyPair(const std::string& maxText, const std::string& minText, double lower, double upper,
               Str name, float& maxStore, float& minStore, unsigned language,
               std::string& message) {
    const float max = Stored(FieldValue(maxText));
    const float min = Stored(FieldValue(minText));
    if (PairFails(max, min, lower, upper)) {
        message = Bounds(lower, texts::Text(name, language), upper, language);
        return false;
    }
    maxStore = max;
    minStore = min;
    return true;
}

}  // namespace

// Example: 37.7 °C gives 99.86, which becomes 998.6 tenths, floors to 998 and so yields 99.8. -20
// °C gives exactly -4.
float FahrenheitTenths(float celsius) {
    return static_cast<float>(std::floor((double{celsius} * 9 / 5 + 32) * 10) / 10);
}

float CelsiusTenths(float fahrenheit) {
    return static_cast<float>(std::floor((double{fahrenheit} - 32) * 5 / 9 * 10) / 10);
}

double FieldValue(const std::string& text) {
    return texts::LeadingNumber(texts::DecimalToPoint(text));
}

std::string FieldText(float value, int numberFormat) {
    char buffer[64];
    // Fixed format without a precision gives the shortest text that reads back as the same float.
    // Example: 37.7f gives "37.7", and 60 gives "60".
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    std::string text = ec == std::errc() ? std::string(buffer, end) : std::string("0");
    // Negative zero is shown as "0".
    if (text == "-0") text = "0";
    return texts::DecimalToDisplay(text, numberFormat);
}

std::string CountsText(float plotWidth, float step, int numberFormat) {
    // nearbyint follows the current rounding mode. Example: width 630 with step 0.7 gives 900. An
    // unusable step shows 0.
    const double counts = UsableStep(step) ? std::nearbyint(double{plotWidth} / step) : 0;
    return texts::DecimalToDisplay(texts::NumberText(counts), numberFormat);
}

namespace {

// Steps 1 to 3 of both dialogs: temperature, humidity, CO2, in this order.
template <typename Entries>
RangeOutcome ApplyScales(const Entries& e, TemperatureStore temperature, float& rhMax, float& rhMin,
                         float& co2Max, float& co2Min, unsigned language) {
    RangeOutcome out;
    // Because && stops at the first failure, the later groups are not parsed, and `message` holds
    // the text of the check that failed.
    out.ok = ApplyTemperature(e.celsius, e.max, e.min, temperature, language, out.message) &&
             ApplyPair(e.maxR, e.minR, 0, 100, Str::StrRH, rhMax, rhMin, language, out.message) &&
             ApplyPair(e.maxCO2, e.minCO2, 0, 6000, Str::StrCO2ppm, co2Max, co2Min, language,
                       out.message);
    return out;
}

}  // namespace

RangeOutcome ApplyRealTimeEntries(const RealTimeEntries& e, RealTimeRanges& r, float plotWidth,
                                  unsigned language) {
    RangeOutcome out = ApplyScales(e, {&r.RtTempMaxC, &r.RtTempMinC, &r.RtTempMaxF, &r.RtTempMinF},
                                   r.RtRHMax, r.RtRHMin, r.RtCO2Max, r.RtCO2Min, language);
    if (!out.ok) return out;

    // Counts are read in double precision and must lie between 10 and 864000.
    const double counts = FieldValue(e.counts);
    if (counts > kCountsMax || counts < kCountsMin) {
        out.ok = false;
        out.message =
            Bounds(kCountsMin, texts::Text(Str::StrCounts, language), kCountsMax, language);
        return out;
    }
    // Example: width 630 and 1260 counts give a step of 0.5. With no plot area the width is not
    // positive, the step is unusable, and the stored step is kept.
    const float step = static_cast<float>(double{plotWidth} / counts);
    if (UsableStep(step)) r.RtStep = step;
    return out;
}

RangeOutcome ApplyPlotEntries(const PlotEntries& e, PlotRanges& r, unsigned language) {
    RangeOutcome out =
        ApplyScales(e, {&r.PlotTempMaxC, &r.PlotTempMinC, &r.PlotTempMaxF, &r.PlotTempMinF},
                    r.PlotRHMax, r.PlotRHMin, r.PlotCO2Max, r.PlotCO2Min, language);
    if (!out.ok) return out;

    const float to = Stored(FieldValue(e.to));
    const float from = Stored(FieldValue(e.from));
    // The record span must satisfy 1 <= from < to <= total. The message names From with the bounds
    // 1 and the total.
    if (to > r.PlotRecordTotal || from < 1 || to <= from) {
        out.ok = false;
        out.message = Bounds(1, texts::Text(Str::StrFrom, language), r.PlotRecordTotal, language);
        return out;
    }
    r.PlotFirstRecord = from;
    r.PlotLastRecord = to;
    // Both ends are counted. Example: records 1 to 100 give a count of 100.
    r.PlotRecordCount = to - from + 1;
    return out;
}

bool AcceptPlotFieldKey(PlotField field, char32_t key) {
    const bool digit = key >= U'0' && key <= U'9';
    switch (field) {
        case PlotField::Temperature:
            return texts::AcceptNumberKey(key);
        case PlotField::Humidity:
            // Key 8 is Backspace.
            return digit || key == U',' || key == U'.' || key == 8;
        case PlotField::Record:
            return digit || key == 8;
        case PlotField::CO2:
            // The CO2 fields take every key.
            return true;
    }
    return false;
}

bool PlotFieldRewrites(PlotField field) {
    return field == PlotField::Temperature || field == PlotField::Humidity;
}

}  // namespace airv::graphs

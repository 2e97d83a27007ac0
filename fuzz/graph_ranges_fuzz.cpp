// The range dialogs' rules over arbitrary field texts: whatever is typed (or
// pasted), what gets stored stays inside the bounds, every pair keeps its max
// above its min, and the sweep step stays a positive finite number.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "graphs/range_rules.h"

namespace {

// Splits the input at newlines into at most `n` field texts.
std::vector<std::string> Fields(const std::uint8_t* data, std::size_t size, std::size_t n) {
    std::vector<std::string> fields(n);
    std::size_t i = 0;
    for (std::size_t k = 0; k < size && i < n; ++k) {
        if (data[k] == '\n') {
            ++i;
        } else {
            fields[i].push_back(static_cast<char>(data[k]));
        }
    }
    return fields;
}

void Require(bool condition) {
    if (!condition) std::abort();
}

bool Pair(float max, float min, float lower, float upper) {
    return std::isfinite(max) && std::isfinite(min) && max <= upper && min >= lower && max > min;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool celsius = (data[0] & 1) != 0;
    const float width = static_cast<float>(data[0] >> 1) * 30 - 60;  // -60 .. 3750
    const std::vector<std::string> f = Fields(data + 1, size - 1, 9);

    using namespace airv::graphs;
    RealTimeRanges rt;
    ApplyRealTimeEntries({celsius, f[0], f[1], f[2], f[3], f[4], f[5], f[6]}, rt, width, 0);
    Require(celsius ? Pair(rt.RtTempMaxC, rt.RtTempMinC, -20, 60)
                    : Pair(rt.RtTempMaxF, rt.RtTempMinF, -4, 140));
    Require(Pair(rt.RtRHMax, rt.RtRHMin, 0, 100));
    Require(Pair(rt.RtCO2Max, rt.RtCO2Min, 0, 6000));
    Require(UsableStep(rt.RtStep));
    (void)CountsText(width, rt.RtStep, 1);
    (void)FieldText(rt.RtTempMaxF, 1);

    PlotRanges plot = PlotRanges::ForRecords(data[0] * 7u);
    ApplyPlotEntries({celsius, f[0], f[1], f[2], f[3], f[4], f[5], f[7], f[8]}, plot, 0);
    Require(celsius ? Pair(plot.PlotTempMaxC, plot.PlotTempMinC, -20, 60)
                    : Pair(plot.PlotTempMaxF, plot.PlotTempMinF, -4, 140));
    Require(Pair(plot.PlotRHMax, plot.PlotRHMin, 0, 100));
    Require(Pair(plot.PlotCO2Max, plot.PlotCO2Min, 0, 6000));
    if (plot.PlotRecordCount != static_cast<float>(data[0] * 7u)) {
        // A span was accepted: at least two records, inside the list.
        Require(plot.PlotFirstRecord >= 1);
        Require(plot.PlotLastRecord <= plot.PlotRecordTotal);
        Require(plot.PlotLastRecord > plot.PlotFirstRecord);
    }
    for (const std::string& text : f) (void)FieldValue(text);
    return 0;
}

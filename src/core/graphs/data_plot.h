#pragma once
// The data plot: the same frame as the strip chart, then a span of list rows
// spread evenly across the plot width in one pass.
#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "graphs/canvas.h"
#include "graphs/frame.h"

namespace airv::graphs {

// The rows of a list grid: row 0 is the heading, row r holds record r;
// column 1 is the time, 2 CO2, 3 °C, 4 dew °C, 5 wet °C, 6 RH.
class RowSource {
  public:
    virtual ~RowSource() = default;
    // Grid rows, heading included.
    virtual std::size_t RowCount() const = 0;
    // The text of one cell; empty past the row's last cell.
    virtual std::string_view Cell(std::size_t row, int column) const = 0;
};

// Scales and record span of the plot. "Plot" on a list resets them; the
// plot range dialog's OK is the only other writer.
struct PlotRanges {
    float PlotTempMaxC = 60, PlotTempMinC = -20;
    float PlotTempMaxF = 140, PlotTempMinF = -4;
    float PlotRHMax = 100, PlotRHMin = 0;
    float PlotCO2Max = 6000, PlotCO2Min = 0;
    float PlotRecordTotal = 0;
    float PlotFirstRecord = 1;
    float PlotLastRecord = 0;
    float PlotRecordCount = 0;

    AxisRanges Axes() const {
        return {PlotTempMaxC, PlotTempMinC, PlotTempMaxF, PlotTempMinF,
                PlotRHMax,    PlotRHMin,    PlotCO2Max,   PlotCO2Min};
    }
    // The defaults of a fresh "Plot" on a list of n data rows.
    static PlotRanges ForRecords(std::size_t n);
};

// What the plot may add to the designed picture, each off unless asked for:
// a summary line under the heading (mean and maximum CO2 and temperature of
// the span) and a tinted band above each CO2 guide value.
struct PlotExtras {
    bool summaryLine = false;
    bool guideBands = false;
    std::vector<double> guideValues = {800, 1000, 1400};  // ppm
    bool celsius = true;                                  // the summary line's temperature unit
};

// A band of the CO2 scale: from the guide value up to the next one (or the
// top of the plot), in plot pixels.
struct GuideBand {
    double ppm = 0;
    float yLow = 0;   // the guide value's line
    float yHigh = 0;  // the band's top edge
    Rgb tint{};       // the band
    Rgb line{};       // its lower edge
};
// The bands of the guide values that lie inside the CO2 scale, lowest first.
std::vector<GuideBand> GuideBands(const Geometry& g, const PlotRanges& ranges,
                                  std::vector<double> guideValues);

class DataPlot {
  public:
    DataPlot(const PlotRanges& ranges, int numberFormat, unsigned language, PlotExtras extras = {});

    // Layout and static drawing for a client area of w x h pixels.
    void Layout(Canvas& canvas, int clientWidth, int clientHeight);

    // Draws the grid lines, the curves and the time labels of the span from
    // `rows`. `progress` is told each record number as it is drawn (every
    // record; the caller decides how often to show it). A span with no
    // records, or no room to draw, draws the grid only; rows past the end of
    // the source end the drawing at the last row that exists.
    void Fill(Canvas& canvas, const RowSource& rows,
              const std::function<void(long record)>& progress = {});

    // The language of the headings, from the next Layout on.
    void SetLanguage(unsigned language) { language_ = language; }

    const Geometry& Area() const { return geometry_; }
    const PlotExtras& Extras() const { return extras_; }
    // The summary line's top edge (under the heading), while it is shown.
    float SummaryLineY() const { return summaryLineY_; }
    // Where the summary line starts and what it said at the last Fill (its
    // width in each language is checked against the window's).
    float SummaryLineX() const { return geometry_.left - kSummaryLineIndent; }
    const std::string& SummaryLineText() const { return summaryLineText_; }
    float PlotStep() const { return plotStep_; }
    float PlotX() const { return plotX_; }

  private:
    // The summary line starts under the heading row's leftmost name (ppm).
    static constexpr float kSummaryLineIndent = 160;
    void DrawSummaryLine(Canvas& canvas, const RowSource& rows);

    PlotRanges ranges_;
    int numberFormat_;
    unsigned language_;
    PlotExtras extras_;
    float summaryLineY_ = 0;
    std::string summaryLineText_;
    Geometry geometry_;
    float plotStep_ = 0;
    float plotX_ = 0;
    float plotPrevX_ = 0;
    std::array<float, 5> plotPrevY_{};
};

}  // namespace airv::graphs

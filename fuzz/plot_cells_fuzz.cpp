// The data plot over arbitrary cells, spans and window sizes: it never
// crashes or hangs, every coordinate it draws is finite, and every curve
// point lies on the plot or at the under/over-range positions.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_readings.h"
#include "graphs/data_plot.h"
#include "graphs/strip_chart.h"

namespace {

using namespace airv::graphs;

// Aborts when a condition fails, so the fuzzer keeps the input that broke it.
void Require(bool condition) {
    if (!condition) std::abort();
}

// Every drawing call must get finite coordinates. Once `curves` is set, each line that is neither
// grid nor white counts as a curve segment and is bounded by the geometry given at construction.
class CheckingCanvas final : public Canvas {
  public:
    explicit CheckingCanvas(Geometry g) : g_(g) {}
    void Clear() override {}
    void Line(double x1, double y1, double x2, double y2, Rgb colour, int, PenStyle) override {
        Require(std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2));
        // Before `curves` is set, the frame's lines are only checked for being finite.
        if (!curves || colour == kGridColour || colour == kWhite) return;
        // A curve segment: inside the plot's width, between the over-range
        // row above the top and the under-range row below the bottom.
        const double top = g_.bottom - g_.plotHeight - 5 - 1e-3, bottom = g_.bottom + 3 + 1e-3;
        for (const double y : {y1, y2}) Require(y >= top && y <= bottom);
        for (const double x : {x1, x2})
            Require(x >= g_.left - 1e-3 && x <= g_.left + g_.plotWidth + 1e-3);
    }
    void FillRect(double x1, double y1, double x2, double y2, Rgb) override {
        Require(std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2));
    }
    TextSize MeasureText(std::string_view text) override {
        // A fixed 6 per character and 12 high, so layout does not depend on a font: "ab" measures
        // 12 by 12.
        return {6.0 * static_cast<double>(text.size()), 12};
    }
    void Text(double x, double y, std::string_view, Rgb) override {
        Require(std::isfinite(x) && std::isfinite(y));
    }

    bool curves = false;  // set once the frame is drawn

  private:
    Geometry g_;
};

class Rows final : public RowSource {
  public:
    std::size_t RowCount() const override { return rows.size(); }
    // Rows or columns out of range read as empty cells, so short or ragged rows are still usable.
    std::string_view Cell(std::size_t row, int column) const override {
        if (row >= rows.size() || column < 0 ||
            static_cast<std::size_t>(column) >= rows[row].size())
            return {};
        return rows[row][static_cast<std::size_t>(column)];
    }
    std::vector<std::vector<std::string>> rows;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 6) return 0;
    // Width 0 to 1020 and height 0 to 765, zero sizes included.
    const int width = data[0] * 4, height = data[1] * 3;
    // The span starts between 0 and 7.5 in halves, for example 0x83 gives 3.5. The last record is
    // up to 255 further on.
    const float first = static_cast<float>(data[2] % 8) + (data[2] & 0x80 ? 0.5f : 0);
    const float last = first + static_cast<float>(data[3]);
    const bool celsiusWide = (data[4] & 1) != 0;

    // The rest: cells separated by TAB, rows by newline.
    Rows rows;
    // A header row, so data rows start at index 1 and ForRecords gets the row count minus the
    // header.
    rows.rows.push_back({"No.s", "Time"});
    std::vector<std::string> row(1);
    for (std::size_t i = 5; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\n') {
            rows.rows.push_back(row);
            row.assign(1, std::string());
        } else if (c == '\t') {
            row.emplace_back();
        } else {
            row.back().push_back(c);
        }
    }
    // The last row is kept even without a trailing newline.
    rows.rows.push_back(row);

    PlotRanges ranges = PlotRanges::ForRecords(rows.rows.size() - 1);
    ranges.PlotFirstRecord = first;
    ranges.PlotLastRecord = last;
    // With first 3.5 and last 10.5, the count is 8.
    ranges.PlotRecordCount = last - first + 1;
    // With the low bit clear, the temperature range is only half a degree wide.
    if (!celsiusWide) {
        ranges.PlotTempMinC = 20;
        ranges.PlotTempMaxC = 20.5f;
    }
    DataPlot plot(ranges, data[4] >> 7, 0);
    CheckingCanvas canvas(LayoutGeometry(width, height));
    plot.Layout(canvas, width, height);
    // Layout has already drawn the frame, so only the curves that Fill draws get the bounds check.
    canvas.curves = true;
    plot.Fill(canvas, rows, [](long) {});

    // The strip chart over the same cells as readings.
    RealTimeRanges rt;
    // The step runs from 0 to 15.9375 in sixteenths, and a zero byte gives a step of 0.
    rt.RtStep = static_cast<float>(data[3]) / 16;
    // A fixed clock text, so the chart's output does not depend on the time.
    StripChart chart(rt, 0, 0, [] { return std::string("12:00:00"); });
    CheckingCanvas stripCanvas(LayoutGeometry(width, height));
    chart.Layout(stripCanvas, width, height);
    stripCanvas.curves = true;
    // At most 63 data rows. Columns 2 to 6 become the readings, and cells that do not start with a
    // number become no reading.
    for (std::size_t r = 1; r < rows.rows.size() && r < 64; ++r) {
        airv::meter::Readings readings;
        readings.CO2Value = airv::fuzz::ValueOfCell(rows.Cell(r, 2));
        readings.TempC = airv::fuzz::ValueOfCell(rows.Cell(r, 3));
        readings.DewC = airv::fuzz::ValueOfCell(rows.Cell(r, 4));
        readings.WetC = airv::fuzz::ValueOfCell(rows.Cell(r, 5));
        readings.RHValue = airv::fuzz::ValueOfCell(rows.Cell(r, 6));
        chart.Tick(stripCanvas, readings);
    }
    return 0;
}

#include "graphs/data_plot.h"

#include <cmath>

#include "graphs/heights.h"

namespace airv::graphs {

namespace {

struct CurveDrawing {
    Curve curve;
    int column;
    Rgb colour;
};

// Drawing order: a later curve overdraws an earlier one.
constexpr CurveDrawing kCurves[5] = {
    {Curve::CO2, 2, kMagenta},   {Curve::Temperature, 3, kBlack}, {Curve::Humidity, 6, kBlue},
    {Curve::WetBulb, 5, kGreen}, {Curve::DewPoint, 4, kRed},
};

// a div b: a rounded to a whole number, then the quotient cut towards zero.
long Div(double a, long b) {
    return std::lrint(a) / b;
}

}  // namespace

PlotRanges PlotRanges::ForRecords(std::size_t n) {
    PlotRanges r;
    r.PlotRecordTotal = static_cast<float>(n);
    r.PlotRecordCount = static_cast<float>(n);
    r.PlotFirstRecord = 1;
    r.PlotLastRecord = static_cast<float>(n);
    return r;
}

DataPlot::DataPlot(const PlotRanges& ranges, int numberFormat, unsigned language)
    : ranges_(ranges), numberFormat_(numberFormat), language_(language) {}

void DataPlot::Layout(Canvas& canvas, int clientWidth, int clientHeight) {
    geometry_ = LayoutGeometry(clientWidth, clientHeight);
    // No records (a list of its heading row only) gives no step: the frame
    // is drawn and no curve.
    plotStep_ = ranges_.PlotRecordCount > 0 ? geometry_.plotWidth / ranges_.PlotRecordCount : 0;
    DrawFrame(canvas, geometry_, ranges_.Axes(), numberFormat_, language_, false);
    plotPrevX_ = 0;
    plotX_ = -plotStep_;
}

void DataPlot::Fill(Canvas& canvas, const RowSource& rows,
                    const std::function<void(long record)>& progress) {
    const Geometry& g = geometry_;
    if (!g.Drawable()) return;
    DrawGrid(canvas, g, false);
    if (!(plotStep_ > 0) || !std::isfinite(plotStep_)) return;

    const float p = g.plotHeight;
    const Scale temp{ranges_.PlotTempMinC, ranges_.PlotTempMaxC};
    const Scale scales[5] = {{ranges_.PlotCO2Min, ranges_.PlotCO2Max},
                             temp,
                             {ranges_.PlotRHMin, ranges_.PlotRHMax},
                             temp,
                             temp};

    const double n = ranges_.PlotRecordCount;
    const long quarter = Div(n, 4), half = Div(n, 2), threeQuarters = Div(3 * n, 4),
               last = std::lrint(n);
    std::array<long, 8> eighths{};
    for (int m = 1; m <= 8; ++m) eighths[m - 1] = Div(m * n, 8);

    const std::size_t rowCount = rows.RowCount();
    const double first = ranges_.PlotFirstRecord;
    for (double r = first; r <= ranges_.PlotLastRecord; r += 1) {
        const long row = std::lrint(r);
        if (row < 1 || static_cast<std::size_t>(row) >= rowCount) break;
        if (progress) progress(row);
        // Record k lies at (k - 1) steps: taken from its index, not summed
        // step by step, which drifts by pixels over a long span in single
        // precision.
        const long k = std::lrint(r - first) + 1;
        plotX_ = static_cast<float>(static_cast<double>(k - 1) * plotStep_);
        const float x = g.left + plotX_;
        for (int c = 0; c < 5; ++c) {
            const std::string_view cell =
                rows.Cell(static_cast<std::size_t>(row), kCurves[c].column);
            const float a = PlotCellHeight(kCurves[c].curve, cell, scales[c], p);
            const float y = g.bottom - a;
            if (plotPrevX_ != 0 && plotX_ != 0) {
                canvas.Line(plotPrevX_, plotPrevY_[c], x, y, kCurves[c].colour, 1, PenStyle::Solid);
            }
            plotPrevY_[c] = y;
        }
        plotPrevX_ = x;

        if (k == 1 || k == quarter || k == half || k == threeQuarters || k == last) {
            DrawTimeLine(canvas, g, x);
            const std::string_view label = rows.Cell(static_cast<std::size_t>(row), 1);
            const TextSize size = canvas.MeasureText(label);
            const double shift = r == first ? 20 : 0;
            canvas.Text(x - size.width / 2 - shift, g.bottom + 10, label, kBlack);
        } else {
            for (const long e : eighths) {
                if (k == e) {
                    DrawShortMark(canvas, g, x);
                    break;
                }
            }
        }
    }
}

}  // namespace airv::graphs

/*
 * Draws the real-time chart one step at a time. Layout sizes the plot and draws the frame. Each
 * Tick advances the sweep x by RtStep, wraps to the left edge with a wiped, fresh grid, and joins
 * each curve's previous point to its new one. The chart keeps its own copy of the ranges and the
 * last y of every curve. The geometry made in the constructor from a 0 x 0 client area is not
 * drawable, so Tick draws nothing until Layout has run.
 */
#include "graphs/strip_chart.h"

#include <cmath>

#include "graphs/heights.h"

namespace airv::graphs {

namespace {

struct CurveDrawing {
    Curve curve;
    Rgb colour;
};

// Drawing order: a later curve overdraws an earlier one.
constexpr CurveDrawing kCurves[5] = {
    {Curve::Temperature, kBlack}, {Curve::Humidity, kBlue}, {Curve::WetBulb, kGreen},
    {Curve::DewPoint, kRed},      {Curve::CO2, kMagenta},
};

}  // namespace

bool UsableStep(float step) {
    return std::isfinite(step) && step > 0;
}

StripChart::StripChart(const RealTimeRanges& ranges, int numberFormat, unsigned language,
                       std::function<std::string()> timeText)
    : ranges_(ranges),
      numberFormat_(numberFormat),
      language_(language),
      timeText_(std::move(timeText)),
      geometry_(LayoutGeometry(0, 0)),
      rtX_(-ranges.RtStep) {}

void StripChart::Layout(Canvas& canvas, int clientWidth, int clientHeight) {
    geometry_ = LayoutGeometry(clientWidth, clientHeight);
    DrawFrame(canvas, geometry_, ranges_.Axes(), numberFormat_, language_, true);
    rtPrevX_ = 0;
    rtX_ = -ranges_.RtStep;
}

void StripChart::Tick(Canvas& canvas, const meter::Readings& readings) {
    if (!geometry_.Drawable() || !UsableStep(ranges_.RtStep)) return;
    const Geometry& g = geometry_;

    rtX_ += ranges_.RtStep;
    // Example: with width 630 and step 1, the tick after 629 reaches 630 and wraps to 0, which
    // wipes the plot and redraws the grid.
    if (rtX_ >= g.plotWidth) rtX_ = 0;
    if (rtX_ == 0) DrawGrid(canvas, g, true);

    const float p = g.plotHeight;
    const Scale temp{ranges_.RtTempMinC, ranges_.RtTempMaxC};
    const meter::ReadingValue* values[5] = {&readings.TempC, &readings.RHValue, &readings.WetC,
                                            &readings.DewC, &readings.CO2Value};
    const Scale scales[5] = {
        temp, {ranges_.RtRHMin, ranges_.RtRHMax}, temp, temp, {ranges_.RtCO2Min, ranges_.RtCO2Max}};
    const float x = g.left + rtX_;
    for (int c = 0; c < 5; ++c) {
        const float a = StripHeight(kCurves[c].curve, *values[c], scales[c], p);
        const float y = g.bottom - a;
        // No segment is drawn right after Layout, when rtPrevX_ is 0. None is drawn at the wrap
        // either, where the line would run back across the plot.
        if (rtPrevX_ != 0 && rtX_ != 0) {
            canvas.Line(rtPrevX_, rtPrevY_[c], x, y, kCurves[c].colour, 1, PenStyle::Solid);
        }
        rtPrevY_[c] = y;
    }
    rtPrevX_ = x;

    // Halves go to the even neighbour under the default rounding mode.
    const long n = std::lrint(rtX_);
    // The rounded x picks the mark: every 60 pixels a time line with its label, and every 30
    // pixels in between a short mark.
    if (n % 60 == 0) {
        DrawTimeLine(canvas, g, x);
        const std::string label = timeText_ ? timeText_() : std::string();
        const TextSize size = canvas.MeasureText(label);
        // The white strip under the axis covers the label that was drawn at this place on the
        // previous sweep.
        canvas.FillRect(x - size.width / 2, g.bottom + 10, x + size.width / 2, g.bottom + 20,
                        kWhite);
        canvas.Text(x - size.width / 2, g.bottom + 10, label, kBlack);
    } else if (n % 30 == 0) {
        DrawShortMark(canvas, g, x);
    }
}

}  // namespace airv::graphs

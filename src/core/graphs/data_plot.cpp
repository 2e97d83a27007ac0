/*
 * Draws a span of list records as five curves over the shared chart frame, with optional CO2 guide
 * bands and a summary line. Layout must run before Fill: it sets the geometry, the room taken by
 * the summary line, the pixel step between records and the "no previous point" state that Fill
 * reads. Fill then draws in layers (bands, summary line, grid, curves and time marks), placing
 * each record at an x taken from its index and joining it to the previous record's point for each
 * curve.
 */
#include "graphs/data_plot.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "summary/summary.h"
#include "summary/summary_text.h"
#include "texts/number_text.h"
#include "texts/string_table.h"

#include "graphs/heights.h"

namespace airv::graphs {

namespace {

// Which list column feeds a curve, and the colour it is drawn in.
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
    // Example: Div(30.0, 4) rounds to 30, and 30 / 4 gives 7.
    return std::lrint(a) / b;
}

}  // namespace

// The span covers every record, from 1 to n.
PlotRanges PlotRanges::ForRecords(std::size_t n) {
    PlotRanges r;
    r.PlotRecordTotal = static_cast<float>(n);
    r.PlotRecordCount = static_cast<float>(n);
    r.PlotFirstRecord = 1;
    r.PlotLastRecord = static_cast<float>(n);
    return r;
}

DataPlot::DataPlot(const PlotRanges& ranges, int numberFormat, unsigned language, PlotExtras extras)
    : ranges_(ranges),
      numberFormat_(numberFormat),
      language_(language),
      extras_(std::move(extras)) {}

std::vector<GuideBand> GuideBands(const Geometry& g, const PlotRanges& ranges,
                                  std::vector<double> guideValues) {
    // Pale to deep: the higher the guide value, the stronger the warning.
    static constexpr Rgb kTints[] = {{255, 250, 205}, {255, 228, 196}, {255, 210, 210}};
    static constexpr Rgb kLines[] = {{230, 200, 0}, {240, 140, 40}, {220, 40, 40}};
    // Sorting and removing duplicates means {1400, 800, 800, 1000} gives bands at 800, 1000 and
    // 1400, lowest first.
    std::sort(guideValues.begin(), guideValues.end());
    guideValues.erase(std::unique(guideValues.begin(), guideValues.end()), guideValues.end());
    const Scale co2{ranges.PlotCO2Min, ranges.PlotCO2Max};
    std::vector<GuideBand> bands;
    for (const double ppm : guideValues) {
        // Written as a negation so that a value on a scale edge, outside the scale, or NaN is
        // skipped.
        if (!(ppm > co2.min && ppm < co2.max)) continue;
        GuideBand band;
        band.ppm = ppm;
        band.yLow = g.bottom - Scaled(ppm, co2, g.plotHeight);
        band.yHigh = g.bottom - g.plotHeight;
        // The fourth and any later band reuse the deepest colour.
        const std::size_t shade = std::min(bands.size(), std::size(kTints) - 1);
        band.tint = kTints[shade];
        band.line = kLines[shade];
        // Each band first reaches the plot top; the next band lowers its top to its own line, so
        // the bands stack without overlapping.
        if (!bands.empty()) bands.back().yHigh = band.yLow;
        bands.push_back(band);
    }
    return bands;
}

void DataPlot::Layout(Canvas& canvas, int clientWidth, int clientHeight) {
    geometry_ = LayoutGeometry(clientWidth, clientHeight);
    float headingRise = 0;
    if (extras_.summaryLine && geometry_.Drawable()) {
        // The summary line takes the heading's place and the heading moves up
        // by a line: the plot gives up the height of that line.
        headingRise = static_cast<float>(std::ceil(canvas.MeasureText("Mg").height));
        geometry_.plotHeight -= headingRise;
        summaryLineY_ = geometry_.bottom - geometry_.plotHeight - 25;
        // When the plot has no height left, the summary line is dropped and the plain layout is
        // restored.
        if (geometry_.plotHeight <= 0) {
            geometry_ = LayoutGeometry(clientWidth, clientHeight);
            headingRise = 0;
            summaryLineY_ = 0;
        }
    }
    // No records (a list of its heading row only) gives no step: the frame
    // is drawn and no curve.
    plotStep_ = ranges_.PlotRecordCount > 0 ? geometry_.plotWidth / ranges_.PlotRecordCount : 0;
    DrawFrame(canvas, geometry_, ranges_.Axes(), numberFormat_, language_, false, headingRise);
    // A previous x of 0 tells Fill that no point has been drawn yet.
    plotPrevX_ = 0;
    plotX_ = -plotStep_;
}

void DataPlot::Fill(Canvas& canvas, const RowSource& rows,
                    const std::function<void(long record)>& progress) {
    const Geometry& g = geometry_;
    if (!g.Drawable()) return;
    if (extras_.guideBands) {
        // Under the grid and the curves.
        for (const GuideBand& band : GuideBands(g, ranges_, extras_.guideValues)) {
            canvas.FillRect(g.left, band.yHigh, g.left + g.plotWidth, band.yLow, band.tint);
            canvas.Line(g.left, band.yLow, g.left + g.plotWidth, band.yLow, band.line, 1,
                        PenStyle::Solid);
            const std::string label = texts::NumberText(band.ppm);
            const TextSize size = canvas.MeasureText(label);
            // The label sits right-aligned 2 pixels inside the plot's right edge, just above its
            // band line.
            canvas.Text(g.left + g.plotWidth - size.width - 2, band.yLow - size.height, label,
                        band.line);
        }
    }
    // The y is positive only when Layout made room for the line.
    if (summaryLineY_ > 0) DrawSummaryLine(canvas, rows);
    DrawGrid(canvas, g, false);
    // Also stops on a NaN step, since NaN > 0 is false.
    if (!(plotStep_ > 0) || !std::isfinite(plotStep_)) return;

    const float p = g.plotHeight;
    const Scale temp{ranges_.PlotTempMinC, ranges_.PlotTempMaxC};
    const Scale scales[5] = {{ranges_.PlotCO2Min, ranges_.PlotCO2Max},
                             temp,
                             {ranges_.PlotRHMin, ranges_.PlotRHMax},
                             temp,
                             temp};

    const double n = ranges_.PlotRecordCount;
    // Example: for n = 10, quarter is 2, half is 5, threeQuarters is 7 and last is 10, and the
    // eighths are 1, 2, 3, 5, 6, 7, 8 and 10.
    const long quarter = Div(n, 4), half = Div(n, 2), threeQuarters = Div(3 * n, 4),
               last = std::lrint(n);
    std::array<long, 8> eighths{};
    for (int m = 1; m <= 8; ++m) eighths[m - 1] = Div(m * n, 8);

    const std::size_t rowCount = rows.RowCount();
    const double first = ranges_.PlotFirstRecord;
    for (double r = first; r <= ranges_.PlotLastRecord; r += 1) {
        const long row = std::lrint(r);
        // Row 0 is the heading, so record numbers start at 1; the first row past the source ends
        // the drawing.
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
            // The first record has no earlier point, so each curve starts there without a line.
            if (plotPrevX_ != 0 && plotX_ != 0) {
                canvas.Line(plotPrevX_, plotPrevY_[c], x, y, kCurves[c].colour, 1, PenStyle::Solid);
            }
            // Stored for every curve, so the next record joins to this point.
            plotPrevY_[c] = y;
        }
        plotPrevX_ = x;

        // Records at the start, quarters and end get a full time line and a time label centred
        // under it; other records at an eighth get only a short mark.
        if (k == 1 || k == quarter || k == half || k == threeQuarters || k == last) {
            DrawTimeLine(canvas, g, x);
            const std::string_view label = rows.Cell(static_cast<std::size_t>(row), 1);
            const TextSize size = canvas.MeasureText(label);
            // The first label is moved 20 pixels further left.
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

// Rebuilds each record of the span as a tab-joined line of its first ten cells and feeds those
// lines to the summary builder, then writes the CO2 and temperature mean and maximum at the
// summary line's place.
void DataPlot::DrawSummaryLine(Canvas& canvas, const RowSource& rows) {
    summary::SummarySettings settings;
    settings.celsius = extras_.celsius;
    // Emptied, so the builder is given no CO2 thresholds.
    settings.co2Thresholds = {};
    summary::SummaryBuilder builder(settings);
    // The first record is at least 1, which skips the heading row; a last record below 0 becomes
    // 0, so that span adds no rows.
    const auto first = static_cast<std::size_t>(std::max(1L, std::lrint(ranges_.PlotFirstRecord)));
    const auto last = static_cast<std::size_t>(std::max(0L, std::lrint(ranges_.PlotLastRecord)));
    std::string line;
    for (std::size_t r = first; r <= last && r < rows.RowCount(); ++r) {
        line.clear();
        for (int c = 0; c < 10; ++c) {
            if (c > 0) line += '\t';
            line.append(rows.Cell(r, c));
        }
        builder.AddRow(line);
    }
    const summary::Summary& s = builder.Result();
    const auto part = [&](summary::Quantity q, texts::Str name) {
        const summary::QuantitySummary& qs = s.Of(q);
        const std::optional<double> mean = qs.MeanTenths();
        // A quantity with no mean or no maximum shows "----" in that place.
        return summary::WithArguments(
            texts::Text(texts::Str::StrPlotSummaryLine, language_),
            {texts::Text(name, language_), mean ? summary::MeanText(*mean, numberFormat_) : "----",
             qs.max
                 ? summary::TenthsText(qs.max->tenths, q == summary::Quantity::CO2, numberFormat_)
                 : "----"});
    };
    // Kept, so that its width can be checked through SummaryLineText.
    summaryLineText_ = part(summary::Quantity::CO2, texts::Str::StrCO2ppm) + "    " +
                       part(summary::Quantity::Temperature,
                            extras_.celsius ? texts::Str::StroC : texts::Str::StroF);
    canvas.Text(SummaryLineX(), summaryLineY_, summaryLineText_, kBlack);
}

}  // namespace airv::graphs

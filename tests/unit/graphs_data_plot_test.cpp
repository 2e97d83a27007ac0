// The data plot's span, labels, marks and cell rules on a recording canvas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "graphs/data_plot.h"
#include "graphs/heights.h"
#include "support/recording_canvas.h"
#include "support/vector_rows.h"

namespace airv::graphs {
namespace {

using testing::Op;
using testing::RecordingCanvas;
using testing::VectorRows;

// Time turns a record number into an "08:MM:SS" label. For example, 105 gives 105 / 60 % 60 = 1
// and 105 % 60 = 45, so "08:01:45".
std::string Time(int i) {
    char text[16];
    std::snprintf(text, sizeof text, "08:%02d:%02d", i / 60 % 60, i % 60);
    return text;
}

// Records are numbered from 1 and all carry the same five values, so only their time labels
// differ.
VectorRows Rows(int n) {
    VectorRows rows;
    for (int i = 1; i <= n; ++i) rows.Add(Time(i), "800", "20.0", "5.0", "10.0", "50.0");
    return rows;
}

// Drawn sorts the recorded operations. Texts are labels. Vertical grid-coloured lines are time
// lines when dotted and short marks otherwise. Each line in any other colour counts as one curve
// segment.
struct Drawn {
    std::vector<Op> ops;
    std::vector<std::string> labels;  // time label texts in drawing order
    std::vector<double> labelX;       // their left edges
    std::vector<double> markX;        // x of the short marks
    std::vector<double> timeLineX;    // x of the dotted time lines
    int segments = 0;
};

// Layout runs first and the canvas is then cleared, so only what Fill draws is recorded. If a
// vector is given, it collects each record number Fill reports through its callback.
Drawn Plot(const PlotRanges& ranges, const RowSource& rows, int w = 392, int h = 383,
           std::vector<long>* progress = nullptr) {
    RecordingCanvas canvas;
    DataPlot plot(ranges, 0, 0);
    plot.Layout(canvas, w, h);
    canvas.Reset();
    plot.Fill(canvas, rows, [&](long r) {
        if (progress) progress->push_back(r);
    });
    Drawn d;
    d.ops = canvas.ops;
    // Ops are read in drawing order, so the label and x vectors keep the left-to-right order the
    // test expects.
    for (const Op& op : canvas.ops) {
        if (op.kind == Op::Text) {
            d.labels.push_back(op.text);
            d.labelX.push_back(op.x1);
        } else if (op.kind == Op::Line && op.colour == kGridColour && op.x1 == op.x2) {
            (op.style == PenStyle::Dotted ? d.timeLineX : d.markX).push_back(op.x1);
        } else if (op.kind == Op::Line && op.colour != kGridColour) {
            ++d.segments;
        }
    }
    return d;
}

// The plot is 210 px wide, so with 210 records the step is one pixel. The labelled records are 1,
// N/4 = 52, N/2 = 105, 3N/4 = 157 and N = 210.
TEST(DataPlot, SpanOfTwoHundredTenOnTwoHundredTenPixels) {
    const VectorRows rows = Rows(210);
    const Drawn d = Plot(PlotRanges::ForRecords(210), rows);
    // One record per pixel: labels at records 1, 52, 105, 157 and 210.
    EXPECT_EQ(d.labels,
              (std::vector<std::string>{Time(1), Time(52), Time(105), Time(157), Time(210)}));
    // A time line sits at 170 + (k − 1) with a one-pixel step: record 52 gives 221.
    EXPECT_EQ(d.timeLineX, (std::vector<double>{170, 221, 274, 326, 379}));
    // The marks fall midway between labelled records: record 26 gives 170 + 25 = 195.
    EXPECT_EQ(d.markX, (std::vector<double>{195, 247, 300, 352}));  // records 26, 78, 131, 183
    // The first label sits 20 pixels further left; 6 px per char, 8 chars.
    EXPECT_EQ(d.labelX[0], 170 - 24 - 20);
    // Each label after the first is centred on its line: half of 8 chars × 6 px is 24, so 221 −
    // 24.
    EXPECT_EQ(d.labelX[1], 221 - 24);
    // 210 points make 209 joins for each of the five curves.
    EXPECT_EQ(d.segments, 209 * 5);
}

// With two records the step is 210 / 2 = 105, so every curve runs from x 170 to 275. The drawing
// starts with one solid grid line and then seven dotted ones.
TEST(DataPlot, GridComesFirstThenCurvesInOrderAndColour) {
    VectorRows rows;
    rows.Add("08:00:01", "3000", "20.0", "5.0", "10.0", "50.0");
    rows.Add("08:00:02", "6000", "60.0", "-20.0", "-OL", "100.0");
    const Drawn d = Plot(PlotRanges::ForRecords(2), rows);
    ASSERT_GE(d.ops.size(), 8u);
    EXPECT_EQ(d.ops[0].style, PenStyle::Solid);
    EXPECT_EQ(d.ops[0].colour, kGridColour);
    for (int i = 1; i < 8; ++i) EXPECT_EQ(d.ops[i].style, PenStyle::Dotted);
    // Both records labelled; one segment per curve from x 170 to 275.
    EXPECT_EQ(d.labels.size(), 2u);
    EXPECT_EQ(d.segments, 5);
    std::vector<Op> segments;
    for (const Op& op : d.ops)
        if (op.kind == Op::Line && op.colour != kGridColour) segments.push_back(op);
    ASSERT_EQ(segments.size(), 5u);
    const Rgb colours[] = {kMagenta, kBlack, kBlue, kGreen, kRed};
    // The plot's bottom is 356 and its height 283, so 356 − 283 is the top edge. 356 + 3 is an
    // under-range cell, which PlotCellHeight puts at −3.
    const double to[] = {356 - 283, 356 - 283, 356 - 283, 356 + 3, 356};
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(segments[c].colour, colours[c]);
        EXPECT_EQ(segments[c].x1, 170);
        EXPECT_EQ(segments[c].x2, 275);
        EXPECT_NEAR(segments[c].y2, to[c], 1e-3) << c;
    }
}

// Records 101 to 300 of 500 are drawn. Progress reports each of the 200 record numbers. Labels go
// at span positions 1, 200/4, 200/2, 3·200/4 and 200, each shifted by the first record minus one.
TEST(DataPlot, PartOfASpanAndProgress) {
    const VectorRows rows = Rows(500);
    PlotRanges r = PlotRanges::ForRecords(500);
    // Only the span fields change; PlotRecordTotal stays at 500.
    r.PlotFirstRecord = 101;
    r.PlotLastRecord = 300;
    r.PlotRecordCount = 200;
    std::vector<long> progress;
    const Drawn d = Plot(r, rows, 392, 383, &progress);
    ASSERT_EQ(progress.size(), 200u);
    EXPECT_EQ(progress.front(), 101);
    EXPECT_EQ(progress.back(), 300);
    // k = 1, 50, 100, 150, 200.
    EXPECT_EQ(d.labels,
              (std::vector<std::string>{Time(101), Time(150), Time(200), Time(250), Time(300)}));
}

// With no records the layout still writes 42 texts and fills nothing, and the step is zero. Fill
// then draws just the eight grid lines.
TEST(DataPlot, NoRecordsDrawsTheFrameAndNoCurves) {
    const VectorRows rows;  // heading only
    RecordingCanvas canvas;
    DataPlot plot(PlotRanges::ForRecords(0), 0, 0);
    plot.Layout(canvas, 392, 383);
    EXPECT_EQ(plot.PlotStep(), 0);
    EXPECT_EQ(canvas.Of(Op::Text).size(), 36u + 6u);  // labels and headings
    EXPECT_TRUE(canvas.Of(Op::Fill).empty());         // the plot area is not whitened
    canvas.Reset();
    plot.Fill(canvas, rows);
    EXPECT_EQ(canvas.ops.size(), 8u);  // the grid only
}

// The span claims 210 records but only 50 rows exist. Fill stops at row 50: 50 progress calls and
// 49 × 5 segments. Of the labelled records 1, 52, 105, 157 and 210, only record 1 exists.
TEST(DataPlot, SpanBeyondTheRowsStopsAtTheLastRow) {
    const VectorRows rows = Rows(50);
    std::vector<long> progress;
    const Drawn d = Plot(PlotRanges::ForRecords(210), rows, 392, 383, &progress);
    EXPECT_EQ(progress.size(), 50u);
    EXPECT_EQ(d.segments, 49 * 5);
    EXPECT_EQ(d.labels, (std::vector<std::string>{Time(1)}));
}

// Widths 150 and 199, height 99 and a 0×0 area each leave no room. Fill must then draw nothing and
// read no cell; rows.reads counts the reads and is reset for each size.
TEST(DataPlot, NoRoomDrawsNothingAndNeverReadsTheRows) {
    const VectorRows rows = Rows(100);
    for (const auto& [w, h] : {std::pair{150, 383}, {199, 383}, {392, 99}, {0, 0}}) {
        rows.reads = 0;
        const Drawn d = Plot(PlotRanges::ForRecords(100), rows, w, h);
        EXPECT_TRUE(d.ops.empty()) << w << "x" << h;
        EXPECT_EQ(rows.reads, 0);
    }
}

// The same cells in every row, for spans too long to hold row by row.
class RepeatedRows final : public RowSource {
  public:
    explicit RepeatedRows(std::size_t records) : records_(records) {}
    // One more row than records, for the heading row at index 0.
    std::size_t RowCount() const override { return records_ + 1; }
    // Every row gives back the same cells by column, so a span of a million records needs no
    // stored rows. Columns outside 0..6 give an empty view.
    std::string_view Cell(std::size_t, int column) const override {
        static constexpr std::string_view kCells[] = {"",    "08:00:00", "800", "20.0",
                                                      "5.0", "10.0",     "50.0"};
        return column >= 0 && column < 7 ? kCells[column] : std::string_view();
    }

  private:
    std::size_t records_;
};

// Keeps only where the curves and the time lines went.
class ExtentCanvas final : public Canvas {
  public:
    // ExtentCanvas keeps only the rightmost x of any curve line and the x of each dotted vertical
    // grid line. Texts are sized like the recording canvas's, at 6 px per char and 12 px high.
    void Clear() override {}
    void Line(double x1, double, double x2, double, Rgb colour, int, PenStyle style) override {
        if (colour != kGridColour) {
            curveRight = std::max({curveRight, x1, x2});
        } else if (style == PenStyle::Dotted && x1 == x2) {
            timeLineX.push_back(x1);
        }
    }
    void FillRect(double, double, double, double, Rgb) override {}
    TextSize MeasureText(std::string_view text) override {
        return {6.0 * static_cast<double>(text.size()), 12};
    }
    void Text(double, double, std::string_view, Rgb) override {}

    double curveRight = 0;
    std::vector<double> timeLineX;
};

// For each size, the curves' right end must match left + (N − 1) × step within 0.01 px and stay
// left of the right edge. The five time lines must sit at their records' computed positions.
TEST(DataPlot, LongSpansEndOneStepShortOfTheRightEdge) {
    // Record k lies at (k - 1) x step from the left edge, however many
    // records there are: a position summed step by step in single precision
    // drifts by pixels over a million records.
    struct Case {
        std::size_t records;
        int w, h;
    } cases[] = {
        {1'000'000, 1270, 950}, {1'000'000, 392, 383}, {34'800, 1270, 950}, {210, 392, 383}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.records) + " records at " + std::to_string(c.w) + "x" +
                     std::to_string(c.h));
        const RepeatedRows rows(c.records);
        // Layout draws on frame, so canvas sees only what Fill draws.
        ExtentCanvas frame, canvas;
        DataPlot plot(PlotRanges::ForRecords(c.records), 0, 0);
        plot.Layout(frame, c.w, c.h);
        plot.Fill(canvas, rows);
        const Geometry& g = plot.Area();
        const double step = static_cast<double>(plot.PlotStep());
        const double last = g.left + static_cast<double>(c.records - 1) * step;
        EXPECT_NEAR(canvas.curveRight, last, 0.01);
        EXPECT_LT(canvas.curveRight, g.left + g.plotWidth);
        // The five labelled records: 1, N div 4, N div 2, 3N div 4 and N.
        const std::size_t n = c.records;
        // For N = 210 these are 1, 52, 105, 157 and 210.
        const std::size_t labelled[] = {1, n / 4, n / 2, 3 * n / 4, n};
        ASSERT_EQ(canvas.timeLineX.size(), 5u);
        for (int i = 0; i < 5; ++i) {
            EXPECT_NEAR(canvas.timeLineX[i], g.left + static_cast<double>(labelled[i] - 1) * step,
                        0.01)
                << "label " << i;
        }
    }
}

// Default PlotExtras has both options off. A plot given them must draw, op for op, the same kinds,
// heights and texts as one built without the argument.
TEST(DataPlotExtras, OffByDefaultTheDesignedPictureStays) {
    const VectorRows rows = Rows(50);
    const PlotRanges ranges = PlotRanges::ForRecords(50);
    EXPECT_FALSE(PlotExtras{}.summaryLine);
    EXPECT_FALSE(PlotExtras{}.guideBands);
    RecordingCanvas designed, withDefaults;
    DataPlot plain(ranges, 0, 0);
    DataPlot extras(ranges, 0, 0, PlotExtras{});
    plain.Layout(designed, 392, 383);
    plain.Fill(designed, rows);
    extras.Layout(withDefaults, 392, 383);
    extras.Fill(withDefaults, rows);
    ASSERT_EQ(designed.ops.size(), withDefaults.ops.size());
    for (std::size_t i = 0; i < designed.ops.size(); ++i) {
        EXPECT_EQ(designed.ops[i].kind, withDefaults.ops[i].kind) << i;
        EXPECT_EQ(designed.ops[i].y1, withDefaults.ops[i].y1) << i;
        EXPECT_EQ(designed.ops[i].text, withDefaults.ops[i].text) << i;
    }
}

// The span runs from record 2 to record 4. The CO2 cells are 1000, "OL" and 1400; "OL" is left
// out, giving mean 1200 and max 1400. Temperatures 21, "19,0" and 18 give mean 19.33, shown as
// 19,3, and max 21,0.
TEST(DataPlotExtras, TheSummaryLineTakesTheHeadingsPlaceAndTheHeadingMovesUp) {
    VectorRows rows;
    rows.Add("08:00:00", "800", "20.0", "5.0", "10.0", "50.0");
    rows.Add("08:00:02", "1000", "21.0", "5.0", "10.0", "50.0");
    rows.Add("08:00:04", "OL", "19,0", "5.0", "10.0", "50.0");
    rows.Add("08:00:06", "1400", "18.0", "5.0", "10.0", "50.0");
    PlotRanges ranges = PlotRanges::ForRecords(4);
    ranges.PlotFirstRecord = 2;  // the span, not the list
    ranges.PlotRecordCount = 3;
    PlotExtras extras;
    extras.summaryLine = true;
    RecordingCanvas canvas;
    DataPlot plot(ranges, 1, 0, extras);
    plot.Layout(canvas, 392, 383);
    const Geometry designed = LayoutGeometry(392, 383);
    // One text line (12 px on this canvas) less for the plot.
    EXPECT_EQ(plot.Area().plotHeight, designed.plotHeight - 12);
    EXPECT_EQ(plot.Area().bottom, designed.bottom);
    // The designed heading row lies 25 px above the designed plot top. The extra line sits 12 px
    // below the headings, inside the space the plot gave up.
    const float headingY = designed.bottom - designed.plotHeight - 25;
    for (const Op& op : canvas.Of(Op::Text)) {
        if (op.text ==
                "\xC2\xB0"
                "C" ||
            op.text == "RH%" || op.text == "ppm") {
            EXPECT_EQ(op.y1, headingY) << op.text;
        }
    }
    EXPECT_EQ(plot.SummaryLineY(), headingY + 12);
    canvas.Reset();
    plot.Fill(canvas, rows);
    const std::vector<Op> texts = canvas.Of(Op::Text);
    const auto line = std::find_if(texts.begin(), texts.end(),
                                   [](const Op& op) { return op.text.rfind("CO2", 0) == 0; });
    ASSERT_NE(line, texts.end());
    EXPECT_EQ(line->text,
              "CO2 ppm: mean 1200,0, max 1400    \xC2\xB0"
              "C: mean 19,3, max 21,0");
    EXPECT_EQ(line->y1, headingY + 12);
    EXPECT_EQ(line->x1, kPlotLeft - 160);
}

// The CO2 scale runs 0 to 1200. The values 1400 and 0 are dropped, and the rest give two bands in
// rising order: 800 up to 1000, and 1000 up to the plot's top. Each band spans the full plot width
// and gets its value as a label.
TEST(DataPlotExtras, GuideBandsLieUnderTheGridAtTheirValuesOnTheCo2Scale) {
    const VectorRows rows = Rows(30);
    PlotRanges ranges = PlotRanges::ForRecords(30);
    ranges.PlotCO2Max = 1200;
    PlotExtras extras;
    extras.guideBands = true;
    extras.guideValues = {1000, 800, 1400, 0};  // 1400 and 0 lie off the scale
    RecordingCanvas canvas;
    DataPlot plot(ranges, 0, 0, extras);
    plot.Layout(canvas, 392, 383);
    canvas.Reset();
    plot.Fill(canvas, rows);
    const Geometry& g = plot.Area();
    // Heights count up from the bottom, so y is the bottom minus the scaled height; 800 lies below
    // 1000 on screen.
    const float y800 = g.bottom - Scaled(800, {0, 1200}, g.plotHeight);
    const float y1000 = g.bottom - Scaled(1000, {0, 1200}, g.plotHeight);
    const std::vector<Op> fills = canvas.Of(Op::Fill);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].y1, y1000);  // 800 up to 1000
    EXPECT_EQ(fills[0].y2, y800);
    EXPECT_EQ(fills[1].y1, g.bottom - g.plotHeight);  // 1000 up to the top
    EXPECT_EQ(fills[1].y2, y1000);
    EXPECT_EQ(fills[0].x1, g.left);
    EXPECT_EQ(fills[0].x2, g.left + g.plotWidth);
    std::vector<std::string> labels;
    for (const Op& op : canvas.Of(Op::Text)) labels.push_back(op.text);
    EXPECT_NE(std::find(labels.begin(), labels.end(), "800"), labels.end());
    EXPECT_NE(std::find(labels.begin(), labels.end(), "1000"), labels.end());
    EXPECT_EQ(std::find(labels.begin(), labels.end(), "1400"), labels.end());
    // Bands first: the grid and the curves are drawn over them.
    const auto firstGrid = std::find_if(canvas.ops.begin(), canvas.ops.end(), [](const Op& op) {
        return op.kind == Op::Line && op.colour == kGridColour;
    });
    const auto lastFill = std::find_if(canvas.ops.rbegin(), canvas.ops.rend(),
                                       [](const Op& op) { return op.kind == Op::Fill; });
    // base() is one past the last fill, and that position must come before the first grid line.
    EXPECT_LT(lastFill.base() - canvas.ops.begin(), firstGrid - canvas.ops.begin());
}

// The plot height is 283. An exact "OL" goes 5 px above the top and an exact "-OL" 3 px below. For
// temperature-type curves, OL with other characters reads as a number. On −20..60, zero is at
// 20/80 × 283 = 70.75.
TEST(DataPlotHeights, ExactAgainstContains) {
    const float p = 283;
    const Scale temp{-20, 60}, rh{0, 100}, co2{0, 6000};
    struct Case {
        Curve curve;
        const char* cell;
        Scale scale;
        float height;
    } cases[] = {
        {Curve::Temperature, "OL", temp, 288},
        {Curve::Temperature, "-OL", temp, -3},
        {Curve::Temperature, " OL", temp, 70.75},
        {Curve::Temperature, "-OL ", temp, 70.75},
        {Curve::WetBulb, "OL", temp, 288},
        {Curve::WetBulb, "OL!", temp, 70.75},
        {Curve::DewPoint, "-OL", temp, -3},
        {Curve::DewPoint, "----", temp, 70.75},
        {Curve::Temperature, "61", temp, 288},
        {Curve::Temperature, "-21", temp, -3},
        {Curve::Temperature, "60", temp, 283},
        {Curve::Temperature, "-20", temp, 0},
        {Curve::CO2, "OL", co2, 288},
        {Curve::CO2, "-OL", co2, 288},
        {Curve::CO2, "1OLx", co2, 288},
        {Curve::CO2, "6001", co2, 288},
        {Curve::CO2, "----", co2, 0},
        {Curve::CO2, "3000", co2, 141.5},
        {Curve::Humidity, "xOL", rh, 288},
        {Curve::Humidity, "-1", rh, -3},
        {Curve::Humidity, "100", rh, 283},
        {Curve::Humidity, "50.0abc", rh, 141.5},
        // Cells of a file recorded with the comma separator read as numbers
        // with their decimals, as the program reads every typed number.
        {Curve::Temperature, "23,4", {20, 30}, 96.22f},
        {Curve::DewPoint, "-5,3", temp, 52.00125f},
        {Curve::WetBulb, " 12,5", temp, 114.96875f},
        {Curve::Humidity, "49,5", rh, 140.085f},
        {Curve::Humidity, "49,5,7", rh, 140.085f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(PlotCellHeight(c.curve, c.cell, c.scale, p), c.height, 1e-3)
            << static_cast<int>(c.curve) << " '" << c.cell << "'";
    }
}

}  // namespace
}  // namespace airv::graphs

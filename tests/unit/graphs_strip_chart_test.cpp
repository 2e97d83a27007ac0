// The strip chart's frame, sweep and height rules, checked on a recording canvas.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "graphs/frame.h"
#include "graphs/heights.h"
#include "graphs/strip_chart.h"
#include "support/reading_values.h"
#include "support/recording_canvas.h"

namespace airv::graphs {
namespace {

using testing::Op;
using testing::RecordingCanvas;
using testing::Value;

// Builds one set of meter readings from five display texts, in the order temperature, RH, wet
// bulb, dew point and CO2; each text becomes a value through Value.
meter::Readings Reading(const char* tempC, const char* rh, const char* wet, const char* dew,
                        const char* co2) {
    meter::Readings r;
    r.TempC = Value(tempC);
    r.RHValue = Value(rh);
    r.WetC = Value(wet);
    r.DewC = Value(dew);
    r.CO2Value = Value(co2);
    return r;
}

struct Rig {
    // The clock callback counts its calls, so labels run 12:34:10, 12:34:11 … 12:34:59 and then
    // start again at 12:34:10, because labels++ % 50 is taken before adding 10.
    explicit Rig(RealTimeRanges ranges = {}, int w = 392, int h = 383)
        : chart(ranges, 0, 0, [this] { return "12:34:" + std::to_string(10 + labels++ % 50); }) {
        chart.Layout(canvas, w, h);
        // Layout has already drawn the frame; clearing the record here means the first Tick
        // reports only what that tick draws.
        canvas.Reset();
    }
    // Ticks once; returns the operations of that tick.
    std::vector<Op> Tick(const meter::Readings& r = Reading("20.0", "50.0", "10.0", "5.0", "800")) {
        canvas.Reset();
        chart.Tick(canvas, r);
        return canvas.ops;
    }
    // Declared before chart, so it is initialised before the chart that holds the lambda reading
    // it is built.
    int labels = 0;
    RecordingCanvas canvas;
    StripChart chart;
};

// The table fits bottom = h − 27 and plotHeight = h − 100. The width is w − 170 truncated toward
// zero to a multiple of 30: 392 gives 222 and so 210, 100 gives −70 and so −60. The area is
// drawable only when both height and width are positive.
TEST(GraphLayout, PlotAreaFollowsTheClientArea) {
    struct Case {
        int w, h;
        float bottom, height, width;
        bool drawable;
    } cases[] = {
        {392, 383, 356, 283, 210, true},  // the size the window opens with
        {400, 383, 356, 283, 210, true}, {429, 200, 173, 100, 240, true},
        {200, 101, 74, 1, 30, true},     {199, 383, 356, 283, 0, false},
        {392, 100, 73, 0, 210, false},   {100, 50, 23, -50, -60, false},
        {0, 0, -27, -100, -150, false},
    };
    for (const Case& c : cases) {
        const Geometry g = LayoutGeometry(c.w, c.h);
        EXPECT_EQ(g.left, 170) << c.w << "x" << c.h;
        EXPECT_EQ(g.bottom, c.bottom) << c.w << "x" << c.h;
        EXPECT_EQ(g.plotHeight, c.height) << c.w << "x" << c.h;
        EXPECT_EQ(g.plotWidth, c.width) << c.w << "x" << c.h;
        EXPECT_EQ(g.Drawable(), c.drawable) << c.w << "x" << c.h;
        // The plot's top edge stays 73 pixels below the top.
        if (c.drawable) {
            EXPECT_EQ(g.bottom - g.plotHeight, 73);
        }
    }
}

TEST(GraphLayout, FrameDrawsAxesTicksLabelsAndHeadings) {
    RecordingCanvas canvas;
    StripChart chart({}, 0, 0, {});
    chart.Layout(canvas, 392, 383);
    ASSERT_FALSE(canvas.ops.empty());
    EXPECT_EQ(canvas.ops.front().kind, Op::Clear);

    const std::vector<Op> lines = canvas.Of(Op::Line);
    // Two axes, then 17 short ticks (i = 0..16) with a long tick after each even i, which makes 9
    // long ones.
    ASSERT_EQ(lines.size(), 2u + 17u + 9u);
    // Y axis, then X axis, both 2 pixels wide and black.
    EXPECT_EQ(lines[0].x1, 168);
    EXPECT_EQ(lines[0].y1, 361);
    EXPECT_EQ(lines[0].x2, 168);
    EXPECT_EQ(lines[0].y2, 68);
    EXPECT_EQ(lines[1].y1, 362);
    EXPECT_EQ(lines[1].x2, 382);
    EXPECT_EQ(lines[0].width, 2);
    EXPECT_EQ(lines[1].width, 2);
    // Tick marks: short at every sixteenth, long at every eighth.
    EXPECT_EQ(lines[2].x2, 163);
    EXPECT_EQ(lines[3].x2, 160);  // i = 0 is even
    EXPECT_EQ(lines[4].x2, 163);  // i = 1
    EXPECT_DOUBLE_EQ(lines[4].y1, 356 - 283.0 / 16);
    // The last line is the long tick at i = 16, on the plot's top edge.
    EXPECT_EQ(lines.back().y1, 73);
    for (std::size_t i = 2; i < lines.size(); ++i) EXPECT_EQ(lines[i].width, 1);

    const std::vector<Op> texts = canvas.Of(Op::Text);
    // Nine rows (j = 0..8) of four scale labels, indexed j * 4 + column, then the six headings.
    ASSERT_EQ(texts.size(), 36u + 6u);
    // j = 0: °C, RH, °F, CO2 bottoms; x = 170 - d - w / 4 (6 px a byte), but
    // never left of the client area; y = bottom - h / 2.
    struct Label {
        std::size_t index;
        const char* text;
        double x;
        Rgb colour;
        int j;
    } labels[] = {
        {0, "-20.00", 129, kBlack, 0},   {1, "0.00", 92, kBlue, 0},
        {2, "-4.00", 50.5, kBlack, 0},   {3, "0.00", 2, kMagenta, 0},
        {5, "12.50", 90.5, kBlue, 1},    {34, "140.00", 49, kBlack, 8},
        {35, "6000.00", 0, kMagenta, 8},
    };
    for (const Label& l : labels) {
        const Op& t = texts[l.index];
        EXPECT_EQ(t.text, l.text);
        EXPECT_DOUBLE_EQ(t.x1, l.x) << l.text;
        // Each row steps up one eighth of the 283-pixel plot; the label is centred on its row with
        // half of a 12-pixel text height.
        EXPECT_DOUBLE_EQ(t.y1, 356 - 6 - l.j * 283.0 / 8) << l.text;
        EXPECT_EQ(t.colour, l.colour) << l.text;
    }
    // The plot area is whitened before the heading row is written.
    const std::vector<Op> fills = canvas.Of(Op::Fill);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].x1, 170);
    EXPECT_EQ(fills[0].y1, 356);
    EXPECT_EQ(fills[0].x2, 380);
    // The fill covers the plot only, 170..380 by 356..73, and leaves the axes and tick marks drawn
    // before it intact.
    EXPECT_EQ(fills[0].y2, 73);
    struct Heading {
        const char* text;
        double x;
        Rgb colour;
    } headings[] = {{"°C", 140, kBlack},   {"RH%", 100, kBlue}, {"°F", 60, kBlack},
                    {"ppm", 10, kMagenta}, {"Dew", 200, kRed},  {"Wet", 260, kGreen}};
    for (std::size_t i = 0; i < 6; ++i) {
        const Op& t = texts[36 + i];
        EXPECT_EQ(t.text, headings[i].text);
        EXPECT_EQ(t.x1, headings[i].x);
        // The heading row sits 25 pixels above the plot's top edge.
        EXPECT_EQ(t.y1, 48);
        EXPECT_EQ(t.colour, headings[i].colour);
    }
}

TEST(GraphLayout, AxisLabelsUseTheChosenSeparator) {
    // The second argument chooses the decimal separator: 0 gives a point, 1 a comma. Two decimals
    // are always written.
    EXPECT_EQ(AxisLabel(12.5f, 0), "12.50");
    EXPECT_EQ(AxisLabel(12.5f, 1), "12,50");
    EXPECT_EQ(AxisLabel(-4, 1), "-4,00");
    EXPECT_EQ(AxisLabel(6000, 0), "6000.00");
}

TEST(StripChart, FirstTickDrawsTheGridAndNoSegments) {
    Rig rig;
    const std::vector<Op> ops = rig.Tick();
    // The first tick puts the sweep at 0.
    EXPECT_EQ(rig.chart.RtX(), 0);
    ASSERT_GE(ops.size(), 9u);
    // Wipe with the margins, solid middle line, then the seven dotted lines.
    EXPECT_EQ(ops[0].kind, Op::Fill);
    // The wipe reaches 3 pixels below the plot (359) and 5 above it (68).
    EXPECT_EQ(ops[0].y1, 359);
    EXPECT_EQ(ops[0].y2, 68);
    EXPECT_EQ(ops[1].style, PenStyle::Solid);
    EXPECT_EQ(ops[1].x1, 168);
    EXPECT_EQ(ops[1].x2, 382);
    // The solid line marks the half height and spans the full axis width, 168..382.
    EXPECT_DOUBLE_EQ(ops[1].y1, 356 - 141.5);
    // The dotted lines come in drawing order; the half is missing because the solid line already
    // covers it.
    const double fractions[] = {1.0 / 8, 7.0 / 8, 3.0 / 4, 5.0 / 8, 1, 3.0 / 8, 1.0 / 4};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(ops[2 + i].style, PenStyle::Dotted);
        EXPECT_EQ(ops[2 + i].colour, kGridColour);
        EXPECT_NEAR(ops[2 + i].y1, 356 - fractions[i] * 283, 1e-3);
    }
    // With no earlier point there is nothing to join, so no curve segment appears.
    for (const Op& op : ops) EXPECT_FALSE(op.kind == Op::Line && op.colour == kMagenta);
    // The previous x is left + RtX, ready to start the next segment.
    EXPECT_EQ(rig.chart.RtPrevX(), 170);
}

TEST(StripChart, SecondTickDrawsFiveSegmentsInOrderAndColour) {
    Rig rig;
    rig.Tick();
    const std::vector<Op> ops = rig.Tick(Reading("20.0", "50.0", "10.0", "5.0", "3000"));
    ASSERT_EQ(ops.size(), 5u);
    const Rgb colours[] = {kBlack, kBlue, kGreen, kRed, kMagenta};
    // Temperature 20 on −20..60 gives 40 / 80 * 283 = 141.5. Wet bulb 10 gives 30 / 80 * 283 =
    // 106.125, dew point 5 gives 25 / 80 * 283 = 88.4375, and CO2 3000 of 6000 gives 141.5.
    const double heights[] = {141.5, 141.5, 106.125, 88.4375, 141.5};
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(ops[c].colour, colours[c]);
        EXPECT_EQ(ops[c].x1, 170);
        EXPECT_EQ(ops[c].x2, 171);
        EXPECT_NEAR(ops[c].y2, 356 - heights[c], 1e-3);
        EXPECT_EQ(ops[c].width, 1);
    }
}

// With step 1 and a 210-pixel width, RtX runs 0..209. Time labels fall every 60 pixels and solid
// marks fall halfway between them.
TEST(StripChart, DefaultSweepLabelsAndMarksAndWraps) {
    Rig rig;
    std::vector<double> labelled, marked;
    int wraps = 0;
    for (int t = 0; t < 211; ++t) {
        const float before = rig.chart.RtX();
        const std::vector<Op> ops = rig.Tick();
        if (rig.chart.RtX() < before) ++wraps;
        for (const Op& op : ops) {
            // Text is 6 pixels a byte, so x1 + length * 3 is the label's centre, taken relative to
            // the plot's left edge.
            if (op.kind == Op::Text) labelled.push_back(op.x1 + op.text.size() * 3 - 170);
            // Only vertical, solid grid-coloured lines count as marks, which keeps out the dotted
            // label line and the horizontal grid.
            if (op.kind == Op::Line && op.colour == kGridColour && op.x1 == op.x2 &&
                op.style == PenStyle::Solid)
                marked.push_back(op.x1 - 170);
        }
    }
    // 210 ticks make one sweep; the 211th lands on 0 again.
    EXPECT_EQ(wraps, 1);
    EXPECT_EQ(labelled, (std::vector<double>{0, 60, 120, 180, 0}));
    EXPECT_EQ(marked, (std::vector<double>{30, 90, 150}));
}

TEST(StripChart, TimeLabelWipesItsPlaceThenWritesTheClock) {
    Rig rig;
    const std::vector<Op> ops = rig.Tick();
    const std::vector<Op>& all = ops;
    std::size_t i = 0;
    while (i < all.size() && !(all[i].kind == Op::Line && all[i].x1 == 170 && all[i].x2 == 170))
        ++i;
    ASSERT_LT(i + 2, all.size());
    EXPECT_EQ(all[i].style, PenStyle::Dotted);
    EXPECT_EQ(all[i].y1, 356);
    // The label line reaches 10 pixels above the plot, from 356 up to 63.
    EXPECT_EQ(all[i].y2, 63);
    EXPECT_EQ(all[i + 1].kind, Op::Fill);
    // The 8-byte clock text is 48 pixels wide. Its box is wiped first, 24 each side of the sweep x
    // and 10..20 pixels below the plot, so the old clock does not show through.
    EXPECT_EQ(all[i + 1].x1, 170 - 24);
    EXPECT_EQ(all[i + 1].x2, 170 + 24);
    EXPECT_EQ(all[i + 1].y1, 366);
    EXPECT_EQ(all[i + 1].y2, 376);
    EXPECT_EQ(all[i + 2].kind, Op::Text);
    EXPECT_EQ(all[i + 2].text, "12:34:10");
    EXPECT_EQ(all[i + 2].x1, 146);
    EXPECT_EQ(all[i + 2].y1, 366);
}

TEST(StripChart, StepsThatDoNotDivideSixty) {
    struct Case {
        float step;
        int ticks;
        std::vector<float> labelledAt;  // RtX of the ticks that draw a label
    } cases[] = {
        // 7 never lands on 60, 120 or 180 before the wrap.
        {7, 31, {0, 0}},
        // Below 1: 0.5 rounds to 0 and 59.5, 60, 60.5 all round to 60.
        {0.5f, 123, {0, 0.5f, 59.5f, 60, 60.5f}},
    };
    // Each case counts the ticks that write text and records RtX at those ticks.
    for (const Case& c : cases) {
        RealTimeRanges ranges;
        ranges.RtStep = c.step;
        Rig rig(ranges);
        std::vector<float> at;
        for (int t = 0; t < c.ticks; ++t) {
            for (const Op& op : rig.Tick())
                if (op.kind == Op::Text) at.push_back(rig.chart.RtX());
        }
        EXPECT_EQ(at, c.labelledAt) << c.step;
    }
}

TEST(StripChart, UnusableStepNeverAdvances) {
    // Zero, negative, NaN and infinite steps all leave the chart drawing nothing, not even the
    // first tick's grid.
    for (const float step : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity()}) {
        RealTimeRanges ranges;
        ranges.RtStep = step;
        Rig rig(ranges);
        for (int t = 0; t < 3; ++t) EXPECT_TRUE(rig.Tick().empty()) << step;
    }
}

TEST(StripChart, NoPlotAreaDrawsNothingUntilTheWindowGrows) {
    Rig rig({}, 392, 383);
    for (int t = 0; t < 20; ++t) rig.Tick();
    // Every size here gives a plot with no width or no height.
    for (const auto& [w, h] : {std::pair{150, 383}, {199, 383}, {392, 99}, {0, 0}}) {
        rig.canvas.Reset();
        rig.chart.Layout(rig.canvas, w, h);
        // Without a plot area, Layout only clears.
        ASSERT_EQ(rig.canvas.ops.size(), 1u);
        EXPECT_EQ(rig.canvas.ops[0].kind, Op::Clear);
        for (int t = 0; t < 5; ++t) EXPECT_TRUE(rig.Tick().empty());
    }
    rig.chart.Layout(rig.canvas, 392, 383);
    const std::vector<Op> ops = rig.Tick();
    // Growing the window back restarts the sweep at 0 with a fresh wipe.
    EXPECT_EQ(rig.chart.RtX(), 0);
    EXPECT_EQ(ops.front().kind, Op::Fill);
}

TEST(StripChart, ResizeMidSweepStartsACleanSweep) {
    Rig rig;
    for (int t = 0; t < 100; ++t) rig.Tick();
    // 100 ticks at step 1 starting from 0 end at 99.
    EXPECT_EQ(rig.chart.RtX(), 99);
    rig.canvas.Reset();
    rig.chart.Layout(rig.canvas, 500, 300);
    EXPECT_EQ(rig.canvas.ops.front().kind, Op::Clear);
    EXPECT_EQ(rig.chart.RtPrevX(), 0);
    // Layout sets RtX to −1 so that the next step lands on 0, and clears the previous x so the old
    // sweep's last point is not joined.
    EXPECT_EQ(rig.chart.RtX(), -1);
    const std::vector<Op> ops = rig.Tick();
    EXPECT_EQ(rig.chart.RtX(), 0);
    // The new sweep starts at the left edge with a fresh grid and no segment.
    EXPECT_EQ(ops.front().kind, Op::Fill);
    // The 500-pixel window gives 330 − 0 = 330, a whole multiple of 30, as its plot width.
    EXPECT_EQ(ops.front().x2, 170 + 330);
    for (const Op& op : ops) EXPECT_FALSE(op.kind == Op::Line && op.colour == kBlack);
}

TEST(StripHeights, TableOfReadings) {
    // Over range plots at p + 5 = 288 and under range at −3, just outside the 283-pixel plot.
    const float p = 283;
    const Scale temp{-20, 60}, rh{0, 100}, co2{0, 6000};
    struct Case {
        Curve curve;
        const char* text;
        Scale scale;
        float height;
    } cases[] = {
        {Curve::Temperature, "OL", temp, 288},
        {Curve::Temperature, "-OL", temp, -3},
        {Curve::Temperature, "----", temp, 288},
        {Curve::Temperature, "-20.0", temp, 0},
        {Curve::Temperature, "60.0", temp, 283},
        {Curve::Temperature, "60.1", temp, 288},
        {Curve::Temperature, "-20.1", temp, -3},
        {Curve::Temperature, "20.0", temp, 141.5},
        {Curve::Humidity, "----", rh, 288},
        {Curve::Humidity, "0.0", rh, 0},
        {Curve::Humidity, "100.0", rh, 283},
        {Curve::Humidity, "50.0", rh, 141.5},
        {Curve::WetBulb, "OL", temp, 288},
        {Curve::WetBulb, "-OL", temp, -3},
        {Curve::WetBulb, "----", temp, 70.75},
        {Curve::WetBulb, "61.0", temp, 288},
        {Curve::DewPoint, "OL", temp, 288},
        {Curve::DewPoint, "-OL", temp, -3},
        {Curve::DewPoint, "----", temp, 70.75},
        {Curve::DewPoint, "-25.0", temp, -3},
        {Curve::CO2, "OL", co2, 288},
        {Curve::CO2, "-OL", co2, 288},
        {Curve::CO2, "----", co2, 288},
        {Curve::CO2, "6000", co2, 283},
        {Curve::CO2, "6001", co2, 288},
        {Curve::CO2, "0", co2, 0},
        {Curve::CO2, "3000", co2, 141.5},
        // 0 °C outside a 5..30 scale: the dashes land on the under marker.
        {Curve::DewPoint, "----", Scale{5, 30}, -3},
    };
    for (const Case& c : cases) {
        // A failure prints the curve as its number and the reading text.
        EXPECT_NEAR(StripHeight(c.curve, Value(c.text), c.scale, p), c.height, 1e-3)
            << static_cast<int>(c.curve) << " " << c.text;
    }
}

}  // namespace
}  // namespace airv::graphs

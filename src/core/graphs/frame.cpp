/*
 * Lays out the plot area from the client size and draws the graph frame on a Canvas: the axes with
 * their ticks, four columns of value labels, the heading row, the grid and the time marks.
 * LayoutGeometry produces the Geometry that every drawing function reads. DrawFrame begins by
 * clearing the canvas, so the grid and time marks have to be drawn after it. DrawFrame and
 * DrawGrid draw nothing when the geometry is not drawable; the two time-mark helpers do not check.
 */
#include "graphs/frame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "texts/number_text.h"
#include "texts/string_table.h"

namespace airv::graphs {

using texts::Str;

// Example: an 800 x 600 client area gives bottom 573, height 500 and span 630, so the width is
// 630; a span of 645 also gives 630, because the width is cut down to a multiple of 30.
Geometry LayoutGeometry(int clientWidth, int clientHeight) {
    Geometry g;
    g.left = kPlotLeft;
    g.bottom = static_cast<float>(clientHeight - 27);
    g.plotHeight = static_cast<float>(clientHeight - 100);
    const int span = clientWidth - 170;
    // The remainder keeps the dividend's sign, so a narrow window gives a
    // zero or negative width; Drawable() then refuses it.
    g.plotWidth = static_cast<float>(span - span % 30);
    return g;
}

std::string AxisLabel(float value, int numberFormat) {
    char buffer[64];
    // A non-finite value is printed as 0.00.
    double v = static_cast<double>(value);
    if (!std::isfinite(v)) v = 0;
    std::snprintf(buffer, sizeof buffer, "%.2f", v);
    std::string text = buffer;
    // A small negative value such as -0.001 prints as "-0.00" and is shown without its sign.
    if (text == "-0.00") text = "0.00";
    return texts::DecimalToDisplay(text, numberFormat);
}

namespace {

// One label column. The member pointers pick which pair of AxisRanges fields it reads, and d is
// how far left of the plot edge the column sits.
struct LabelColumn {
    float AxisRanges::*min;
    float AxisRanges::*max;
    Rgb colour;
    float d;
};

constexpr LabelColumn kColumns[] = {
    {&AxisRanges::tempMinC, &AxisRanges::tempMaxC, kBlack, 32},
    {&AxisRanges::rhMin, &AxisRanges::rhMax, kBlue, 72},
    {&AxisRanges::tempMinF, &AxisRanges::tempMaxF, kBlack, 112},
    {&AxisRanges::co2Min, &AxisRanges::co2Max, kMagenta, 162},
};

// The least room between two headings over the plot.
constexpr float kHeadingGap = 12;

struct Heading {
    Str key;
    float dx;
    Rgb colour;
};

// Headings with a negative dx sit at fixed places over the label columns. Those with a positive dx
// sit over the plot and may be pushed right.
constexpr Heading kHeadings[] = {
    {Str::StroC, -30, kBlack},     {Str::StrRH, -70, kBlue}, {Str::StroF, -110, kBlack},
    {Str::Strppm, -160, kMagenta}, {Str::StrDew, 30, kRed},  {Str::StrWet, 90, kGreen},
};

}  // namespace

void DrawFrame(Canvas& canvas, const Geometry& g, const AxisRanges& ranges, int numberFormat,
               unsigned language, bool whitenPlot, float headingRise) {
    canvas.Clear();
    if (!g.Drawable()) return;
    const float left = g.left, bottom = g.bottom, height = g.plotHeight, width = g.plotWidth;

    canvas.Line(left - 2, bottom + 5, left - 2, bottom - height - 5, kBlack, 2, PenStyle::Solid);
    canvas.Line(left - 2, bottom + 6, left + width + 2, bottom + 6, kBlack, 2, PenStyle::Solid);

    // Seventeen ticks split the height into 16 steps. The longer ticks at even i fall on the nine
    // label levels, which are spaced height/8 apart.
    for (int i = 0; i <= 16; ++i) {
        const float y = bottom - static_cast<float>(i) * height / 16;
        canvas.Line(left - 2, y, left - 7, y, kBlack, 1, PenStyle::Solid);
        if (i % 2 == 0) canvas.Line(left - 2, y, left - 10, y, kBlack, 1, PenStyle::Solid);
    }

    for (int j = 0; j <= 8; ++j) {
        for (const LabelColumn& column : kColumns) {
            const float min = ranges.*column.min;
            const float max = ranges.*column.max;
            // Example: RH from 0 to 100 at j = 2 gives 25, shown as "25.00".
            const float value = min + (max - min) * static_cast<float>(j) / 8;
            const std::string text = AxisLabel(value, numberFormat);
            const TextSize size = canvas.MeasureText(text);
            // The outer column's widest labels ("6000.00") would start left
            // of the client area; they start at its edge instead.
            const double x = std::max(left - column.d - size.width / 4, 0.0);
            // Each label is centred vertically on its level.
            canvas.Text(x, bottom - size.height / 2 - static_cast<float>(j) * height / 8, text,
                        column.colour);
        }
    }

    if (whitenPlot) canvas.FillRect(left, bottom, left + width, bottom - height, kWhite);

    // The heading row sits 25 pixels above the plot top.
    const float headingY = bottom - height - 25 - headingRise;
    // A heading over the plot starts at its place or, where the name before
    // it is longer than the room the design left, a gap after that name.
    float after = left;
    for (const Heading& heading : kHeadings) {
        const std::string& text = texts::Text(heading.key, language);
        float x = left + heading.dx;
        // Only headings over the plot advance `after`. Example: Dew at left+30, 70 pixels wide,
        // sets after to left+112, so Wet moves from left+90 to left+112.
        if (heading.dx > 0) {
            x = std::max(x, after);
            after = x + static_cast<float>(canvas.MeasureText(text).width) + kHeadingGap;
        }
        canvas.Text(x, headingY, text, heading.colour);
    }
}

void DrawGrid(Canvas& canvas, const Geometry& g, bool wipe) {
    if (!g.Drawable()) return;
    const float left = g.left, bottom = g.bottom, height = g.plotHeight, width = g.plotWidth;
    // The white fill runs 3 pixels below the bottom and 5 above the top, so it covers the
    // under-range and over-range margins where out-of-range points are drawn.
    if (wipe) canvas.FillRect(left, bottom + 3, left + width, bottom - height - 5, kWhite);
    canvas.Line(left - 2, bottom - height / 2, left + width + 2, bottom - height / 2, kGridColour,
                1, PenStyle::Solid);
    // The dotted lines fall on every eighth of the height except 0, which is the axis, and 1/2,
    // which is the solid line.
    static constexpr float kDotted[] = {1.0f / 8, 7.0f / 8, 3.0f / 4, 5.0f / 8,
                                        1.0f,     3.0f / 8, 1.0f / 4};
    for (const float f : kDotted) {
        const float y = bottom - f * height;
        canvas.Line(left, y, left + width, y, kGridColour, 1, PenStyle::Dotted);
    }
}

void DrawTimeLine(Canvas& canvas, const Geometry& g, double x) {
    // The line reaches 10 pixels above the plot top.
    canvas.Line(x, g.bottom, x, g.bottom - g.plotHeight - 10, kGridColour, 1, PenStyle::Dotted);
}

void DrawShortMark(Canvas& canvas, const Geometry& g, double x) {
    // The mark runs from 3.8/8 to 4.2/8 of the height, so it is centred on the middle line at 4/8.
    canvas.Line(x, g.bottom - 3.8f * g.plotHeight / 8, x, g.bottom - 4.2f * g.plotHeight / 8,
                kGridColour, 1, PenStyle::Solid);
}

}  // namespace airv::graphs

#pragma once
// The frame both graph windows draw: four value axes with labels, the time
// axis line, the heading row and the grid of the plot area.
#include <string>

#include "graphs/canvas.h"

namespace airv::graphs {

// Plot area in client pixels (single precision, as the scales are).
struct Geometry {
    float left = 170;  // x of the plot's left edge
    float bottom = 0;  // y of the plot's bottom edge
    float plotHeight = 0;
    float plotWidth = 0;  // a multiple of 30

    // A client area narrower than 170 + 30 or lower than 100 pixels leaves
    // no plot area; nothing is drawn into it then.
    bool Drawable() const { return plotWidth > 0 && plotHeight > 0; }
};

inline constexpr float kPlotLeft = 170;

// Plot area of a client area of w x h pixels.
Geometry LayoutGeometry(int clientWidth, int clientHeight);

// Tops and bottoms of the four labelled axes.
struct AxisRanges {
    float tempMaxC = 60, tempMinC = -20;
    float tempMaxF = 140, tempMinF = -4;
    float rhMax = 100, rhMin = 0;
    float co2Max = 6000, co2Min = 0;
};

// Axis label text: two decimals, then the chosen decimal separator.
std::string AxisLabel(float value, int numberFormat);

// Clears the canvas and draws axes, ticks, labels and the heading row. The
// strip chart also whitens the plot area (`whitenPlot`); the data plot does
// not. Draws nothing but the clearing when the geometry is not drawable.
// `headingRise` lifts the heading row above its place (the data plot's
// summary line takes that place).
void DrawFrame(Canvas& canvas, const Geometry& g, const AxisRanges& ranges, int numberFormat,
               unsigned language, bool whitenPlot, float headingRise = 0);

// The grid of the plot area: the solid middle line and the seven dotted
// lines. With `wipe` the area (with the under/over-range margins) is first
// filled white.
void DrawGrid(Canvas& canvas, const Geometry& g, bool wipe);

// Time axis at absolute x: the dotted vertical line of a labelled position.
void DrawTimeLine(Canvas& canvas, const Geometry& g, double x);
// The short mark across the middle grid line.
void DrawShortMark(Canvas& canvas, const Geometry& g, double x);

}  // namespace airv::graphs

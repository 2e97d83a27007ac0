// The retained-image canvas: lines kept as column runs give exactly the
// pixels of drawing every line through the painter.
#include <QApplication>
#include <random>

#include <gtest/gtest.h>

#include "ui/graphs/image_canvas.h"

namespace airv::ui {
namespace {

using graphs::PenStyle;
using graphs::Rgb;

// Draws the same calls on a merging canvas and on the reference one.
struct Pair {
    Pair() : merged(QApplication::font(), true), reference(QApplication::font(), false) {
        merged.Resize(QSize(392, 383));
        reference.Resize(QSize(392, 383));
    }
    void Line(double x1, double y1, double x2, double y2, Rgb c, int w = 1,
              PenStyle s = PenStyle::Solid) {
        merged.Line(x1, y1, x2, y2, c, w, s);
        reference.Line(x1, y1, x2, y2, c, w, s);
    }
    ImageCanvas merged, reference;
};

const Rgb kColours[] = {graphs::kMagenta, graphs::kBlack, graphs::kBlue, graphs::kGreen,
                        graphs::kRed};

TEST(ImageCanvas, ColumnRunsGiveThePixelsOfEveryLine) {
    struct Case {
        const char* what;
        int records;
        double step;
        int spread;  // how far the curves jump from record to record
    } cases[] = {
        {"few records, wide steps", 40, 5.25, 40},
        {"a record per pixel", 210, 1, 10},
        {"many per column, small moves", 60000, 210.0 / 60000, 3},
        {"many per column, jumps across the plot", 30000, 210.0 / 30000, 300},
        {"clipped above and below", 5000, 210.0 / 5000, 900},
    };
    for (const Case& c : cases) {
        Pair pair;
        std::mt19937 random(7);
        std::uniform_int_distribution<int> move(-c.spread, c.spread);
        double prevX = 0;
        double y[5] = {100, 150, 200, 250, 300};
        double prevY[5];
        for (int r = 0; r < c.records; ++r) {
            const double x = 170 + r * c.step;
            for (int k = 0; k < 5; ++k) {
                const double next = y[k] + move(random) + 0.3;
                if (r > 0) pair.Line(prevX, prevY[k], x, next, kColours[k]);
                prevY[k] = next;
                y[k] = std::clamp(next, 60.0, 360.0);
            }
            prevX = x;
            if (r % 997 == 0) pair.Line(x, 356, x, 63, graphs::kGridColour, 1, PenStyle::Dotted);
        }
        EXPECT_EQ(pair.merged.Image(), pair.reference.Image()) << c.what;
    }
}

TEST(ImageCanvas, OtherDrawingFlushesTheRunsInOrder) {
    Pair pair;
    pair.Line(200, 100, 200, 200, graphs::kRed);
    pair.merged.FillRect(190, 150, 210, 160, graphs::kWhite);
    pair.reference.FillRect(190, 150, 210, 160, graphs::kWhite);
    pair.Line(200, 120, 200, 130, graphs::kBlue);
    pair.Line(200, 140, 200, 140, graphs::kGreen);  // a single pixel
    pair.Line(-5, 10, -5, 20, graphs::kBlack);      // outside the image
    pair.Line(230, 100, 235, 300, graphs::kBlack, 2);
    EXPECT_EQ(pair.merged.Image(), pair.reference.Image());
    EXPECT_EQ(pair.merged.Image().pixel(200, 155) & 0xffffff, 0xffffffu);
    EXPECT_EQ(pair.merged.Image().pixel(200, 125) & 0xffffff, 0x0000ffu);
}

}  // namespace
}  // namespace airv::ui

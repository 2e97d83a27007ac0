// The retained-image canvas: lines kept as column runs give exactly the
// pixels of drawing every line through the painter.
#include <QApplication>
#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphs/frame.h"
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

// Passes every call on to a real canvas and keeps where each text went and
// how wide its font made it.
class TextPlaces final : public graphs::Canvas {
  public:
    struct Placed {
        double left, right, y;
        std::string text;
    };
    explicit TextPlaces(ImageCanvas& canvas) : canvas_(canvas) {}
    void Clear() override { canvas_.Clear(); }
    void Line(double x1, double y1, double x2, double y2, Rgb c, int w, PenStyle s) override {
        canvas_.Line(x1, y1, x2, y2, c, w, s);
    }
    void FillRect(double x1, double y1, double x2, double y2, Rgb c) override {
        canvas_.FillRect(x1, y1, x2, y2, c);
    }
    graphs::TextSize MeasureText(std::string_view text) override {
        return canvas_.MeasureText(text);
    }
    void Text(double x, double y, std::string_view text, Rgb c) override {
        placed.push_back({x, x + canvas_.MeasureText(text).width, y, std::string(text)});
        canvas_.Text(x, y, text, c);
    }
    std::vector<Placed> placed;

  private:
    ImageCanvas& canvas_;
};

// The value labels left of the plot, in both graph windows' fonts and with
// either separator: each lies whole inside the client area, left of the axis,
// and apart from its neighbours in the row.
TEST(ImageCanvas, AxisLabelsFitBetweenTheWindowsEdgeAndTheAxis) {
    for (const auto& [fontName, font] :
         {std::pair{"plot", PlotFont()}, std::pair{"strip chart", GraphFont()}}) {
        for (const int numberFormat : {0, 1}) {
            SCOPED_TRACE(std::string(fontName) + (numberFormat ? ", comma" : ", point"));
            ImageCanvas image(font);
            image.Resize(QSize(392, 383));
            TextPlaces canvas(image);
            const graphs::Geometry g = graphs::LayoutGeometry(392, 383);
            graphs::DrawFrame(canvas, g, graphs::AxisRanges{}, numberFormat, 0, true);
            std::map<double, std::vector<TextPlaces::Placed>> rows;
            for (const TextPlaces::Placed& label : canvas.placed)
                if (label.y > g.bottom - g.plotHeight - 20) rows[label.y].push_back(label);
            ASSERT_EQ(rows.size(), 9u);
            for (auto& [y, row] : rows) {
                ASSERT_EQ(row.size(), 4u);
                std::sort(row.begin(), row.end(),
                          [](const auto& a, const auto& b) { return a.left < b.left; });
                EXPECT_GE(row.front().left, 0) << row.front().text;
                EXPECT_LE(row.back().right, g.left - 2) << row.back().text;
                for (std::size_t i = 1; i < row.size(); ++i)
                    EXPECT_LE(row[i - 1].right, row[i].left)
                        << row[i - 1].text << " runs into " << row[i].text;
            }
        }
    }
}

}  // namespace
}  // namespace airv::ui

#pragma once
// The graphs' canvas on a retained image: what is drawn stays until the next
// clearing, so covering, uncovering and printing show all of it. Coordinates
// are rounded to whole pixels, as a pixel-scaled window surface does.
//
// Thin solid lines that stay in one pixel column (a long span plotted on few
// pixels gives millions of them) are kept as runs and written straight into
// the image when anything else is drawn or the image is read: each pixel
// gets the colour of the last run over it, exactly as drawing every line
// in turn would give, at a fraction of the cost.
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <memory>
#include <optional>
#include <vector>

#include "graphs/canvas.h"

namespace airv::ui {

class ImageCanvas final : public graphs::Canvas {
  public:
    // `mergeColumnRuns` false draws every line through the painter (the
    // reference the merged drawing is compared against).
    explicit ImageCanvas(const QFont& font, bool mergeColumnRuns = true);
    ~ImageCanvas() override;

    // A new white image of this size (empty sizes give an empty image).
    void Resize(QSize size);
    const QImage& Image() const {
        Flush();
        return image_;
    }
    QSize Size() const { return image_.size(); }

    void Clear() override;
    void Line(double x1, double y1, double x2, double y2, graphs::Rgb colour, int width,
              graphs::PenStyle style) override;
    void FillRect(double x1, double y1, double x2, double y2, graphs::Rgb colour) override;
    graphs::TextSize MeasureText(std::string_view text) override;
    void Text(double x, double y, std::string_view text, graphs::Rgb colour) override;

  private:
    struct Run {
        QRgb colour;
        int top, bottom;
    };
    void UsePen(graphs::Rgb colour, int width, graphs::PenStyle style);
    // Writes the pending column runs into the image.
    void Flush() const;

    QFont font_;
    bool mergeColumnRuns_;
    mutable QImage image_;
    mutable std::vector<Run> runs_;
    mutable int runX_ = 0;
    // Next row not yet written, per row (for many runs written last first).
    mutable std::vector<int> nextFree_;
    std::unique_ptr<QPainter> painter_;
    std::optional<QFontMetricsF> metrics_;
    // The pen in use, so that runs of one colour do not rebuild it.
    graphs::Rgb penColour_{};
    int penWidth_ = 0;
    graphs::PenStyle penStyle_ = graphs::PenStyle::Solid;
};

// The text font of the real-time graph: "Times New Roman" 8.25 pt, with a
// metric-compatible serif standing in where that family is not installed.
QFont GraphFont();
// The data plot's text font: the classic default window font, "MS Sans
// Serif" 8 pt, with Liberation Sans standing in where it is missing.
QFont PlotFont();

}  // namespace airv::ui

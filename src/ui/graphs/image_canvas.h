#pragma once
// The graphs' canvas on a retained image: what is drawn stays until the next
// clearing, so covering, uncovering and printing show all of it. Coordinates
// are rounded to whole pixels, as a pixel-scaled window surface does.
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <memory>
#include <optional>

#include "graphs/canvas.h"

namespace airv::ui {

class ImageCanvas final : public graphs::Canvas {
  public:
    explicit ImageCanvas(const QFont& font);
    ~ImageCanvas() override;

    // A new white image of this size (empty sizes give an empty image).
    void Resize(QSize size);
    const QImage& Image() const { return image_; }
    QSize Size() const { return image_.size(); }

    void Clear() override;
    void Line(double x1, double y1, double x2, double y2, graphs::Rgb colour, int width,
              graphs::PenStyle style) override;
    void FillRect(double x1, double y1, double x2, double y2, graphs::Rgb colour) override;
    graphs::TextSize MeasureText(std::string_view text) override;
    void Text(double x, double y, std::string_view text, graphs::Rgb colour) override;

  private:
    void UsePen(graphs::Rgb colour, int width, graphs::PenStyle style);

    QFont font_;
    QImage image_;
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

}  // namespace airv::ui

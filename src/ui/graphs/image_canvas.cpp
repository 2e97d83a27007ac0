#include "ui/graphs/image_canvas.h"

#include <QPen>
#include <QString>
#include <cmath>

namespace airv::ui {

namespace {

// 96 dots per inch, so that point sizes give the same pixels on every screen.
constexpr int kDotsPerMeter = 3780;

int Px(double v) {
    if (!std::isfinite(v)) return 0;
    if (v > 1e6) return 1000000;
    if (v < -1e6) return -1000000;
    return static_cast<int>(std::lround(v));
}

QColor Colour(graphs::Rgb c) {
    return QColor(c.r, c.g, c.b);
}

QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QFont GraphFont() {
    static const bool substituted = [] {
        QFont::insertSubstitution(QStringLiteral("Times New Roman"),
                                  QStringLiteral("Liberation Serif"));
        return true;
    }();
    (void)substituted;
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSizeF(8.25);
    font.setStyleHint(QFont::Serif);
    return font;
}

ImageCanvas::ImageCanvas(const QFont& font) : font_(font) {}

ImageCanvas::~ImageCanvas() {
    painter_.reset();
}

void ImageCanvas::Resize(QSize size) {
    painter_.reset();
    metrics_.reset();
    image_ = QImage(size.expandedTo(QSize(0, 0)), QImage::Format_RGB32);
    if (image_.isNull()) return;
    image_.setDotsPerMeterX(kDotsPerMeter);
    image_.setDotsPerMeterY(kDotsPerMeter);
    image_.fill(Qt::white);
    painter_ = std::make_unique<QPainter>(&image_);
    painter_->setFont(font_);
    metrics_.emplace(font_, &image_);
    penWidth_ = 0;  // no pen chosen yet
}

void ImageCanvas::Clear() {
    if (!painter_) return;
    painter_->fillRect(image_.rect(), Qt::white);
}

void ImageCanvas::UsePen(graphs::Rgb colour, int width, graphs::PenStyle style) {
    if (penWidth_ == width && penColour_ == colour && penStyle_ == style) return;
    QPen pen(Colour(colour));
    pen.setWidth(width);
    if (style == graphs::PenStyle::Dotted) pen.setDashPattern({1, 1});
    painter_->setPen(pen);
    penColour_ = colour;
    penWidth_ = width;
    penStyle_ = style;
}

void ImageCanvas::Line(double x1, double y1, double x2, double y2, graphs::Rgb colour, int width,
                       graphs::PenStyle style) {
    if (!painter_) return;
    UsePen(colour, width, style);
    painter_->drawLine(Px(x1), Px(y1), Px(x2), Px(y2));
}

void ImageCanvas::FillRect(double x1, double y1, double x2, double y2, graphs::Rgb colour) {
    if (!painter_) return;
    const QRect rect(QPoint(Px(std::min(x1, x2)), Px(std::min(y1, y2))),
                     QPoint(Px(std::max(x1, x2)), Px(std::max(y1, y2))));
    painter_->fillRect(rect, Colour(colour));
}

graphs::TextSize ImageCanvas::MeasureText(std::string_view text) {
    if (!metrics_) return {};
    return {metrics_->horizontalAdvance(Utf8(text)), metrics_->height()};
}

void ImageCanvas::Text(double x, double y, std::string_view text, graphs::Rgb colour) {
    if (!painter_ || !metrics_) return;
    painter_->setPen(Colour(colour));
    penWidth_ = 0;  // the text pen replaced the line pen
    painter_->drawText(QPointF(x, y + metrics_->ascent()), Utf8(text));
}

}  // namespace airv::ui

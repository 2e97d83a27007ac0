/*
 * Implements the Canvas calls on a retained RGB32 image through one QPainter, and supplies the two
 * text fonts the graphs use. Resize creates the image, painter and font metrics together, and
 * every drawing call returns early while there is no painter, so nothing is drawn before a
 * non-empty Resize. One-pixel solid lines within a single column are queued in runs_ rather than
 * painted. Flush writes them into the image before any other drawing, before a line in another
 * column and before a read through Image, so the image is complete whenever it is read.
 */
#include "ui/graphs/image_canvas.h"

#include <QPen>
#include <QString>
#include <algorithm>
#include <cmath>

namespace airv::ui {

namespace {

// 96 dots per inch, so that point sizes give the same pixels on every screen.
constexpr int kDotsPerMeter = 3780;

// Rounds to the nearest whole pixel with halves away from zero (2.5 gives 3, -2.5 gives -3). NaN
// and infinities give 0, and values beyond a million are clamped so that the int cast cannot
// overflow.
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

namespace {

// The static's initializer runs on the first call only, so the substitutions are registered once
// per process. Both font functions call this before naming a family, so the substitute is already
// known when that family is matched.
void SubstituteFonts() {
    static const bool substituted = [] {
        QFont::insertSubstitution(QStringLiteral("Times New Roman"),
                                  QStringLiteral("Liberation Serif"));
        QFont::insertSubstitution(QStringLiteral("MS Sans Serif"),
                                  QStringLiteral("Liberation Sans"));
        return true;
    }();
    (void)substituted;
}

}  // namespace

QFont PlotFont() {
    SubstituteFonts();
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QFont GraphFont() {
    SubstituteFonts();
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSizeF(8.25);
    font.setStyleHint(QFont::Serif);
    return font;
}

ImageCanvas::ImageCanvas(const QFont& font, bool mergeColumnRuns)
    : font_(font), mergeColumnRuns_(mergeColumnRuns) {}

ImageCanvas::~ImageCanvas() {
    painter_.reset();
}

void ImageCanvas::Flush() const {
    if (runs_.empty()) return;
    const int w = image_.width(), h = image_.height();
    if (runX_ < 0 || runX_ >= w || h == 0) {
        runs_.clear();
        return;
    }
    // The painter writes straight into this memory and buffers nothing.
    auto* bits = reinterpret_cast<QRgb*>(image_.bits());
    const qsizetype stride = image_.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
    constexpr std::size_t kFewRuns = 16;
    // Up to 16 runs are simply overwritten in order; with more, overlapping runs would write the
    // same rows over and over.
    if (runs_.size() <= kFewRuns) {
        // Few runs: in drawing order, later ones overwrite.
        for (const Run& run : runs_) {
            const int top = std::max(run.top, 0), bottom = std::min(run.bottom, h - 1);
            for (int y = top; y <= bottom; ++y) bits[y * stride + runX_] = run.colour;
        }
    } else {
        // Many runs: last first, each row written once, skipping written
        // rows through a "next free row" chain with path halving.
        nextFree_.resize(static_cast<std::size_t>(h) + 1);
        // A row y is still free while nextFree_[y] == y. Entry h is never written, so find always
        // stops inside the vector.
        for (int y = 0; y <= h; ++y) nextFree_[static_cast<std::size_t>(y)] = y;
        auto find = [this](int y) {
            while (nextFree_[static_cast<std::size_t>(y)] != y) {
                int& up = nextFree_[static_cast<std::size_t>(y)];
                up = nextFree_[static_cast<std::size_t>(up)];
                y = up;
            }
            return y;
        };
        // Example: run A covers rows 0..9, then run B covers rows 3..5. B comes first and writes
        // 3..5, linking them on to 6. A then writes 0..2, jumps from 3 straight to 6 and writes
        // 6..9. This gives the same pixels as drawing A and then B.
        for (auto it = runs_.rbegin(); it != runs_.rend(); ++it) {
            const int top = std::max(it->top, 0), bottom = std::min(it->bottom, h - 1);
            if (top > bottom) continue;
            for (int y = find(top); y <= bottom; y = find(y + 1)) {
                bits[y * stride + runX_] = it->colour;
                nextFree_[static_cast<std::size_t>(y)] = y + 1;
            }
        }
    }
    runs_.clear();
}

void ImageCanvas::Resize(QSize size) {
    runs_.clear();
    // The painter is ended before its image is replaced. The queued runs are dropped, not flushed,
    // because they belong to the old image.
    painter_.reset();
    metrics_.reset();
    // expandedTo clamps negative sizes to zero. A zero width or height gives a null image, and the
    // early return leaves painter_ and metrics_ empty, so every drawing call does nothing.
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
    runs_.clear();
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
    const int ax = Px(x1), ay = Px(y1), bx = Px(x2), by = Px(y2);
    // Only one-pixel solid lines whose ends round to the same column are queued. Their rows are
    // stored top first, whichever way the line was drawn.
    if (mergeColumnRuns_ && ax == bx && width == 1 && style == graphs::PenStyle::Solid) {
        if (!runs_.empty() && runX_ != ax) Flush();
        runX_ = ax;
        runs_.push_back({qRgb(colour.r, colour.g, colour.b), std::min(ay, by), std::max(ay, by)});
        return;
    }
    // Painter drawing must come after the queued runs, or a later Flush would write the runs over
    // it.
    Flush();
    UsePen(colour, width, style);
    painter_->drawLine(ax, ay, bx, by);
}

void ImageCanvas::FillRect(double x1, double y1, double x2, double y2, graphs::Rgb colour) {
    if (!painter_) return;
    Flush();
    // Both corners are inclusive pixels, so x from 2 to 5 fills four columns.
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
    Flush();
    painter_->setPen(Colour(colour));
    penWidth_ = 0;  // the text pen replaced the line pen
    // drawText takes a baseline point, so adding the ascent puts the top of the text at y, the
    // same box MeasureText reports.
    painter_->drawText(QPointF(x, y + metrics_->ascent()), Utf8(text));
}

}  // namespace airv::ui

/*
 * Keeps a retained pixmap sized to the widget, and paintEvent only copies it to the screen. Clear
 * fills the pixmap with the background, and PaintStretched and PrintCentred draw on top of it.
 * Both drawing calls first remake the pixmap through Clear when the widget's size no longer
 * matches, which wipes what was drawn before.
 */
#include "launcher/picture_box.h"

#include <QFontMetrics>
#include <QImageReader>
#include <QPainter>

namespace airv::launcher {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
    // Until SetBackground is called, the background is the palette's window colour.
    background_ = palette().color(QPalette::Window);
}

void PictureBox::SetBackground(const QColor& color) {
    background_ = color;
    Clear();
}

void PictureBox::Clear() {
    // expandedTo keeps the pixmap at least 1x1, so a widget not yet sized still gets a non-null
    // pixmap.
    if (picture_.size() != size()) picture_ = QPixmap(size().expandedTo(QSize(1, 1)));
    picture_.fill(background_);
    lastPrint_ = QRect();
    update();
}

bool PictureBox::PaintStretched(const QString& imageFile) {
    QImageReader reader(imageFile);
    const QImage image = reader.read();
    // The image is read before anything is cleared, so a file that fails to load leaves the
    // current picture as it was.
    if (image.isNull()) return false;
    if (picture_.size() != size()) Clear();
    QPainter p(&picture_);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The target is the whole box, so the image is scaled to it without keeping its aspect ratio.
    p.drawImage(QRect(QPoint(0, 0), size()), image);
    update();
    return true;
}

void PictureBox::PrintCentred(const QString& text, int fontPixels) {
    if (picture_.size() != size()) Clear();
    QFont f = font();
    f.setPixelSize(fontPixels);
    const QFontMetrics metrics(f);
    const int textWidth = metrics.horizontalAdvance(text);
    const int textHeight = metrics.height();
    const int x = (width() - textWidth) / 2 + pos().x();
    const int y = (height() - textHeight) / 2 + pos().y();
    QPainter p(&picture_);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(f);
    p.setPen(palette().color(QPalette::WindowText));
    // drawText takes a baseline point, so the ascent is added to the top edge.
    p.drawText(QPoint(x, y + metrics.ascent()), text);
    lastPrint_ = QRect(x, y, textWidth, textHeight);
    update();
}

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The pixmap is null only until the first Clear.
    if (picture_.isNull()) {
        p.fillRect(rect(), background_);
        return;
    }
    p.drawPixmap(0, 0, picture_);
}

void PictureBox::resizeEvent(QResizeEvent*) {
    // The boxes have fixed sizes; a first resize only makes the retained picture.
    if (picture_.isNull()) Clear();
}

}  // namespace airv::launcher

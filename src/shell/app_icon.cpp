/*
 * Paints the meter icon with QPainter into images of any size and gathers seven fixed sizes into
 * one QIcon. Every length in DrawMeter is a multiple of u, a tenth of the box width, so the
 * picture scales with the size.
 */
#include "shell/app_icon.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

namespace airv::shell {

void DrawMeter(QPainter& p, const QRectF& box) {
    const qreal u = box.width() / 10.0;
    QLinearGradient body(box.topLeft(), box.bottomRight());
    body.setColorAt(0, QColor(60, 120, 170));
    body.setColorAt(1, QColor(25, 60, 100));
    p.setPen(QPen(QColor(15, 35, 60), qMax<qreal>(1.0, u * 0.25)));
    p.setBrush(body);
    p.drawRoundedRect(box, u * 1.6, u * 1.6);
    const QRectF screen(box.left() + u, box.top() + u, box.width() - 2 * u, box.height() * 0.45);
    p.setBrush(QColor(200, 235, 215));
    p.drawRoundedRect(screen, u * 0.5, u * 0.5);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // The text takes the smaller of the two limits, but never less than 6 px. At size 64 the
    // screen is about 31.7 by 26.5, so min(14.6, 9.5) gives 9 px. At size 16 the limit falls to 2
    // and is raised to 6.
    font.setPixelSize(qMax(6, int(qMin(screen.height() * 0.55, screen.width() * 0.3))));
    p.setFont(font);
    p.setPen(QColor(20, 60, 40));
    p.drawText(screen, Qt::AlignCenter, QStringLiteral("CO2"));
    // Three keys below the display.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(235, 240, 245));
    // The keys sit 35% of the way down from the display's bottom edge to the body's bottom edge,
    // at a quarter, half and three quarters of the width.
    const qreal keyY = screen.bottom() + (box.bottom() - screen.bottom()) * 0.35;
    for (int i = 0; i < 3; ++i) {
        const qreal cx = box.left() + box.width() * (0.25 + 0.25 * i);
        p.drawEllipse(QPointF(cx, keyY), u * 0.8, u * 0.8);
    }
}

QImage IconImage(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size * 0.62;
    DrawMeter(p, QRectF((size - w) / 2, size * 0.04, w, size * 0.92));
    return image;
}

QIcon AppIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(IconImage(size)));
    return icon;
}

}  // namespace airv::shell

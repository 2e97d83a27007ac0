/*
 * Draws the icon for each toolbar command with QPainter on a transparent, antialiased 32 by 32
 * pixmap. ToolbarIcon picks one drawing per command. The save faces share the floppy helper, and
 * the unit and separator faces share the centred-text helper.
 */
#include "ui/main/toolbar_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace airv::ui {
namespace {

// Side of every icon in pixels; all coordinates below assume this 32 by 32 square.
constexpr int kSize = 32;

// The body fills the square from 5 to 27, with a grey shutter at the top and a white label at the
// bottom.
void Floppy(QPainter& p, const QColor& body) {
    p.setPen(QPen(QColor(30, 40, 70), 1.5));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(5, 5, 22, 22), 2, 2);
    p.setBrush(QColor(235, 235, 240));
    p.drawRect(QRectF(9, 5, 14, 8));
    p.setBrush(QColor(250, 250, 250));
    p.drawRect(QRectF(9, 17, 14, 10));
}

// Bold text centred in the whole square; a newline in the text gives two stacked lines, as in the
// °C/°F face. The font and pen stay set on the painter afterwards.
void Text(QPainter& p, const QString& text, int pixelSize, const QColor& color) {
    QFont font = p.font();
    font.setPixelSize(pixelSize);
    font.setBold(true);
    p.setFont(font);
    p.setPen(color);
    p.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter, text);
}

}  // namespace

QIcon ToolbarIcon(Command command) {
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(30, 40, 70);
    // AsFace and Record draw the same plain floppy, so both faces of the save button look alike.
    if (command == Command::AsFace || command == Command::Record) {
        Floppy(p, QColor(70, 110, 190));
    } else if (command == Command::StopFace) {
        Floppy(p, QColor(70, 110, 190));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 30, 30));
        // A red disc of radius 8 centred at (22, 22) reaches from 14 to 30, covering the floppy's
        // lower right corner; the white square on it marks Stop.
        p.drawEllipse(QPointF(22, 22), 8, 8);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(19, 19, 6, 6));
    } else if (command == Command::OpenFile) {
        p.setPen(QPen(QColor(140, 100, 20), 1.5));
        p.setBrush(QColor(240, 200, 90));
        p.drawRect(QRectF(4, 9, 24, 17));
        p.drawRect(QRectF(4, 6, 10, 4));
        p.setBrush(QColor(250, 220, 120));
        QPainterPath flap;
        flap.moveTo(4, 26);
        flap.lineTo(9, 14);
        flap.lineTo(30, 14);
        flap.lineTo(28, 26);
        flap.closeSubpath();
        p.drawPath(flap);
    } else if (command == Command::RealTimeList) {
        p.setPen(QPen(ink, 1.5));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5, 4, 22, 24));
        // Lines at y = 9, 14, 19 and 24 give four rows of a list.
        for (int y = 9; y <= 24; y += 5) p.drawLine(QPointF(9, y), QPointF(23, y));
    } else if (command == Command::RealTimeGraph) {
        p.setPen(QPen(ink, 1.5));
        p.drawLine(QPointF(5, 4), QPointF(5, 27));
        p.drawLine(QPointF(5, 27), QPointF(28, 27));
        p.setPen(QPen(QColor(200, 40, 40), 2));
        // Five points rising and falling from left to right, above the axes that meet at (5, 27).
        const QPointF line[] = {{6, 22}, {11, 15}, {16, 19}, {21, 9}, {27, 13}};
        p.drawPolyline(line, 5);
    } else if (command == Command::SamplingTime) {
        p.setPen(QPen(ink, 1.8));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(16, 16), 12, 12);
        p.drawLine(QPointF(16, 16), QPointF(16, 8));
        p.drawLine(QPointF(16, 16), QPointF(22, 19));
    } else if (command == Command::SwitchUnit) {
        Text(p, QStringLiteral("°C\n°F"), 12, ink);
    } else if (command == Command::Alarm) {
        p.setPen(QPen(QColor(150, 90, 0), 1.5));
        p.setBrush(QColor(250, 190, 40));
        QPainterPath bell;
        bell.moveTo(6, 24);
        bell.cubicTo(10, 20, 8, 6, 16, 6);
        bell.cubicTo(24, 6, 22, 20, 26, 24);
        bell.closeSubpath();
        p.drawPath(bell);
        p.drawEllipse(QPointF(16, 26), 3, 3);
    } else if (command == Command::NumberFormat) {
        Text(p, QStringLiteral("1,2\n1.2"), 11, ink);
    } else if (command == Command::Help) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 120, 60));
        p.drawEllipse(QPointF(16, 16), 13, 13);
        // The white question mark is drawn after the green disc so that it lies on top.
        Text(p, QStringLiteral("?"), 20, Qt::white);
    } else {
        // Buttons that are never shown still get a neutral image.
        p.setPen(QPen(ink, 1.5));
        p.drawRect(QRectF(6, 6, 20, 20));
    }
    // The painter stays active on the pixmap until it ends, so it ends before the pixmap goes into
    // the icon.
    p.end();
    return QIcon(pixmap);
}

}  // namespace airv::ui

#pragma once
// The programs' icon: the meter drawn as a rounded body with its display and
// three keys. The same drawing gives the window icon of every window, the
// installed PNG icons and the pictures of the install medium.
#include <QIcon>
#include <QImage>
#include <QRectF>

class QPainter;

namespace airv::shell {

// The meter filling `box` (its width sets the proportions).
void DrawMeter(QPainter& painter, const QRectF& box);
// The icon at `size` x `size` pixels on a transparent background.
QImage IconImage(int size);
// Every size a window manager or task bar asks for, 16 to 256 pixels.
QIcon AppIcon();

}  // namespace airv::shell

#pragma once
// Placing a top-level window by its outer frame. QWidget::move() before the
// first show positions the client area, so a window manager that frames the
// window puts the title bar above or left of the asked point (at the screen's
// corner: off screen). Asking for the frame position as the last geometry
// request before the window is mapped places the frame itself.
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace airv::ui {

// At the next show of `window` (a top-level widget not shown yet), its outer
// frame's top-left corner goes to `framePosition`. Creates the native window.
void PlaceFrameWhenShown(QWidget& window, QPoint framePosition);

// Where a window whose frame has `frameSize` goes beside `main` (a frame
// rectangle) within `screen`: right of it, else left of it, top edges level
// and moved up as far as needed to stay on the screen; no value when neither
// side has room.
struct BesidePlacement {
    bool fits = false;
    QPoint framePosition;
};
BesidePlacement PlaceBeside(const QRect& main, QSize frameSize, const QRect& screen);

}  // namespace airv::ui

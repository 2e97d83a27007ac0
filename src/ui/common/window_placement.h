#pragma once
// Where a top-level window opens, by its outer frame: the one home of every
// window's placement. QWidget::move() before the first show positions the
// client area once the native window exists, so a window manager that frames
// the window puts the title bar above or left of the asked point (at the
// screen's corner: off screen). These ask for the frame position as the last
// geometry request before the window is mapped, so the frame itself lands
// there.
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace airv::ui {

// `window`'s outer frame's top-left corner goes to `framePosition`: at its
// next show when it is not shown yet (the native window is created here),
// at once when it is.
void PlaceFrameAt(QWidget& window, QPoint framePosition);

// Where the top edge goes for PlaceRightOf.
enum class TopEdge {
    LevelWithMain,  // the list and logger windows
    ScreenTop,      // the graph windows: the top of `main`'s screen
};

// Just right of `main`: the frame's left edge at `main`'s frame's left edge
// plus its width.
void PlaceRightOf(QWidget& window, const QWidget& main, TopEdge top);
QPoint RightOfPosition(const QRect& mainFrame, TopEdge top, int screenTop);

// Beside `main`, not over it: right of it, else left of it, top edges level
// and moved up as far as needed to stay on `main`'s screen. Where neither
// side has room the window manager places it (false). The frame of `window`
// is taken to be as thick as `main`'s.
bool PlaceBeside(QWidget& window, const QWidget& main);
struct BesidePlacement {
    bool fits = false;
    QPoint framePosition;
};
// The rule of PlaceBeside: `main` a frame rectangle, `frameSize` the size of
// the placed window's frame, `screen` the available area.
BesidePlacement BesidePosition(const QRect& main, QSize frameSize, const QRect& screen);

// `offset` right of and below `main`'s frame's top-left corner (the decimal
// separator dialog).
void PlaceFromCorner(QWidget& window, const QWidget& main, QPoint offset);

}  // namespace airv::ui

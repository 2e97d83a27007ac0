/*
 * Puts a top-level window's outer frame at an asked point, and works out the points for opening
 * beside or right of the main window. A window not yet shown is moved, its native window is
 * created, and a one-shot filter on that native window sets the frame position on its show event.
 * A window already shown has its frame moved at once. The position rules are plain functions that
 * the placing functions feed with the main window's frame and screen.
 */
#include "ui/common/window_placement.h"

#include <QEvent>
#include <QObject>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace airv::ui {

namespace {

// Watches the native window: its show event comes after the widget's size
// is settled and before the window is mapped.
class FramePlacer final : public QObject {
  public:
    // Parented to the native window, so a placer whose show never comes is deleted with that
    // window.
    FramePlacer(QWindow& window, QPoint position)
        : QObject(&window), window_(window), position_(position) {
        window.installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Acts on the first show only: it unhooks itself and deletes itself later, so each placer
        // sets the frame position at most once.
        if (watched == &window_ && event->type() == QEvent::Show) {
            window_.removeEventFilter(this);
            window_.setFramePosition(position_);
            deleteLater();
        }
        // Never swallows the event; the show goes on as usual.
        return false;
    }

  private:
    QWindow& window_;
    QPoint position_;
};

}  // namespace

void PlaceFrameAt(QWidget& window, QPoint framePosition) {
    // A shown window without a native handle is left where it is.
    if (window.isVisible()) {
        if (QWindow* handle = window.windowHandle()) handle->setFramePosition(framePosition);
        return;
    }
    // Until it shows, the widget itself reports the asked place.
    window.move(framePosition);
    window.winId();  // the native window exists from here on
    if (QWindow* handle = window.windowHandle()) {
        // A second call before the show replaces the pending position instead of adding a second
        // placer.
        for (auto* old : handle->findChildren<FramePlacer*>(Qt::FindDirectChildrenOnly)) delete old;
        new FramePlacer(*handle, framePosition);
    }
}

// The left edge lands one past the main frame's right edge, for example left 100 and width 400
// give x 500.
QPoint RightOfPosition(const QRect& mainFrame, TopEdge top, int screenTop) {
    return {mainFrame.left() + mainFrame.width(),
            top == TopEdge::LevelWithMain ? mainFrame.top() : screenTop};
}

void PlaceRightOf(QWidget& window, const QWidget& main, TopEdge top) {
    const QScreen* screen = main.screen();
    const int screenTop = screen != nullptr ? screen->geometry().top() : 0;
    PlaceFrameAt(window, RightOfPosition(main.frameGeometry(), top, screenTop));
}

BesidePlacement BesidePosition(const QRect& main, QSize frameSize, const QRect& screen) {
    BesidePlacement out;
    int x = 0;
    // QRect right() is the last pixel, hence the +1: main right 499, width 300 and screen right
    // 1919 give 800 <= 1920, so x is 500.
    if (main.right() + 1 + frameSize.width() <= screen.right() + 1) {
        x = main.right() + 1;
    } else if (main.left() - frameSize.width() >= screen.left()) {
        x = main.left() - frameSize.width();
    } else {
        return out;
    }
    // The lowest top that keeps the bottom on screen: bottom 1079 and height 400 give 680, so a
    // main top of 900 is moved up to 680. A frame taller than the screen keeps the screen top.
    const int lowestTop = std::max(screen.top(), screen.bottom() + 1 - frameSize.height());
    out.fits = true;
    out.framePosition = QPoint(x, std::clamp(main.top(), screen.top(), lowestTop));
    return out;
}

bool PlaceBeside(QWidget& window, const QWidget& main) {
    const QRect outer = main.frameGeometry();
    const QRect inner = main.geometry();
    // The title bar and border thickness of the main window, added to the placed window's client
    // size.
    const QSize frame(outer.width() - inner.width(), outer.height() - inner.height());
    // Settles the window's size from its contents before that size is read.
    window.adjustSize();
    const QScreen* screen = main.screen();
    if (screen == nullptr) return false;
    const BesidePlacement at =
        BesidePosition(outer, window.size() + frame, screen->availableGeometry());
    if (at.fits) PlaceFrameAt(window, at.framePosition);
    return at.fits;
}

void PlaceFromCorner(QWidget& window, const QWidget& main, QPoint offset) {
    PlaceFrameAt(window, main.frameGeometry().topLeft() + offset);
}

}  // namespace airv::ui

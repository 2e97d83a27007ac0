/*
 * Sets a window's frame position in the native window's Show event, through a one-shot event
 * filter object that removes and deletes itself after acting. It also works out a spot for a
 * window beside the main one. PlaceFrameWhenShown deletes any placer still waiting on the same
 * window, so only the latest request takes effect.
 */
#include "ui/common/frame_placement.h"

#include <QEvent>
#include <QObject>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace airv::ui {

namespace {

// Watches the native window: its show event comes after the widget's size
// is settled and before the window is mapped.
class FramePlacer final : public QObject {
  public:
    FramePlacer(QWindow& window, QPoint position)
        : QObject(&window), window_(window), position_(position) {
        window.installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Show) {
            window_.removeEventFilter(this);
            window_.setFramePosition(position_);
            deleteLater();
        }
        // Always lets the event through, so showing goes on as usual.
        return false;
    }

  private:
    QWindow& window_;
    QPoint position_;
};

}  // namespace

void PlaceFrameWhenShown(QWidget& window, QPoint framePosition) {
    // The native window and its QWindow handle exist only after winId(); without it windowHandle()
    // can be null and nothing would be placed.
    window.winId();  // the native window exists from here on
    if (QWindow* handle = window.windowHandle()) {
        // Drops a pending earlier request so two filters do not both set the position.
        for (auto* old : handle->findChildren<FramePlacer*>(Qt::FindDirectChildrenOnly)) delete old;
        new FramePlacer(*handle, framePosition);
    }
}

BesidePlacement PlaceBeside(const QRect& main, QSize frameSize, const QRect& screen) {
    BesidePlacement out;
    int x = 0;
    // Right side first. Example: main spans x 0 to 799, the frame is 300 wide and the screen spans
    // 0 to 1279: 800 + 300 = 1100 <= 1280, so x = 800.
    if (main.right() + 1 + frameSize.width() <= screen.right() + 1) {
        x = main.right() + 1;
    } else if (main.left() - frameSize.width() >= screen.left()) {
        x = main.left() - frameSize.width();
    } else {
        return out;
    }
    // The lowest top that still shows the whole frame. Example: screen rows 0 to 1023 and frame
    // height 400 give 624, so a main top of 700 is clamped to 624. A frame taller than the screen
    // keeps the screen's top.
    const int lowestTop = std::max(screen.top(), screen.bottom() + 1 - frameSize.height());
    out.fits = true;
    out.framePosition = QPoint(x, std::clamp(main.top(), screen.top(), lowestTop));
    return out;
}

}  // namespace airv::ui

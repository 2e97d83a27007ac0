// Where a window goes beside the main window, by their outer frames.
#include <gtest/gtest.h>

#include "ui/common/frame_placement.h"

namespace airv::ui {
namespace {

// Each case gives the main window's outer frame and the new window's size on a 1280 x 800 screen,
// and expects either no fit or the new frame's top-left corner. For example, "exactly room on the
// right" ends the main frame at x 860, and 860 + 420 reaches the screen's right edge of 1280
// exactly. "Low main window" puts the top at 600, but 600 + 313 would pass 800, so the top moves
// up to 800 - 313 = 487.
TEST(PlaceBeside, RightElseLeftTopsLevelAndKeptOnTheScreen) {
    const QRect screen(0, 0, 1280, 800);
    struct Case {
        const char* what;
        QRect main;
        QSize size;
        bool fits;
        QPoint at;
    };
    const Case cases[] = {
        {"room on the right", QRect(0, 0, 443, 414), QSize(420, 313), true, QPoint(443, 0)},
        {"exactly room on the right", QRect(0, 0, 860, 414), QSize(420, 313), true, QPoint(860, 0)},
        {"one pixel short on the right: left", QRect(861, 0, 300, 414), QSize(420, 313), true,
         QPoint(441, 0)},
        {"exactly room on the left", QRect(420, 50, 860, 414), QSize(420, 313), true,
         QPoint(0, 50)},
        {"no room either side", QRect(300, 0, 700, 414), QSize(420, 313), false, QPoint()},
        {"low main window: moved up to stay on screen", QRect(0, 600, 443, 200), QSize(420, 313),
         true, QPoint(443, 487)},
        {"taller than the screen: top edge on screen", QRect(0, 100, 443, 200), QSize(420, 900),
         true, QPoint(443, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BesidePlacement out = PlaceBeside(c.main, c.size, screen);
        EXPECT_EQ(out.fits, c.fits);
        // The position is only checked when the window fits, because a non-fitting result carries
        // no position to compare.
        if (c.fits) {
            EXPECT_EQ(out.framePosition.x(), c.at.x());
            EXPECT_EQ(out.framePosition.y(), c.at.y());
        }
    }
    // A screen that does not start at the origin (a second monitor).
    const BesidePlacement second =
        PlaceBeside(QRect(1280, 0, 443, 414), QSize(420, 313), QRect(1280, 0, 1024, 768));
    // The right side is measured from the screen's own left edge: 1280 + 443 = 1723.
    EXPECT_TRUE(second.fits);
    EXPECT_EQ(second.framePosition, QPoint(1723, 0));
}

}  // namespace
}  // namespace airv::ui

// Where windows go beside the main window, by their outer frames: the rules
// as geometry, and the helper on real widgets (offscreen, where a frame has no
// thickness; tests/wm checks them under a window manager).
#include <QMainWindow>
#include <QTest>
#include <functional>

#include <gtest/gtest.h>

#include "ui/common/window_placement.h"

namespace airv::ui {
namespace {

// The position is the main rectangle's left plus its width, together with either the main window's
// top or the screen's top. For example, 100 + 300 gives x = 400.
TEST(WindowPlacement, RightOfTheMainWindowTopLevelOrAtTheScreenTop) {
    struct Case {
        const char* what;
        QRect main;
        TopEdge top;
        int screenTop;
        QPoint at;
    };
    const Case cases[] = {
        {"list beside the main window at the corner", QRect(0, 0, 443, 414), TopEdge::LevelWithMain,
         0, QPoint(443, 0)},
        {"list beside a moved main window", QRect(100, 80, 300, 200), TopEdge::LevelWithMain, 0,
         QPoint(400, 80)},
        {"graph: top of the screen", QRect(100, 80, 300, 200), TopEdge::ScreenTop, 0,
         QPoint(400, 0)},
        {"graph on a second screen below the first", QRect(100, 900, 300, 200), TopEdge::ScreenTop,
         800, QPoint(400, 800)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case runs the pure geometry with no widgets, and the trace names the case that
        // fails.
        EXPECT_EQ(RightOfPosition(c.main, c.top, c.screenTop), c.at);
    }
}

TEST(WindowPlacement, EveryPlacementLandsBeforeAndAfterTheShow) {
    QMainWindow main;
    main.setGeometry(30, 40, 320, 240);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // Targets are measured from the main window's outer frame, so they hold with any frame
    // thickness.
    const QRect frame = main.frameGeometry();
    struct Case {
        const char* what;
        std::function<void(QWidget&)> place;
        QPoint at;
    };
    const Case cases[] = {
        {"right of, tops level", [&](QWidget& w) { PlaceRightOf(w, main, TopEdge::LevelWithMain); },
         QPoint(frame.right() + 1, frame.top())},
        {"right of, at the top", [&](QWidget& w) { PlaceRightOf(w, main, TopEdge::ScreenTop); },
         QPoint(frame.right() + 1, 0)},
        {"from the corner", [&](QWidget& w) { PlaceFromCorner(w, main, QPoint(8, 56)); },
         frame.topLeft() + QPoint(8, 56)},
        {"beside", [&](QWidget& w) { EXPECT_TRUE(PlaceBeside(w, main)); },
         QPoint(frame.right() + 1, frame.top())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        window.resize(200, 150);
        // The helper runs before the widget is shown.
        c.place(window);
        // Until it shows, the widget reports the asked place as its own.
        EXPECT_EQ(window.pos(), c.at) << "before the show";
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(window.frameGeometry().topLeft(), c.at) << "shown";
        // A shown window is placed at once.
        PlaceFrameAt(window, QPoint(12, 34));
        // The move may reach the window later, so the comparison is retried until it holds or
        // times out.
        QTRY_COMPARE(window.frameGeometry().topLeft(), QPoint(12, 34));
    }
}

TEST(WindowPlacement, BesideIsRightElseLeftTopsLevelAndKeptOnTheScreen) {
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
        // The window goes right if main.right + 1 + width fits the screen, otherwise to the left,
        // and otherwise it does not fit. Example: 861 + 300 = 1161, and 1161 + 420 passes 1280, so
        // it goes left at 861 − 420 = 441. Low main: 600 + 313 passes 800, so y becomes 800 − 313
        // = 487. A window taller than the screen keeps y = 0.
        const BesidePlacement out = BesidePosition(c.main, c.size, screen);
        EXPECT_EQ(out.fits, c.fits);
        if (c.fits) {
            EXPECT_EQ(out.framePosition.x(), c.at.x());
            EXPECT_EQ(out.framePosition.y(), c.at.y());
        }
    }
    // A screen that does not start at the origin (a second monitor).
    const BesidePlacement second =
        BesidePosition(QRect(1280, 0, 443, 414), QSize(420, 313), QRect(1280, 0, 1024, 768));
    EXPECT_TRUE(second.fits);
    // The second screen's own bounds are used: x = 1280 + 443 = 1723.
    EXPECT_EQ(second.framePosition, QPoint(1723, 0));
}

}  // namespace
}  // namespace airv::ui

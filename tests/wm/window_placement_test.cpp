// Where the windows land and what their frames offer under openbox: the
// main window's outer frame at the screen's corner, the Alarm window beside
// the main window, and no maximise button on the dialogs or the main window.
#include <QScreen>
#include <QTest>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "support/fake_image_printer.h"
#include "ui/alarm/alarm_dialog.h"
#include "ui/common/window_placement.h"
#include "ui/graphs/graph_window.h"
#include "ui/lists/list_window.h"
#include "ui/logger/memory_window.h"
#include "ui/main/number_change.h"
#include "ui/main/startup.h"
#include "ui/panel_test_support.h"
#include "ui/recording_test_support.h"
#include "ui/summary/summary_controller.h"
#include "ui/summary/summary_window.h"
#include "wm_environment.h"

namespace airv::ui {
namespace {

using airv::testing::FrameFromX;
using airv::testing::WaitUntilFramed;

// Stops the test when the window-manager session failed to start, with the reason.
#define ASSERT_WM() \
    ASSERT_NE(airv::testing::WmSession(), nullptr) << airv::testing::StartError().toStdString()

// Waits until the manager has framed the window, then reads its outer frame from X by window id.
// Both steps fail non-fatally, so an empty rectangle can come back, and the caller's comparisons
// then fail.
QRect FramedRect(QWidget& window) {
    QString error;
    EXPECT_TRUE(WaitUntilFramed(window, &error)) << error.toStdString();
    const QRect frame = FrameFromX(window.winId(), &error);
    EXPECT_FALSE(frame.isEmpty()) << error.toStdString();
    return frame;
}

// The outer frame, title bar included, is at (0,0). The client area's top is then below 0, and
// Qt's frame geometry agrees with what X reports.
TEST(WmPlacement, MainWindowFrameAtTheScreenCorner) {
    ASSERT_WM();
    testing::PanelRig rig;
    rig.panel->show();
    const QRect frame = FramedRect(*rig.panel);
    EXPECT_EQ(frame.topLeft(), QPoint(0, 0));
    // The title bar lies above the client area, on the screen.
    EXPECT_GT(rig.panel->geometry().top(), 0);
    EXPECT_EQ(rig.panel->frameGeometry().topLeft(), QPoint(0, 0));
}

TEST(WmPlacement, AlarmOpensBesideTheMainWindowWhereTheScreenAllows) {
    ASSERT_WM();
    enum class Side { Right, Left };
    struct Case {
        const char* what;
        bool moveMain;
        int mainRightGap;  // room left of the screen's right edge, when moved
        int mainTop;
        Side side;
    };
    const Case cases[] = {
        {"main window at the corner", false, 0, 0, Side::Right},
        {"no room on the right", true, 40, 0, Side::Left},
        {"low on the screen: kept on screen", true, 40, 600, Side::Left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::PanelRig rig;
        rig.panel->show();
        QRect main = FramedRect(*rig.panel);
        const QRect screen = rig.panel->screen()->availableGeometry();
        if (c.moveMain) {
            // Puts the main window's frame this many pixels short of the screen's right edge. For
            // example, with screen right 1919, a gap of 40 and a width of 600, x = 1920 - 40 - 600
            // = 1280, which leaves 40 px on the right.
            rig.panel->move(screen.right() + 1 - c.mainRightGap - main.width(), c.mainTop);
            main = FramedRect(*rig.panel);
        }
        rig.panel->RunCommand(ui::Command::Alarm);
        AlarmDialog* alarm = rig.panel->AlarmWindow();
        ASSERT_NE(alarm, nullptr);
        const QRect frame = FramedRect(*alarm);
        EXPECT_FALSE(frame.intersects(main)) << "over the main window";
        EXPECT_TRUE(screen.contains(frame)) << "off the screen";
        if (c.side == Side::Right) {
            // Beside the main window with no gap and no overlap: on the right, the next pixel
            // after the main window's right edge; on the left, ending just before its left edge.
            EXPECT_EQ(frame.left(), main.right() + 1);
        } else {
            EXPECT_EQ(frame.right() + 1, main.left());
        }
        // Top edges are level unless the Alarm window would then run off the bottom. For example,
        // with main top 600, screen bottom 1079 and frame height 700, the top is min(600, 380) =
        // 380.
        EXPECT_EQ(frame.top(), std::min(main.top(), screen.bottom() + 1 - frame.height()));
        // The screenshot is only kept for the first case, with the main window at the corner.
        if (!c.moveMain) airv::testing::KeepScreenshot("AIRV_WM_SCREENSHOT_ALARM");
    }
}

// A graph window with nothing drawn: placement is the same for both graphs.
class BlankGraph final : public GraphWindow {
  public:
    using GraphWindow::GraphWindow;
    // Draws nothing and ignores language changes, so only the base window's placement is
    // exercised.
    void LayOut(QSize) override {}
    void FollowLanguage() override {}
};

TEST(WmPlacement, EveryWindowLandsWhereItsRuleSays) {
    ASSERT_WM();
    testing::PanelRig rig;
    rig.panel->show();
    QRect main = FramedRect(*rig.panel);
    // Off the screen's corner, so that "tops level" and "the top of the
    // screen" are different places.
    rig.panel->move(40, 60);
    ASSERT_TRUE(QTest::qWaitFor([&] { return FramedRect(*rig.panel).top() > 0; }, 3000));
    main = FramedRect(*rig.panel);
    // The screen's full geometry is used here, not its available geometry.
    const int screenTop = rig.panel->screen()->geometry().top();
    testing::FakeImagePrinter printer;
    struct Case {
        const char* what;
        std::function<std::unique_ptr<QWidget>()> open;
        QPoint frameAt;
    };
    // Each case opens and places its window, and returns the window it owns. The lambdas refer to
    // the rig, main and printer, which outlive the loop.
    const Case cases[] = {
        {"data list: right of, tops level",
         [&] {
             auto list = std::make_unique<ListWindow>(ListKind::DataList, nullptr);
             PlaceRightOf(*list, *rig.panel, TopEdge::LevelWithMain);
             return list;
         },
         QPoint(main.right() + 1, main.top())},
        {"logger memory window: right of, tops level",
         [&] {
             auto memory = std::make_unique<MemoryWindow>(rig.panel);
             PlaceRightOf(*memory, *rig.panel, TopEdge::LevelWithMain);
             return memory;
         },
         QPoint(main.right() + 1, main.top())},
        {"graph: right of, at the top of the screen",
         [&] {
             auto graph = std::make_unique<BlankGraph>(QStringLiteral("RealTimeGraph"),
                                                       texts::Str::StrRealTimeGraph, QFont(),
                                                       printer, nullptr, nullptr);
             PlaceRightOf(*graph, *rig.panel, TopEdge::ScreenTop);
             return graph;
         },
         QPoint(main.right() + 1, screenTop)},
        {"number format dialog: from the main window's corner",
         [&] {
             // The number format dialog is placed by its own code; its frame is expected 8 px
             // right of and 56 px below the main window's corner.
             return std::make_unique<NumberChange>(rig.state, rig.platform, *rig.session,
                                                   rig.panel);
         },
         main.topLeft() + QPoint(8, 56)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each window is destroyed at the end of its iteration, before the next one opens.
        const std::unique_ptr<QWidget> window = c.open();
        window->show();
        EXPECT_EQ(FramedRect(*window).topLeft(), c.frameAt);
    }
}

// A summary opens beside the list it summarises: right of it where the
// screen has room, else left of it, tops level.
TEST(WmPlacement, ASummaryOpensBesideItsList) {
    ASSERT_WM();
    enum class Side { Right, Left };
    const struct {
        const char* what;
        bool atLeftEdge;  // the list moved to the screen's left edge, else its right edge
        Side side;
    } cases[] = {
        {"list at the left edge", true, Side::Right},
        {"list at the right edge", false, Side::Left},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::RecordingRig rig;
        rig.panel->show();
        FramedRect(*rig.panel);
        // One data line gives the summary a record to summarise.
        ListWindow* data = rig.lists->OpenDataList();
        ASSERT_NE(data, nullptr);
        data->Model().AppendLine("1\t14:05:02\t612\t23.4\t12.2\t16.6\t49.5\t74.1\t54.0\t61.9");
        data->show();
        const QRect screen = data->screen()->availableGeometry();
        const QRect placed = FramedRect(*data);
        // Moves the list's frame to the screen's left edge, or so that its right edge meets the
        // screen's right edge, 100 px below the top. The wait below holds until the manager has
        // applied the move.
        PlaceFrameAt(*data, {c.atLeftEdge ? screen.left() : screen.right() + 1 - placed.width(),
                             screen.top() + 100});
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return FramedRect(*data).top() == screen.top() + 100; }, 3000));
        const QRect list = FramedRect(*data);
        // Triggering the list's summary button must open exactly one summary window.
        data->Button(Command::SummaryList)->trigger();
        ASSERT_EQ(rig.workspace->Summaries()->Windows().size(), 1u);
        SummaryWindow* summary = rig.workspace->Summaries()->Windows().front();
        const QRect frame = FramedRect(*summary);
        EXPECT_EQ(frame.top(), list.top());
        if (c.side == Side::Right) {
            EXPECT_EQ(frame.left(), list.right() + 1);
        } else {
            EXPECT_EQ(frame.right(), list.left() - 1);
        }
        EXPECT_TRUE(screen.contains(frame)) << "off the screen";
    }
}

// Close must be among the allowed actions. An empty action list, such as one from a failed read,
// cannot then pass as "no maximise".
TEST(WmDecorations, WindowsOfferNoMaximise) {
    ASSERT_WM();
    testing::PanelRig rig;
    PortWindow port;
    NumberChange numberChange(rig.state, rig.fakes.platform, *rig.session, rig.panel);
    rig.panel->show();
    rig.panel->RunCommand(ui::Command::Alarm);
    port.show();
    numberChange.show();
    QWidget* windows[] = {rig.panel, &port, rig.panel->AlarmWindow(), &numberChange};
    for (QWidget* window : windows) {
        SCOPED_TRACE(window->objectName().toStdString());
        QString error;
        ASSERT_TRUE(WaitUntilFramed(*window, &error)) << error.toStdString();
        const QStringList actions = airv::testing::AllowedActions(window->winId(), &error);
        ASSERT_TRUE(actions.contains(QStringLiteral("_NET_WM_ACTION_CLOSE")))
            << error.toStdString() << actions.join(' ').toStdString();
        EXPECT_FALSE(actions.contains(QStringLiteral("_NET_WM_ACTION_MAXIMIZE_HORZ")));
        EXPECT_FALSE(actions.contains(QStringLiteral("_NET_WM_ACTION_MAXIMIZE_VERT")));
    }
}

}  // namespace
}  // namespace airv::ui

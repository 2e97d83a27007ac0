// Where the windows land and what their frames offer under openbox: the
// main window's outer frame at the screen's corner, the Alarm window beside
// the main window, and no maximise button on the dialogs or the main window.
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include "ui/alarm/alarm_dialog.h"
#include "ui/lists/list_window.h"
#include "ui/main/number_change.h"
#include "ui/main/startup.h"
#include "ui/panel_test_support.h"
#include "wm_environment.h"

namespace airv::ui {
namespace {

using airv::testing::FrameFromX;
using airv::testing::WaitUntilFramed;

#define ASSERT_WM() \
    ASSERT_NE(airv::testing::WmSession(), nullptr) << airv::testing::StartError().toStdString()

QRect FramedRect(QWidget& window) {
    QString error;
    EXPECT_TRUE(WaitUntilFramed(window, &error)) << error.toStdString();
    const QRect frame = FrameFromX(window.winId(), &error);
    EXPECT_FALSE(frame.isEmpty()) << error.toStdString();
    return frame;
}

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
            EXPECT_EQ(frame.left(), main.right() + 1);
        } else {
            EXPECT_EQ(frame.right() + 1, main.left());
        }
        EXPECT_EQ(frame.top(), std::min(main.top(), screen.bottom() + 1 - frame.height()));
        if (!c.moveMain) airv::testing::KeepScreenshot("AIRV_WM_SCREENSHOT_ALARM");
    }
}

TEST(WmPlacement, DataListOpensJustRightOfTheMainWindow) {
    ASSERT_WM();
    testing::PanelRig rig;
    rig.panel->show();
    const QRect main = FramedRect(*rig.panel);
    ListWindow list(ListKind::DataList, nullptr);
    list.PlaceRightOf(*rig.panel);
    list.show();
    const QRect frame = FramedRect(list);
    EXPECT_EQ(frame.left(), main.right() + 1);
    EXPECT_EQ(frame.top(), main.top());
}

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

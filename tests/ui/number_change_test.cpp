// The decimal separator dialog opened from the toolbar.
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include "panel_test_support.h"
#include "ui/alarm/alarm_dialog.h"
#include "ui/main/number_change.h"

namespace airv::ui {
namespace {

using testing::PanelRig;

// Runs the "changeformat" command; while the modal dialog is up, `act` works on it.
void RunChangeFormat(Panel& panel, const std::function<void(NumberChange&)>& act) {
    // Stays false unless the timer callback found the dialog, so the final EXPECT_TRUE fails when
    // the command returned without ever showing it.
    bool seen = false;
    // A zero-delay timer fires only once an event loop runs, and RunCommand enters the modal
    // dialog's own loop, so the callback works on the dialog while it is open; without that loop
    // it does not fire before the check below.
    QTimer::singleShot(0, &panel, [&] {
        auto* dialog = qobject_cast<NumberChange*>(QApplication::activeModalWidget());
        if (dialog == nullptr) dialog = panel.findChild<NumberChange*>();
        // A failed ASSERT here returns only from the lambda, which leaves seen false and act
        // uncalled.
        ASSERT_NE(dialog, nullptr);
        seen = true;
        act(*dialog);
    });
    panel.RunCommand(ui::Command::NumberFormat);
    EXPECT_TRUE(seen);
}

QByteArray SettingsBytes(const PanelRig& rig) {
    QFile file(rig.dir.filePath(QStringLiteral("airvantis.tmp")));
    // The "<missing>" marker makes an absent file show up plainly in a failed comparison, rather
    // than as empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST(NumberChange, CommaChoiceIsWrittenClosesTheAlarmWindowAndShowsCommas) {
    PanelRig rig;
    rig.panel->show();
    rig.panel->move(40, 30);
    rig.panel->RunCommand(ui::Command::Alarm);
    ASSERT_NE(rig.panel->AlarmWindow(), nullptr);
    QSignalSpy changed(rig.panel, &Panel::numberFormatChanged);

    RunChangeFormat(*rig.panel, [&](NumberChange& dialog) {
        EXPECT_TRUE(dialog.isModal());
        // The panel was moved to (40, 30), so the fixed (8, 56) offset from its frame corner is
        // checked away from the screen origin.
        EXPECT_EQ(dialog.pos(), rig.panel->frameGeometry().topLeft() + QPoint(8, 56));
        auto* english = dialog.findChild<QRadioButton*>(QStringLiteral("Englishformat"));
        auto* spain = dialog.findChild<QRadioButton*>(QStringLiteral("SpainFormat"));
        EXPECT_EQ(english->text(),
                  QStringLiteral("for countries using \".\" as a decimal separator"));
        EXPECT_EQ(spain->text(),
                  QStringLiteral("for countries using \",\" as a decimal separator"));
        EXPECT_TRUE(english->isChecked());
        EXPECT_FALSE(spain->isChecked());
        spain->click();
        dialog.findChild<QPushButton*>(QStringLiteral("OK_btn"))->click();
    });

    // The comma choice is stored as "01" plus CRLF; the point choice further down is stored as
    // "00".
    EXPECT_EQ(SettingsBytes(rig), QByteArray("01\r\n"));
    EXPECT_EQ(rig.panel->NumberFormat(), 1u);
    EXPECT_EQ(changed.size(), 1);
    // Deferred deletions are processed first, and the closed alarm window is expected to be gone
    // only after them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(rig.panel->AlarmWindow(), nullptr);
    rig.Frame(testing::Raw(0, 500, 450, 250));
    // 250 tenths of a degree show as 25,0, with the comma now in force.
    EXPECT_EQ(rig.Text("LblTemperature"), QStringLiteral("25,0"));
    EXPECT_TRUE(rig.fakes.messageBox.shown.empty());

    // Reopened, the dialog shows the comma choice; the point goes back to "00".
    RunChangeFormat(*rig.panel, [&](NumberChange& dialog) {
        EXPECT_TRUE(dialog.findChild<QRadioButton*>(QStringLiteral("SpainFormat"))->isChecked());
        dialog.findChild<QRadioButton*>(QStringLiteral("Englishformat"))->click();
        dialog.findChild<QPushButton*>(QStringLiteral("OK_btn"))->click();
    });
    EXPECT_EQ(SettingsBytes(rig), QByteArray("00\r\n"));
    EXPECT_EQ(rig.panel->NumberFormat(), 0u);
}

TEST(NumberChange, UnwritableSettingsAreToldOnceAndTheChoiceStillHolds) {
    PanelRig rig;
    // A settings folder that does not exist makes every write fail.
    rig.state.settingsFolder = rig.dir.filePath(QStringLiteral("missing/folder")).toStdString();
    auto chooseComma = [](NumberChange& dialog) {
        dialog.findChild<QRadioButton*>(QStringLiteral("SpainFormat"))->click();
        dialog.findChild<QPushButton*>(QStringLiteral("OK_btn"))->click();
    };
    RunChangeFormat(*rig.panel, chooseComma);
    // The comma is chosen twice and the write fails both times, yet only one information box is
    // raised, and the chosen format still holds in the panel.
    RunChangeFormat(*rig.panel, chooseComma);
    EXPECT_EQ(rig.panel->NumberFormat(), 1u);
    ASSERT_EQ(rig.fakes.messageBox.shown.size(), 1u);
    EXPECT_EQ(rig.fakes.messageBox.shown[0].icon, MessageBox::Icon::Information);
}

}  // namespace
}  // namespace airv::ui

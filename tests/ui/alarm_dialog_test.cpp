// The alarm window and the alarm evaluation as the main window runs it.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include "panel_test_support.h"
#include "ui/alarm/alarm_dialog.h"

namespace airv::ui {
namespace {

using testing::PanelRig;
using testing::Raw;

// Find returns null when no alarm window is open. Box, SetBox and ClickOk dereference what it
// returns, so they need an open window and a child with that object name.
struct AlarmRig : PanelRig {
    // Runs the Alarm command as a toolbar press would, and returns the window it opened, which may
    // be null.
    AlarmDialog* Open() {
        panel->RunCommand(ui::Command::Alarm);
        return panel->AlarmWindow();
    }
    template <typename T>
    T* Find(const char* name) {
        AlarmDialog* window = panel->AlarmWindow();
        return window ? window->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
    QLineEdit* Box(const char* name) { return Find<QLineEdit>(name); }
    void SetBox(const char* name, const char* text) {
        Box(name)->setText(QString::fromLatin1(text));
    }
    void ClickOk() { Find<QPushButton>("CmdOK")->click(); }
    // Posted deferred deletions run first, so that a window closed through deleteLater is really
    // gone before AlarmWindow() is asked.
    bool Closed() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return panel->AlarmWindow() == nullptr;
    }
};

TEST(AlarmDialog, OpeningFillsFromTheRecordWithoutChangingIt) {
    AlarmRig rig;
    rig.state.alarmLimits.AlarmUnit = 'F';
    rig.state.alarmLimits.TempAlarmOn = true;
    rig.state.alarmLimits.CO2AlarmOn = true;
    rig.state.alarmLimits.TempHighF = 99.5;
    // The Fahrenheit limits are shown: 99.5 as set, a low of -4 F (the -20 C default, -20 × 1.8 +
    // 32), a humidity high of 100 and a carbon dioxide high of 6000.
    ASSERT_NE(rig.Open(), nullptr);
    EXPECT_TRUE(rig.panel->AlarmWindow()->isVisible());
    EXPECT_TRUE(rig.Find<QRadioButton>("OptF")->isChecked());
    EXPECT_FALSE(rig.Find<QRadioButton>("OptC")->isChecked());
    EXPECT_EQ(rig.Box("TTH")->text(), QStringLiteral("99.5"));
    EXPECT_EQ(rig.Box("TTL")->text(), QStringLiteral("-4"));
    EXPECT_EQ(rig.Box("THH")->text(), QStringLiteral("100"));
    EXPECT_EQ(rig.Box("TPH")->text(), QStringLiteral("6000"));
    // One row per quantity: its check box, its high limit box, that box's caption, and whether it
    // should start ticked. Only temperature and carbon dioxide were switched on above.
    struct Row {
        const char* check;
        const char* high;
        const char* caption;
        bool on;
    };
    for (const Row& row : {Row{"CkT", "TTH", "PTH", true}, Row{"CkRH", "THH", "PHH", false},
                           Row{"CkD", "TDH", "PDH", false}, Row{"CkW", "TWH", "PWH", false},
                           Row{"CkP", "TPH", "PPH", true}}) {
        SCOPED_TRACE(row.check);
        EXPECT_EQ(rig.Find<QCheckBox>(row.check)->isChecked(), row.on);
        EXPECT_EQ(rig.Box(row.high)->isVisible(), row.on);
        EXPECT_EQ(rig.Find<QLabel>(row.caption)->isVisible(), row.on);
    }
    // Opening is not a click: the unit option and check boxes changed nothing.
    EXPECT_TRUE(rig.state.alarmLimits.TempAlarmOn);
    EXPECT_TRUE(rig.state.alarmLimits.CO2AlarmOn);
    EXPECT_EQ(rig.state.alarmLimits.AlarmUnit, 'F');
}

TEST(AlarmDialog, CheckBoxSwitchesTheAlarmAtOnceAndShowsFilledBoxes) {
    AlarmRig rig;
    rig.Open();
    // Dew starts off, so its limits stay hidden until the box is ticked. Ticking shows the Celsius
    // defaults, 60 and -20.
    auto* dew = rig.Find<QCheckBox>("CkD");
    dew->click();
    EXPECT_TRUE(rig.state.alarmLimits.DewAlarmOn);
    EXPECT_TRUE(rig.Box("TDH")->isVisible());
    EXPECT_TRUE(rig.Find<QLabel>("PDL")->isVisible());
    EXPECT_EQ(rig.Box("TDH")->text(), QStringLiteral("60"));
    EXPECT_EQ(rig.Box("TDL")->text(), QStringLiteral("-20"));
    // The second click switches the alarm off again and hides both the box and its caption.
    dew->click();
    EXPECT_FALSE(rig.state.alarmLimits.DewAlarmOn);
    EXPECT_FALSE(rig.Box("TDH")->isVisible());
    EXPECT_FALSE(rig.Find<QLabel>("PDH")->isVisible());
    // Closing with the close box keeps an on/off change already made.
    rig.Find<QCheckBox>("CkW")->click();
    rig.panel->AlarmWindow()->close();
    EXPECT_TRUE(rig.Closed());
    EXPECT_TRUE(rig.state.alarmLimits.WetAlarmOn);
}

TEST(AlarmDialog, UnitOptionClickSwitchesOffAllButCarbonDioxide) {
    AlarmRig rig;
    rig.Open();
    // Temperature, humidity and carbon dioxide all start off, so one click each turns them on.
    for (const char* check : {"CkT", "CkRH", "CkP"}) rig.Find<QCheckBox>(check)->click();
    ASSERT_TRUE(rig.state.alarmLimits.TempAlarmOn && rig.state.alarmLimits.HumAlarmOn);
    // The option click changes the unit and turns off each ticked alarm except carbon dioxide. It
    // also unticks their boxes and hides their limits.
    rig.Find<QRadioButton>("OptF")->click();
    const alarms::AlarmLimits& limits = rig.state.alarmLimits;
    EXPECT_EQ(limits.AlarmUnit, 'F');
    EXPECT_FALSE(limits.TempAlarmOn);
    EXPECT_FALSE(limits.HumAlarmOn);
    EXPECT_TRUE(limits.CO2AlarmOn);
    EXPECT_FALSE(rig.Find<QCheckBox>("CkT")->isChecked());
    EXPECT_FALSE(rig.Find<QCheckBox>("CkRH")->isChecked());
    EXPECT_TRUE(rig.Find<QCheckBox>("CkP")->isChecked());
    EXPECT_FALSE(rig.Box("TTH")->isVisible());
    EXPECT_FALSE(rig.Box("THL")->isVisible());
    EXPECT_TRUE(rig.Box("TPH")->isVisible());
    // Ticking temperature now shows the Fahrenheit limits.
    rig.Find<QCheckBox>("CkT")->click();
    // 140 F is the 60 C default high (60 × 1.8 + 32).
    EXPECT_EQ(rig.Box("TTH")->text(), QStringLiteral("140"));
}

TEST(AlarmDialog, InvalidEntriesAreRefusedAndNothingIsStored) {
    struct Case {
        const char* name;
        const char* box;
        const char* text;
        const char* otherBox;
        const char* otherText;
    };
    // Each case first types 30 as the temperature high, then the entry under test. A low equal to
    // the high is refused even while the temperature alarm is off. An empty dew low is refused
    // though its row is hidden. 7000 is above the default carbon dioxide high of 6000. "-" and "x"
    // both read as 0, so the humidity low equals the high.
    const Case cases[] = {
        {"low equal to high on an alarm that is off", "TTL", "30", nullptr, nullptr},
        {"empty hidden box", "TDL", "", nullptr, nullptr},
        {"low above high", "TPL", "7000", nullptr, nullptr},
        {"texts without a number both read 0", "THH", "-", "THL", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlarmRig rig;
        rig.Open();
        rig.SetBox("TTH", "30");
        rig.SetBox(c.box, c.text);
        if (c.otherBox != nullptr) rig.SetBox(c.otherBox, c.otherText);
        rig.ClickOk();
        // Exactly one critical message appears and the window stays open. The stored high is still
        // the default 60 C, so no part of the entry was kept.
        ASSERT_EQ(rig.fakes.messageBox.shown.size(), 1u);
        EXPECT_EQ(rig.fakes.messageBox.shown[0].text,
                  QStringLiteral("Invalid settings, try again!"));
        EXPECT_EQ(rig.fakes.messageBox.shown[0].icon, MessageBox::Icon::Critical);
        EXPECT_FALSE(rig.Closed());
        EXPECT_EQ(rig.state.alarmLimits.TempHighC, 60);  // the 30 typed was not stored
    }
}

TEST(AlarmDialog, ValidEntriesAreStoredWithTheOtherUnitDerived) {
    struct Case {
        const char* name;
        unsigned numberFormat;
        bool fahrenheit;
        const char* high;
        const char* low;
        double highC, lowC, highF, lowF;
    };
    // The other unit is derived as F = C × 1.8 + 32 and held to a tenth. 25.5 C gives 77.9 F, and
    // 20.9 C gives 69.62, kept as 69.6. From Fahrenheit, 100 F is 37.78 C, kept as 37.7, and 0 F
    // is -17.78 C, kept as -17.8, so both go down to the tenth below. Number format 1 reads the
    // comma as the decimal separator.
    const Case cases[] = {
        {"celsius with a point", 0, false, "25.5", "10", 25.5, 10, 77.9, 50},
        {"comma separator", 1, false, "20,9", "20,5", 20.9, 20.5, 69.6, 68.9},
        {"fahrenheit", 0, true, "100", "0", 37.7, -17.8, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlarmRig rig;
        rig.session->SetNumberFormat(c.numberFormat);
        rig.Open();
        if (c.fahrenheit) rig.Find<QRadioButton>("OptF")->click();
        rig.SetBox("TTH", c.high);
        rig.SetBox("TTL", c.low);
        rig.ClickOk();
        EXPECT_TRUE(rig.fakes.messageBox.shown.empty());
        EXPECT_TRUE(rig.Closed());
        const alarms::AlarmLimits& limits = rig.state.alarmLimits;
        EXPECT_DOUBLE_EQ(limits.TempHighC, c.highC);
        EXPECT_DOUBLE_EQ(limits.TempLowC, c.lowC);
        EXPECT_NEAR(limits.TempHighF, c.highF, 1e-9);
        EXPECT_NEAR(limits.TempLowF, c.lowF, 1e-9);
    }
}

TEST(AlarmDialog, TypingIntoALimitBoxTakesTheChosenSeparator) {
    AlarmRig rig;
    rig.session->SetNumberFormat(1);
    rig.Open();
    rig.Find<QCheckBox>("CkT")->click();
    QLineEdit* high = rig.Box("TTH");
    high->clear();
    // With the comma format, the typed point becomes a comma and the letter is dropped. That
    // leaves "12,5" with the cursor after it at 4, and OK then stores 12.5 C.
    QTest::keyClicks(high, QStringLiteral("12.5x"));
    EXPECT_EQ(high->text(), QStringLiteral("12,5"));
    EXPECT_EQ(high->cursorPosition(), 4);
    rig.SetBox("TTL", "1");
    rig.ClickOk();
    EXPECT_DOUBLE_EQ(rig.state.alarmLimits.TempHighC, 12.5);
}

TEST(AlarmEvaluation, MarksFlashAtTheCycleRateWithOneBeepPerQuantity) {
    AlarmRig rig;
    // Only the temperature alarm is on, with the default Celsius limits of 60 and -20.
    rig.state.alarmLimits.TempAlarmOn = true;
    // Exactly at the limit: inside.
    rig.Frame(Raw(0, 500, 450, 600));
    EXPECT_FALSE(rig.Visible("LblTOver"));
    EXPECT_EQ(rig.fakes.beeper.beeps, 0);
    // 60.1 C: OVER flashes, one beep per cycle.
    const bool expected[] = {true, false, true};
    for (bool shown : expected) {
        rig.Frame(Raw(0, 500, 450, 601));
        EXPECT_EQ(rig.Visible("LblTOver"), shown);
        EXPECT_FALSE(rig.Visible("LblTUnder"));
    }
    EXPECT_EQ(rig.fakes.beeper.beeps, 3);
    // -20.1 C: UNDER, and OVER goes away.
    rig.Frame(Raw(0, 500, 450, 0x8000 | 201));
    EXPECT_TRUE(rig.Visible("LblTUnder"));
    EXPECT_FALSE(rig.Visible("LblTOver"));
    EXPECT_EQ(rig.fakes.beeper.beeps, 4);
}

TEST(AlarmEvaluation, RangeMarksAndSeveralQuantitiesInOneCycle) {
    AlarmRig rig;
    alarms::AlarmLimits& limits = rig.state.alarmLimits;
    limits.TempAlarmOn = limits.CO2AlarmOn = limits.HumAlarmOn = true;
    // Two quantities out of range in one cycle give two beeps: carbon dioxide at 6001 is above its
    // 6000 high, and the temperature reads OL.
    rig.Frame(Raw(0, 6001, 450, 0x40FA));  // CO2 OL, temperature OL
    EXPECT_TRUE(rig.Visible("LblTOver"));
    EXPECT_TRUE(rig.Visible("LblPOver"));
    EXPECT_FALSE(rig.Visible("LblRHOver"));
    EXPECT_EQ(rig.fakes.beeper.beeps, 2);
    // The negative range reading counts as under. Carbon dioxide is back at 500 and inside its
    // limits, so this cycle beeps only once.
    rig.Frame(Raw(0, 500, 450, 0xC0FA));  // -OL
    EXPECT_TRUE(rig.Visible("LblTUnder"));
    EXPECT_FALSE(rig.Visible("LblPOver"));
    EXPECT_EQ(rig.fakes.beeper.beeps, 3);
    // Alarms off: marks hide whatever the readings.
    limits = alarms::AlarmLimits{};
    rig.Frame(Raw(0, 6001, 450, 0x40FA));
    for (const char* mark : {"LblTOver", "LblTUnder", "LblPOver", "LblDOver", "LblWOver"})
        EXPECT_FALSE(rig.Visible(mark)) << mark;
    EXPECT_EQ(rig.fakes.beeper.beeps, 3);
}

TEST(AlarmEvaluation, LimitsSetInTheDialogDriveTheMarks) {
    AlarmRig rig;
    rig.Open();
    // Ticks humidity and sets its high to 40 before confirming. The next frame's humidity is above
    // that, so the mark shows and one beep sounds.
    rig.Find<QCheckBox>("CkRH")->click();
    rig.SetBox("THH", "40");
    rig.ClickOk();
    ASSERT_TRUE(rig.Closed());
    rig.Frame(Raw(0, 500, 450, 250));  // 45 %
    EXPECT_TRUE(rig.Visible("LblRHOver"));
    EXPECT_EQ(rig.fakes.beeper.beeps, 1);
}

TEST(AlarmFollowUp, DisplayUnitChangeSelectsTheOptionAndSwitchesAlarmsOff) {
    AlarmRig rig;
    rig.Open();
    // Temperature, dew and carbon dioxide are ticked, so the follow-up below can be seen switching
    // off the first two and keeping the third.
    for (const char* check : {"CkT", "CkD", "CkP"}) rig.Find<QCheckBox>(check)->click();
    const meter::RawReading frame = Raw(0, 500, 450, 250);
    rig.Frame(frame);  // same unit: nothing changes
    EXPECT_TRUE(rig.state.alarmLimits.TempAlarmOn);
    // Switching the main window's unit changes nothing in the dialog yet. Its option and the
    // alarms follow on the next frame.
    rig.panel->RunCommand(ui::Command::SwitchUnit);
    EXPECT_TRUE(rig.state.alarmLimits.TempAlarmOn);  // only the next cycle follows
    rig.Frame(frame);
    EXPECT_TRUE(rig.Find<QRadioButton>("OptF")->isChecked());
    EXPECT_EQ(rig.state.alarmLimits.AlarmUnit, 'F');
    EXPECT_FALSE(rig.state.alarmLimits.TempAlarmOn);
    EXPECT_FALSE(rig.state.alarmLimits.DewAlarmOn);
    EXPECT_TRUE(rig.state.alarmLimits.CO2AlarmOn);
    // A hidden dialog does not follow.
    rig.panel->AlarmWindow()->hide();
    rig.panel->RunCommand(ui::Command::SwitchUnit);
    rig.Frame(frame);
    EXPECT_EQ(rig.state.alarmLimits.AlarmUnit, 'F');
}

// The frame that follows a unit switch is evaluated after the follow-up has
// switched the temperature alarm off: no mark and no beep for it.
TEST(AlarmFollowUp, TheFollowedFrameIsEvaluatedWithTheAlarmsSwitchedOff) {
    AlarmRig rig;
    rig.Open();
    rig.Find<QCheckBox>("CkT")->click();
    rig.panel->RunCommand(ui::Command::SwitchUnit);
    // The follow-up runs before evaluation within the same frame. So 158 F, above the 140 F high,
    // gives neither a mark nor a beep.
    rig.Frame(Raw(0, 500, 450, 700));  // 70.0 °C, 158 °F: over 140 °F
    EXPECT_FALSE(rig.state.alarmLimits.TempAlarmOn);
    EXPECT_FALSE(rig.Visible("LblTOver"));
    EXPECT_EQ(rig.fakes.beeper.beeps, 0);
}

// The unit follows the main window while limits are left untouched: OK after
// the switch must not re-read the old unit's numbers in the new unit.
TEST(AlarmFollowUp, LimitsSurviveAUnitSwitchConfirmedWithoutEditing) {
    struct Case {
        const char* what;
        const char* typedHigh;  // typed as the temperature high in C first, or null
        const char* expectTTH;
        const char* expectTTL;
        const char* expectTDH;
        const char* expectTDL;
    };
    // Each case round-trips the unit from C to F and back, pressing OK while in F. The temperature
    // high must come back as it was set, either the 60 default or the typed 25.5, and the
    // untouched dew limits keep their defaults.
    const Case cases[] = {
        {"defaults", nullptr, "60", "-20", "60", "-20"},
        {"typed 25.5 C", "25.5", "25.5", "-20", "60", "-20"},
    };
    const meter::RawReading frame = Raw(0, 500, 450, 250);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AlarmRig rig;
        if (c.typedHigh != nullptr) {
            rig.Open();
            rig.SetBox("TTH", c.typedHigh);
            rig.ClickOk();
            ASSERT_TRUE(rig.Closed());
        }
        // CF to F, open Alarm, one cycle selects OptF, OK without editing.
        rig.panel->RunCommand(ui::Command::SwitchUnit);
        ASSERT_NE(rig.Open(), nullptr);
        rig.Frame(frame);
        ASSERT_TRUE(rig.Find<QRadioButton>("OptF")->isChecked());
        rig.ClickOk();
        ASSERT_TRUE(rig.Closed());
        // CF to C, open Alarm, one cycle selects OptC, tick Temperature and Dew.
        rig.panel->RunCommand(ui::Command::SwitchUnit);
        ASSERT_NE(rig.Open(), nullptr);
        rig.Frame(frame);
        ASSERT_TRUE(rig.Find<QRadioButton>("OptC")->isChecked());
        rig.Find<QCheckBox>("CkT")->click();
        rig.Find<QCheckBox>("CkD")->click();
        EXPECT_EQ(rig.Box("TTH")->text().toStdString(), c.expectTTH);
        EXPECT_EQ(rig.Box("TTL")->text().toStdString(), c.expectTTL);
        EXPECT_EQ(rig.Box("TDH")->text().toStdString(), c.expectTDH);
        EXPECT_EQ(rig.Box("TDL")->text().toStdString(), c.expectTDL);
        rig.ClickOk();
        ASSERT_TRUE(rig.Closed());
        // The stored limits hold too: a temperature low of -20 C, a dew high of 60 C and a wet low
        // of -4 F, which is -20 C in Fahrenheit.
        EXPECT_DOUBLE_EQ(rig.state.alarmLimits.TempLowC, -20);
        EXPECT_DOUBLE_EQ(rig.state.alarmLimits.DewHighC, 60);
        EXPECT_DOUBLE_EQ(rig.state.alarmLimits.WetLowF, -4);
    }
}

}  // namespace
}  // namespace airv::ui

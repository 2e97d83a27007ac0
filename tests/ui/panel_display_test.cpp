// The main window's display of one decoded frame, the unit switch, the
// toolbar and the COM label.
#include <QAction>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include "panel_test_support.h"

namespace airv::ui {
namespace {

using testing::PanelRig;
using testing::Raw;

// One decoded frame, the separator it is shown with, and the texts expected on the five labels in
// °C; for temperature, also the text expected after one unit switch.
struct DisplayCase {
    const char* name;
    meter::RawReading raw;
    unsigned numberFormat;
    const char* air;
    const char* rh;
    const char* temperature;
    const char* dew;
    const char* wet;
    const char* temperatureF;  // shown after switching to °F
};

TEST(PanelDisplay, FrameTextsFollowTheDisplayRules) {
    // The temperature word counts tenths, with 0x8000 as its minus sign, so 0x00FA is 25.0 and
    // 0x8005 is -0.5. At 100 % humidity the dew point and wet bulb equal the temperature, so all
    // three read -0.5, and -0.5 × 1.8 + 32 gives 31.1 °F. Status 0x80 blanks every value but CO2.
    // Temperature words 0x40FA and 0xC0FA carry OL and -OL into dew and wet, and CO2 above 6000
    // shows OL.
    const DisplayCase cases[] = {
        {"aligned frame", Raw(0x00, 500, 500, 0x00FA), 0, "500", "50.0", "25.0", "13.8", "18.0",
         "77.0"},
        {"whole humidity", Raw(0x00, 500, 450, 0x00FA), 0, "500", "45.0", "25.0", "12.2", "17.2",
         "77.0"},
        {"comma separator", Raw(0x00, 500, 450, 0x00FA), 1, "500", "45,0", "25,0", "12,2", "17,2",
         "77,0"},
        {"no reading keeps CO2", Raw(0x80, 812, 450, 0x00FA), 0, "812", "----", "----", "----",
         "----", "----"},
        {"temperature over range", Raw(0x00, 500, 450, 0x40FA), 0, "500", "45.0", "OL", "OL", "OL",
         "OL"},
        {"negative over range", Raw(0x00, 500, 450, 0xC0FA), 0, "500", "45.0", "-OL", "-OL", "-OL",
         "-OL"},
        {"CO2 over range", Raw(0x00, 6001, 450, 0x00FA), 0, "OL", "45.0", "25.0", "12.2", "17.2",
         "77.0"},
        {"CO2 at the limit", Raw(0x00, 6000, 450, 0x00FA), 1, "6000", "45,0", "25,0", "12,2",
         "17,2", "77,0"},
        {"half a degree below zero", Raw(0x00, 400, 1000, 0x8005), 0, "400", "100.0", "-0.5",
         "-0.5", "-0.5", "31.1"},
    };
    for (const DisplayCase& c : cases) {
        SCOPED_TRACE(c.name);
        PanelRig rig;
        // The separator goes into the session before the frame, so the first texts already use it.
        rig.session->SetNumberFormat(c.numberFormat);
        rig.Frame(c.raw);
        EXPECT_EQ(rig.Text("LblAir"), QString::fromLatin1(c.air));
        EXPECT_EQ(rig.Text("LblRH"), QString::fromLatin1(c.rh));
        EXPECT_EQ(rig.Text("LblTemperature"), QString::fromLatin1(c.temperature));
        EXPECT_EQ(rig.Text("LblDew"), QString::fromLatin1(c.dew));
        EXPECT_EQ(rig.Text("LblWet"), QString::fromLatin1(c.wet));
        // A new rig starts in °C, with the Celsius mark shown and the Fahrenheit mark hidden.
        EXPECT_TRUE(rig.Visible("ImaC"));
        EXPECT_FALSE(rig.Visible("ImaF"));
        rig.panel->RunCommand(ui::Command::SwitchUnit);
        EXPECT_EQ(rig.Text("LblTemperature"), QString::fromLatin1(c.temperatureF));
    }
}

TEST(PanelDisplay, BurstThroughTheLiveCycleReachesTheLabels) {
    PanelRig rig;
    // One driver cycle runs before the bytes arrive. The burst then holds a whole frame plus part
    // of another, and the labels must show the same texts as the aligned frame case.
    rig.session->Driver().ProcessTick();
    // A whole live frame and the first six bytes of the next one.
    rig.port->Inject(
        QByteArray("\x02\x00\x01\xF4\x01\xF4\x00\xFA\x03\x02\x00\x01\xF4\x01\xF4", 15));
    EXPECT_EQ(rig.Text("LblAir"), QStringLiteral("500"));
    EXPECT_EQ(rig.Text("LblRH"), QStringLiteral("50.0"));
    EXPECT_EQ(rig.Text("LblTemperature"), QStringLiteral("25.0"));
    EXPECT_EQ(rig.Text("LblDew"), QStringLiteral("13.8"));
    EXPECT_EQ(rig.Text("LblWet"), QStringLiteral("18.0"));
}

TEST(PanelDisplay, UnitSwitchRefreshesWithTheTextsTheNextCycleShows) {
    PanelRig rig;
    const meter::RawReading frame = Raw(0x00, 500, 500, 0x00FA);  // 25.0 C, 50 %
    rig.Frame(frame);

    rig.panel->RunCommand(ui::Command::SwitchUnit);
    EXPECT_FALSE(rig.panel->ShowCelsius());
    EXPECT_TRUE(rig.Visible("ImaF"));
    EXPECT_FALSE(rig.Visible("ImaC"));
    // 25.0 × 1.8 + 32 = 77.0 °F is shown at once, without waiting for the next frame.
    EXPECT_EQ(rig.Text("LblTemperature"), QStringLiteral("77.0"));
    EXPECT_EQ(rig.Text("LblDew"), QStringLiteral("57.0"));
    EXPECT_EQ(rig.Text("LblWet"), QStringLiteral("64.4"));  // 64.47 cut, as the cycle shows it
    // Humidity is not a temperature, so it keeps its text across the switch.
    EXPECT_EQ(rig.Text("LblRH"), QStringLiteral("50.0"));

    // The same frame arriving in °F must leave the texts the switch produced, the cut wet bulb
    // included.
    rig.Frame(frame);
    EXPECT_EQ(rig.Text("LblWet"), QStringLiteral("64.4"));
    EXPECT_TRUE(rig.Visible("ImaF"));

    // Switching back restores the °C texts without a new frame.
    rig.panel->RunCommand(ui::Command::SwitchUnit);
    EXPECT_TRUE(rig.panel->ShowCelsius());
    EXPECT_TRUE(rig.Visible("ImaC"));
    EXPECT_EQ(rig.Text("LblTemperature"), QStringLiteral("25.0"));
    EXPECT_EQ(rig.Text("LblDew"), QStringLiteral("13.8"));
    EXPECT_EQ(rig.Text("LblWet"), QStringLiteral("18.0"));
}

// Values at or below zero were shown as their full number text after the
// switch ("-20.0874939165083", cut by the label to its tail) until the next
// reading. In both directions and with both separators, the switch shows at
// once exactly what the next cycle shows.
TEST(PanelDisplay, UnitSwitchShowsTheOneDecimalFormAtOnceAtOrBelowZero) {
    struct Case {
        const char* what;
        meter::RawReading raw;
        unsigned numberFormat;
    };
    const Case cases[] = {
        {"-5.0 C, 30 %", Raw(0x00, 500, 300, 0x8032), 0},
        {"-5.0 C, 30 %, comma", Raw(0x00, 500, 300, 0x8032), 1},
        {"-28.9 C, 45 % (F below zero)", Raw(0x00, 500, 450, 0x8121), 0},
        {"0.0 C, 20 %", Raw(0x00, 500, 200, 0x0000), 1},
        {"-0.5 C, 90 %", Raw(0x00, 500, 900, 0x8005), 0},
    };
    // Accepts one digit after either separator, or one of the marks; a long unrounded text fails
    // it.
    const QRegularExpression oneDecimal(QStringLiteral("^(-?\\d+[.,]\\d|OL|-OL|----)$"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PanelRig rig;
        rig.session->SetNumberFormat(c.numberFormat);
        rig.Frame(c.raw);
        // Each pass compares what the switch shows at once with what the same frame shows right
        // after, then leaves the unit switched for the next pass.
        for (int pass = 0; pass < 2; ++pass) {  // to F, then back to C
            rig.panel->RunCommand(ui::Command::SwitchUnit);
            const QString shown[] = {rig.Text("LblTemperature"), rig.Text("LblDew"),
                                     rig.Text("LblWet")};
            rig.Frame(c.raw);
            const QString next[] = {rig.Text("LblTemperature"), rig.Text("LblDew"),
                                    rig.Text("LblWet")};
            for (int i = 0; i < 3; ++i) {
                // Index 0 is temperature, 1 is dew point and 2 is wet bulb.
                EXPECT_EQ(shown[i].toStdString(), next[i].toStdString()) << "label " << i;
                EXPECT_TRUE(oneDecimal.match(shown[i]).hasMatch()) << shown[i].toStdString();
            }
        }
    }
}

TEST(PanelDisplay, UnitSwitchShowsMarksAsStoredAndWholeNumbersWithOneDecimal) {
    struct Case {
        meter::RawReading raw;
        unsigned numberFormat;
        const char* fahrenheit;
    };
    // At 100 % humidity the dew point equals the temperature, so both labels expect the same text.
    // The OL marks pass through unconverted, and a whole result still gets one decimal with either
    // separator.
    const Case cases[] = {
        {Raw(0x00, 500, 1000, 0x40FA), 0, "OL"},
        {Raw(0x00, 500, 1000, 0xC0FA), 0, "-OL"},
        {Raw(0x00, 500, 1000, 0x0032), 0, "41.0"},  // 5 C = 41 F exactly
        {Raw(0x00, 500, 1000, 0x0032), 1, "41,0"},
    };
    for (const Case& c : cases) {
        PanelRig rig;
        rig.session->SetNumberFormat(c.numberFormat);
        rig.Frame(c.raw);
        rig.panel->RunCommand(ui::Command::SwitchUnit);
        EXPECT_EQ(rig.Text("LblTemperature"), QString::fromLatin1(c.fahrenheit));
        EXPECT_EQ(rig.Text("LblDew"), QString::fromLatin1(c.fahrenheit));
    }
}

TEST(PanelToolbar, FourteenKeyedButtonsWithTheirTooltipsAndVisibility) {
    PanelRig rig;
    auto* toolbar = rig.panel->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
    ASSERT_NE(toolbar, nullptr);
    struct Expected {
        const char* key;
        const char* tooltip;
        bool shown;
    };
    // The order matches the toolbar's actions. Stop, As, Logger, TimeSet and Erase start hidden,
    // and the changeformat tooltip keeps its trailing space.
    const Expected expected[] = {
        {"Save", "Save As", true},
        {"Open", "Open File", true},
        {"List", "List Display", true},
        {"Graph", "Graphic Display", true},
        {"Sample", "PC Sampling", true},
        {"Stop", "Stop Recording", false},
        {"As", "Save As", false},
        {"CF", "Cel Far", true},
        {"Logger", "Data Logger", false},
        {"TimeSet", "Set Meter Time to System Time", false},
        {"Alarm", "Alarm", true},
        {"Erase", "Erase Data Logger", false},
        {"changeformat", "change number format ", true},
        {"Help", "Help", true},
    };
    const QList<QAction*> actions = toolbar->actions();
    ASSERT_EQ(actions.size(), 14);
    for (int i = 0; i < 14; ++i) {
        SCOPED_TRACE(expected[i].key);
        EXPECT_EQ(actions[i]->objectName(), QString::fromLatin1(expected[i].key));
        EXPECT_EQ(actions[i]->toolTip(), QString::fromLatin1(expected[i].tooltip));
        EXPECT_EQ(actions[i]->isVisible(), expected[i].shown);
        // Qt reports a hidden action as disabled; the shown ones must all work.
        if (expected[i].shown) {
            EXPECT_TRUE(actions[i]->isEnabled());
        }
    }
}

// The window decides nothing: every button hands its own command on, once.
TEST(PanelToolbar, EveryButtonHandsItsCommandOn) {
    PanelRig rig;
    // The spy counts commandRequested emissions, and each trigger must produce exactly one.
    QSignalSpy spy(rig.panel, &Panel::commandRequested);
    auto* toolbar = rig.panel->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
    const QList<QAction*> actions = toolbar->actions();
    // changeformat opens a modal dialog; it is tested on its own.
    const Command expected[] = {
        Command::Record,       Command::OpenFile,     Command::RealTimeList, Command::RealTimeGraph,
        Command::SamplingTime, Command::StopFace,     Command::AsFace,       Command::SwitchUnit,
        Command::Logger,       Command::SetMeterTime, Command::Alarm,        Command::EraseLogger,
        Command::NumberFormat, Command::Help};
    ASSERT_EQ(actions.size(), 14);
    for (int i = 0; i < 14; ++i) {
        SCOPED_TRACE(actions[i]->objectName().toStdString());
        // Button maps each command to its action in toolbar order, changeformat included, even
        // though its trigger is skipped.
        EXPECT_EQ(rig.panel->Button(expected[i]), actions[i]);
        if (expected[i] == Command::NumberFormat) continue;
        spy.clear();
        actions[i]->trigger();
        ASSERT_EQ(spy.size(), 1);
        // The signal carries the command itself as its first argument.
        EXPECT_EQ(spy.at(0).at(0).value<Command>(), expected[i]);
    }
    // Commands of other windows have no button here.
    EXPECT_EQ(rig.panel->Button(Command::SaveList), nullptr);
    EXPECT_EQ(rig.panel->Button(Command::PrintGraph), nullptr);
}

TEST(PanelToolbar, RecordingFaceSwapsImageAndTooltip) {
    PanelRig rig;
    auto* toolbar = rig.panel->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
    const QList<QAction*> actions = toolbar->actions();
    QAction* save = actions[0];
    // Equal cache keys mean the same icon, so at rest the Save button wears the As image.
    EXPECT_EQ(save->icon().cacheKey(), actions[6]->icon().cacheKey());
    rig.panel->SetRecordingFace(true);
    EXPECT_EQ(save->toolTip(), QStringLiteral("Stop Recording"));
    // In recording face it takes the Stop image and tooltip, and leaving that face restores both.
    EXPECT_EQ(save->icon().cacheKey(), actions[5]->icon().cacheKey());
    rig.panel->SetRecordingFace(false);
    EXPECT_EQ(save->toolTip(), QStringLiteral("Save As"));
    EXPECT_EQ(save->icon().cacheKey(), actions[6]->icon().cacheKey());
}

TEST(PanelComLabel, NoDataBlinkAndReturn) {
    PanelRig rig;
    // The port number is set in the state before the no-COM period ends, because the expected
    // label text includes it.
    rig.state.CommPortNumber = 4;
    rig.session->OnNoComEnded();
    EXPECT_EQ(rig.Text("LblCOM"), QStringLiteral("COM 4"));
    rig.session->OnNoComStarted();
    EXPECT_EQ(rig.Text("LblCOM"), QStringLiteral("No COM"));
    // Blink signals from the session show and hide the label.
    emit rig.session->comLabelBlink(false);
    EXPECT_FALSE(rig.Visible("LblCOM"));
    emit rig.session->comLabelBlink(true);
    EXPECT_TRUE(rig.Visible("LblCOM"));
    // Ending the no-COM period while a blink has the label hidden must bring the label back along
    // with the port text.
    emit rig.session->comLabelBlink(false);
    rig.session->OnNoComEnded();
    EXPECT_EQ(rig.Text("LblCOM"), QStringLiteral("COM 4"));
    EXPECT_TRUE(rig.Visible("LblCOM"));
}

TEST(PanelComLabel, ClickTogglesTheCaptionAndAnyOtherCaptionBecomesShort) {
    PanelRig rig;
    rig.panel->show();
    auto* com = rig.panel->findChild<QLabel*>(QStringLiteral("LblCOM"));
    EXPECT_EQ(rig.panel->windowTitle(), QStringLiteral("ZQ61    V10.01"));
    QTest::mouseClick(com, Qt::LeftButton);
    EXPECT_EQ(rig.panel->windowTitle(), QStringLiteral("ZQ61    V10.01     160822"));
    QTest::mouseClick(com, Qt::LeftButton);
    EXPECT_EQ(rig.panel->windowTitle(), QStringLiteral("ZQ61    V10.01"));
    // A caption set elsewhere is not the long form, so the next left click gives the short one
    // rather than toggling to long.
    rig.panel->setWindowTitle(QStringLiteral("12 Records Completed"));
    QTest::mouseClick(com, Qt::LeftButton);
    EXPECT_EQ(rig.panel->windowTitle(), QStringLiteral("ZQ61    V10.01"));

    // Only the left button toggles.
    for (Qt::MouseButton other : {Qt::RightButton, Qt::MiddleButton, Qt::BackButton}) {
        QTest::mouseClick(com, other);
        EXPECT_EQ(rig.panel->windowTitle(), QStringLiteral("ZQ61    V10.01")) << other;
    }
    QTest::mouseClick(com, Qt::LeftButton);
    EXPECT_EQ(rig.panel->windowTitle(), QStringLiteral("ZQ61    V10.01     160822"));
    // A right click also leaves the long form in place, not only the short one.
    QTest::mouseClick(com, Qt::RightButton);
    EXPECT_EQ(rig.panel->windowTitle(), QStringLiteral("ZQ61    V10.01     160822"));
}

TEST(PanelLoad, StartsAtTheCornerWithMarksHiddenAndCaptionsLoaded) {
    PanelRig rig;
    rig.panel->show();
    // A shown panel is placed with its frame at the screen corner.
    EXPECT_EQ(rig.panel->frameGeometry().topLeft(), QPoint(0, 0));
    // The designed size is kept: a resize request leaves it as it is.
    const QSize designed = rig.panel->size();
    rig.panel->resize(designed * 2);
    EXPECT_EQ(rig.panel->size(), designed);
    // Minimum and maximum size are equal, which is why the resize request above left the size
    // unchanged.
    EXPECT_EQ(rig.panel->minimumSize(), rig.panel->maximumSize());
    // Five OVER marks and five UNDER marks carry their captions from the start but are hidden.
    for (const char* mark : {"LblTOver", "LblDOver", "LblWOver", "LblRHOver", "LblPOver"}) {
        EXPECT_EQ(rig.Text(mark), QStringLiteral("OVER"));
        EXPECT_FALSE(rig.Visible(mark));
    }
    for (const char* mark : {"LblTUnder", "LblDUnder", "LblWUnder", "LblRHUnder", "LblPUnder"}) {
        EXPECT_EQ(rig.Text(mark), QStringLiteral("UNDER"));
        EXPECT_FALSE(rig.Visible(mark));
    }
    // The recording mark is hidden at load as well.
    EXPECT_FALSE(rig.Visible("LblRec"));
}

}  // namespace
}  // namespace airv::ui

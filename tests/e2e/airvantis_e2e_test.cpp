// The application's own start-up path (Port window, real serial port through
// the ports folder, real data check, live cycle) against the simulated meter
// on a pseudo-terminal. Real time: these tests wait for the meter.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "link/live_cycle_driver.h"
#include "session/wall_clock.h"
#include "sim/sim_meter.h"
#include "support/fake_image_printer.h"
#include "support/fake_seams.h"
#include "support/fake_shell.h"
#include "support/sim_reading.h"
#include "ui/common/printer.h"
#include "ui/main/panel.h"
#include "ui/main/startup.h"
#include "ui/workspace/meter_workspace.h"

namespace airv::ui {
namespace {

// The test's main must already have made the application; a failed ASSERT here only returns from
// this helper, so SetUp goes on after it.
void EnsureApp() {
    ASSERT_NE(QCoreApplication::instance(), nullptr);
}

using testing::Reading;

// Each test starts like the program: a simulated meter published as COM 1 in a temporary ports
// folder, a workspace and a Startup built around it, and Begin() showing the Port window; a test
// then confirms the port itself.
class AirvantisE2e : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureApp();
        ASSERT_TRUE(ports_.isValid());
        // Number 1 and this folder match DefaultStartupHooks(ports_.path()) below, so the Port
        // window finds the meter under COM 1.
        meter_.SetComNumber(1);
        meter_.SetPortsFolder(ports_.path());
        meter_.SetRateHz(4.0);
        // One scripted frame (500 ppm, 25.0 °C, 50.0 %RH) repeated at 4 Hz; the first test expects
        // exactly these values on the labels.
        meter_.SetScript({Reading(500, 25.0, 50.0)});
        QString error;
        ASSERT_TRUE(meter_.Start(&error)) << error.toStdString();

        // A temporary settings folder, so the test neither reads nor writes a real user's
        // settings.
        state_.settingsFolder = settingsDir_.path().toStdString();
        printer_ = MakeQtPrinter(fakes_.messageBox);
        // Empty help folders, default diagnostics and limits, and no data file to open once the
        // window shows.
        workspace_ = std::make_unique<MeterWorkspace>(
            state_, fakes_.platform,
            WorkspaceServices{*printer_, imagePrinter_, clock_, shell_, {}, {}, {}, {}, {}});
        StartupHooks hooks = DefaultStartupHooks(ports_.path());
        // Ends are recorded instead of ending the test process; the failure tests compare
        // endCodes_ with {1}.
        hooks.endProgram = [this](int code) { endCodes_.push_back(code); };
        startup_ =
            std::make_unique<Startup>(state_, fakes_.platform, *workspace_, std::move(hooks));
        startup_->Begin();
    }
    void TearDown() override {
        // The Startup refers to the workspace, so it is destroyed first.
        startup_.reset();
        workspace_.reset();
        meter_.Stop();
    }

    QString Text(const char* name) const {
        // Empty text when there is no window or no label of that name, so a wait keeps polling
        // instead of failing on null.
        Panel* panel = startup_->MainWindow();
        auto* label = panel ? panel->findChild<QLabel*>(QString::fromLatin1(name)) : nullptr;
        return label ? label->text() : QString();
    }
    bool WaitForText(const char* name, const QString& text, int ms) {
        // qWaitFor processes events between checks, so the live cycle keeps running; false once
        // `ms` pass without a match.
        return QTest::qWaitFor([&] { return Text(name) == text; }, ms);
    }

    QTemporaryDir ports_;
    QTemporaryDir settingsDir_;
    sim::SimMeter meter_;
    AppState state_;
    testing::FakePlatform fakes_;
    std::unique_ptr<Printer> printer_;
    testing::FakeImagePrinter imagePrinter_;
    session::SystemWallClock clock_;
    testing::FakeShell shell_;
    // Declared after the printers, clock and shell it is given, so it is destroyed before them, as
    // WorkspaceServices requires.
    std::unique_ptr<MeterWorkspace> workspace_;
    std::unique_ptr<Startup> startup_;
    std::vector<int> endCodes_;
};

TEST_F(AirvantisE2e, ReadingsShownMatchTheFramesSent) {
    startup_->ConfirmSelected();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return startup_->MainWindow() && startup_->MainWindow()->isVisible(); }, 6000));
    EXPECT_TRUE(fakes_.messageBox.shown.empty());
    EXPECT_TRUE(endCodes_.empty());
    ASSERT_TRUE(WaitForText("LblAir", QStringLiteral("500"), 5000));
    EXPECT_EQ(Text("LblRH"), QStringLiteral("50.0"));
    EXPECT_EQ(Text("LblTemperature"), QStringLiteral("25.0"));
    // Dew point and wet bulb are not sent by the meter; the program derives them from 25.0 °C and
    // 50.0 %RH.
    EXPECT_EQ(Text("LblDew"), QStringLiteral("13.8"));
    EXPECT_EQ(Text("LblWet"), QStringLiteral("18.0"));
    startup_->MainWindow()->RunCommand(ui::Command::SwitchUnit);
    // 25.0 °C × 1.8 + 32 = 77.0 °F.
    EXPECT_EQ(Text("LblTemperature"), QStringLiteral("77.0"));
    // Switched back, so the later checks read Celsius again.
    startup_->MainWindow()->RunCommand(ui::Command::SwitchUnit);
    EXPECT_EQ(Text("LblCOM"), QStringLiteral("COM 1"));

    meter_.SetScript({Reading(1234, -0.5, 100.0)});
    ASSERT_TRUE(WaitForText("LblAir", QStringLiteral("1234"), 5000));
    ASSERT_TRUE(WaitForText("LblTemperature", QStringLiteral("-0.5"), 2000));
    startup_->MainWindow()->RunCommand(ui::Command::SwitchUnit);
    // -0.5 °C × 1.8 + 32 = 31.1 °F, the sign handled through the conversion.
    EXPECT_EQ(Text("LblTemperature"), QStringLiteral("31.1"));
    startup_->MainWindow()->RunCommand(ui::Command::SwitchUnit);
    EXPECT_EQ(Text("LblRH"), QStringLiteral("100.0"));

    // Optional picture of the running window for the documentation.
    const QString shot = qEnvironmentVariable("AIRV_SCREENSHOT");
    // Runs only when AIRV_SCREENSHOT names a file; otherwise the test ends here.
    if (!shot.isEmpty()) {
        // A temperature alarm so that the picture shows a mark beside its reading.
        state_.alarmLimits.TempAlarmOn = true;
        // The limit of 23 °C lies below the scripted 23.4 °C, so LblTOver becomes visible.
        state_.alarmLimits.TempHighC = 23;
        meter_.SetScript({Reading(812, 23.4, 47.5)});
        ASSERT_TRUE(WaitForText("LblAir", QStringLiteral("812"), 5000));
        auto* over = startup_->MainWindow()->findChild<QLabel*>(QStringLiteral("LblTOver"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return over->isVisible(); }, 3000));
        EXPECT_TRUE(startup_->MainWindow()->grab().save(shot, "PNG"));
        // The alarm window beside it, with the temperature alarm's limits shown.
        startup_->MainWindow()->RunCommand(ui::Command::Alarm);
        QWidget* alarm = startup_->MainWindow()->findChild<QWidget*>(QStringLiteral("Alarm"));
        ASSERT_NE(alarm, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(alarm));
        // Beside it, named alike: main-window-de.png, alarm-window-de.png.
        QString alarmName = QFileInfo(shot).fileName();
        alarmName.replace(QStringLiteral("main-window"), QStringLiteral("alarm-window"));
        // A name without "main-window" would be left unchanged and overwrite the main picture, so
        // it falls back to alarm-window.png in the same folder.
        if (alarmName == QFileInfo(shot).fileName()) alarmName = QStringLiteral("alarm-window.png");
        const QString alarmShot = QFileInfo(shot).dir().filePath(alarmName);
        EXPECT_TRUE(alarm->grab().save(alarmShot, "PNG"));
    }
}

TEST_F(AirvantisE2e, SilenceShowsNoComAndReadingsResume) {
    startup_->ConfirmSelected();
    ASSERT_TRUE(WaitForText("LblAir", QStringLiteral("500"), 8000));
    // 11 s of silence outlasts the four 2-second waits (8 s) that precede "No COM".
    meter_.Silence(11000);
    // Four empty 2-second waits, then "No COM".
    ASSERT_TRUE(WaitForText("LblCOM", QStringLiteral("No COM"), 11000));
    // A different CO2 value, so the wait below can only match readings sent after the silence.
    meter_.SetScript({Reading(640, 21.0, 40.0)});
    ASSERT_TRUE(WaitForText("LblCOM", QStringLiteral("COM 1"), 8000));
    ASSERT_TRUE(WaitForText("LblAir", QStringLiteral("640"), 5000));
    EXPECT_FALSE(startup_->MainWindow()->findChild<QLabel*>(QStringLiteral("LblCOM"))->isHidden());
}

TEST_F(AirvantisE2e, UnplugAndReplugResumesReadings) {
    startup_->ConfirmSelected();
    ASSERT_TRUE(WaitForText("LblAir", QStringLiteral("500"), 8000));
    // The port itself goes away, not just the frames; Replug publishes it again with the new
    // script.
    meter_.Unplug();
    ASSERT_TRUE(WaitForText("LblCOM", QStringLiteral("No COM"), 11000));
    meter_.SetScript({Reading(777, 19.5, 55.0)});
    QString error;
    ASSERT_TRUE(meter_.Replug(&error)) << error.toStdString();
    ASSERT_TRUE(WaitForText("LblAir", QStringLiteral("777"), 8000));
    EXPECT_EQ(Text("LblCOM"), QStringLiteral("COM 1"));
    EXPECT_EQ(Text("LblTemperature"), QStringLiteral("19.5"));
}

TEST_F(AirvantisE2e, NoMeterOnThePortEndsWithTheDeviceMessage) {
    // With the meter stopped, COM 1 names nothing; the message and the end code are checked at
    // once, since ConfirmSelected reports this before returning.
    meter_.Stop();
    startup_->ConfirmSelected();
    ASSERT_EQ(fakes_.messageBox.shown.size(), 1u);
    EXPECT_TRUE(
        fakes_.messageBox.shown[0].text.startsWith(QStringLiteral("No device available !")));
    EXPECT_EQ(endCodes_, std::vector<int>{1});
}

TEST_F(AirvantisE2e, SilentMeterFailsTheDataCheckAfterTwoWaits) {
    // The meter stays connected but sends nothing; the data check gives up within 7 s and the main
    // window is never shown.
    meter_.Silence(10000);
    startup_->ConfirmSelected();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !endCodes_.empty(); }, 7000));
    EXPECT_EQ(endCodes_, std::vector<int>{1});
    ASSERT_EQ(fakes_.messageBox.shown.size(), 1u);
    EXPECT_EQ(fakes_.messageBox.shown[0].text, QStringLiteral("No device available !"));
    EXPECT_FALSE(startup_->MainWindow()->isVisible());
}

}  // namespace
}  // namespace airv::ui

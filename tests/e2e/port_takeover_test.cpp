// The real programs when the meter's pty dies and its name goes to someone
// else: meter-sim is killed (its COM1 link stays behind), and the freed
// /dev/pts/N is taken by another pty that sends frames, or by a new terminal
// with a session on it. airvantis must show "No COM" and never open either.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "sim/sim_frames.h"
#include "support/meter_sim_process.h"
#include "support/pty.h"
#include "support/traced_airvantis.h"

namespace {

using airv::testing::Pty;

class PortTakeover : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(QCoreApplication::instance(), nullptr);
        ASSERT_TRUE(ports_.isValid() && settings_.isValid());
    }
    // meter-sim on COM1 and airvantis showing its readings; then meter-sim
    // is killed. Returns the pty name it had.
    QString RunThenKillTheMeter() {
        const QString name = sim_.Start();
        EXPECT_FALSE(name.isEmpty()) << "meter-sim did not publish COM1";
        const QString link = sim_.LinkPath();
        EXPECT_TRUE(app_.Start());
        EXPECT_FALSE(app_.WaitForLine("^airvantis: main window shown$", 8000).isEmpty())
            << app_.Tail();
        EXPECT_FALSE(app_.WaitForLine("shown CO2=", 4000).isEmpty()) << app_.Tail();
        sim_.Kill();
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), name);  // left behind
        return name;
    }

    // Whether airvantis has `device` open now.
    bool AppHolds(const QString& device) {
        const QString fds = QStringLiteral("/proc/%1/fd").arg(app_.Process().processId());
        for (const QFileInfo& fd : QDir(fds).entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
            if (fd.symLinkTarget() == device) return true;
        }
        return false;
    }

    QTemporaryDir ports_;
    QTemporaryDir settings_;
    airv::testing::MeterSimProcess sim_{ports_.path()};
    airv::testing::TracedAirvantis app_{ports_.path(), settings_.path()};
};

TEST_F(PortTakeover, AnotherPtyUnderTheFreedNameIsNeitherOpenedNorShown) {
    const QString name = RunThenKillTheMeter();
    std::unique_ptr<Pty> stranger = airv::testing::TakeOverPtyName(name, 8000);
    ASSERT_NE(stranger, nullptr) << "no new pty got the name " << name.toStdString();
    // It sends readings no meter here sends, until airvantis gives up.
    const QByteArray frame = airv::sim::EncodeLiveFrame({4321, 19.5, 33.3, false, {}});
    QDeadlineTimer deadline(16000);
    bool noCom = false;
    bool held = false;
    while (!deadline.hasExpired() && !noCom) {
        stranger->Write(frame);
        noCom = !app_.WaitForLine("^airvantis: com No COM$", 100).isEmpty();
        held = held || AppHolds(name);
    }
    EXPECT_FALSE(held);
    EXPECT_TRUE(noCom) << app_.Tail();
    EXPECT_FALSE(app_.Seen().contains("CO2=4321")) << app_.Tail();
    EXPECT_EQ(app_.Process().state(), QProcess::Running);
}

TEST_F(PortTakeover, ANewTerminalUnderTheFreedNameIsLeftAlone) {
    const QString name = RunThenKillTheMeter();
    std::unique_ptr<Pty> terminal = airv::testing::TakeOverPtyName(name, 8000);
    ASSERT_NE(terminal, nullptr) << "no new pty got the name " << name.toStdString();
    ASSERT_TRUE(terminal->StartSession());
    termios before{};
    ASSERT_TRUE(terminal->Settings(&before));
    const struct {
        const char* what;
        bool republish;
    } phases[] = {
        {"the old link left behind", false},
        // Even an entry published anew may not hand over a session's terminal.
        {"a link published anew", true},
    };
    for (const auto& phase : phases) {
        SCOPED_TRACE(phase.what);
        if (phase.republish) {
            QFile::remove(ports_.filePath("COM1"));
            QTest::qWait(400);
            ASSERT_TRUE(QFile::link(name, ports_.filePath("COM1")));
        }
        bool held = false;
        for (int i = 0; i < 15; ++i) {  // 3 s: many rounds of looking for the device
            QTest::qWait(200);
            held = held || AppHolds(name);
        }
        EXPECT_FALSE(held);
        termios after{};
        ASSERT_TRUE(terminal->Settings(&after));
        EXPECT_EQ(after.c_lflag, before.c_lflag);  // still cooked and echoing
        EXPECT_EQ(after.c_iflag, before.c_iflag);
        EXPECT_EQ(cfgetispeed(&after), cfgetispeed(&before));
    }
    EXPECT_EQ(app_.Process().state(), QProcess::Running);
}

}  // namespace

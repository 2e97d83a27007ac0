// How the real airvantis ends and what it leaves behind: a kill, Ctrl+C or a
// closed terminal (SIGTERM, SIGINT, SIGHUP) ends it as closing its main window
// does, so the port and its lock file are free for the next user (meter-sim
// ends on them too, removing its COM link); started from a terminal with
// COM 1 naming /dev/tty, it leaves that terminal alone and says why it cannot
// use it.
#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "support/meter_sim_process.h"
#include "support/pty.h"
#include "support/traced_airvantis.h"

namespace {

using airv::testing::TracedAirvantis;

// The serial layer's lock file of `device` ("/dev/pts/3" -> LCK..pts_3) in
// whichever lock folder holds it; empty when none does.
QString LockFileOf(const QString& device) {
    const QString name = "LCK.." + device.mid(QStringLiteral("/dev/").size()).replace('/', '_');
    for (const char* folder : {"/var/lock", "/run/lock", "/var/spool/locks", "/tmp", "/var/tmp"}) {
        const QString path = QDir(QString::fromLatin1(folder)).filePath(name);
        if (QFileInfo::exists(path)) return path;
    }
    return {};
}

const struct {
    int number;
    const char* name;
} kQuitSignals[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};

class AirvantisEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(QCoreApplication::instance(), nullptr);
        ASSERT_TRUE(ports_.isValid() && settings_.isValid());
    }
    // Sends `signal` and waits for the end: true when airvantis ended on its
    // own with exit code 0, not killed by the signal.
    static bool EndsCleanlyOn(TracedAirvantis& app, int signal) {
        ::kill(static_cast<pid_t>(app.Process().processId()), signal);
        return app.Process().waitForFinished(10000) &&
               app.Process().exitStatus() == QProcess::NormalExit && app.Process().exitCode() == 0;
    }

    QTemporaryDir ports_;
    QTemporaryDir settings_;
    airv::testing::MeterSimProcess sim_{ports_.path()};
};

TEST_F(AirvantisEnd, SignalsEndItAsClosingTheWindowAndFreeThePortAndItsLock) {
    const QString device = sim_.Start();
    ASSERT_FALSE(device.isEmpty()) << "meter-sim did not publish COM1";
    // One after another on the same meter: each run finds the port free.
    for (const auto& s : kQuitSignals) {
        SCOPED_TRACE(s.name);
        TracedAirvantis app(ports_.path(), settings_.path());
        ASSERT_TRUE(app.Start());
        ASSERT_FALSE(app.WaitForLine("^airvantis: main window shown$", 8000).isEmpty())
            << app.Tail();
        ASSERT_FALSE(app.WaitForLine("shown CO2=", 4000).isEmpty()) << app.Tail();
        const QString lock = LockFileOf(device);
        ASSERT_FALSE(lock.isEmpty()) << "no lock file for " << device.toStdString();

        EXPECT_TRUE(EndsCleanlyOn(app, s.number)) << "exit status " << app.Process().exitStatus()
                                                  << " code " << app.Process().exitCode() << "\n"
                                                  << app.Tail();
        EXPECT_FALSE(QFileInfo::exists(lock)) << lock.toStdString() << " left behind";
        EXPECT_FALSE(app.Seen().contains("locked")) << app.Tail();
    }
}

// Started under nohup (SIGHUP ignored), a closed terminal does not end it;
// SIGTERM still does.
TEST_F(AirvantisEnd, UnderNohupAHangUpLeavesItRunning) {
    ASSERT_FALSE(sim_.Start().isEmpty()) << "meter-sim did not publish COM1";
    TracedAirvantis app(ports_.path(), settings_.path());
    app.Process().setChildProcessModifier([] { ::signal(SIGHUP, SIG_IGN); });
    ASSERT_TRUE(app.Start());
    ASSERT_FALSE(app.WaitForLine("^airvantis: main window shown$", 8000).isEmpty()) << app.Tail();
    ::kill(static_cast<pid_t>(app.Process().processId()), SIGHUP);
    // Readings go on after the hang-up.
    EXPECT_FALSE(app.WaitForLine("shown CO2=", 4000).isEmpty()) << app.Tail();
    EXPECT_FALSE(app.WaitForLine("shown CO2=", 4000).isEmpty()) << app.Tail();
    EXPECT_EQ(app.Process().state(), QProcess::Running);
    EXPECT_TRUE(EndsCleanlyOn(app, SIGTERM)) << app.Tail();
}

// meter-sim ends on the same signals through the same helper, and takes its
// COM link with it.
TEST_F(AirvantisEnd, MeterSimEndsOnTheSameSignalsAndRemovesItsLink) {
    for (const auto& s : kQuitSignals) {
        SCOPED_TRACE(s.name);
        airv::testing::MeterSimProcess sim(ports_.path(), 2);
        ASSERT_FALSE(sim.Start().isEmpty()) << "meter-sim did not publish COM2";
        ::kill(static_cast<pid_t>(sim.Process().processId()), s.number);
        ASSERT_TRUE(sim.Process().waitForFinished(10000));
        EXPECT_EQ(sim.Process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(sim.Process().exitCode(), 0);
        EXPECT_FALSE(QFileInfo(sim.LinkPath()).isSymLink());
    }
}

// Before its event loop runs, airvantis may wait in a note of the start (here:
// the settings file is a FIFO); a signal then must end it all the same.
TEST_F(AirvantisEnd, ASignalDuringAStartNoteEndsIt) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(QDir(settings_.path()).filePath("airvantis.tmp")), 0600),
              0);
    for (const auto& s : kQuitSignals) {
        SCOPED_TRACE(s.name);
        TracedAirvantis app(ports_.path(), settings_.path());
        ASSERT_TRUE(app.Start());
        ASSERT_FALSE(
            app.WaitForLine("^airvantis: message .*airvantis.tmp is a FIFO", 8000).isEmpty())
            << app.Tail();
        EXPECT_TRUE(EndsCleanlyOn(app, s.number)) << "exit status " << app.Process().exitStatus()
                                                  << " code " << app.Process().exitCode() << "\n"
                                                  << app.Tail();
    }
}

// A user starts airvantis from a terminal window whose /dev/tty is COM 1: the
// terminal stays as it was (no raw mode, keystrokes not taken as meter data)
// and the message says at once why there is no device.
TEST_F(AirvantisEnd, StartedFromATerminalItLeavesDevTtyAlone) {
    airv::testing::Pty terminal;
    ASSERT_TRUE(terminal.Ok());
    ASSERT_TRUE(QFile::link("/dev/tty", ports_.filePath("COM1")));
    termios before{};
    ASSERT_TRUE(terminal.Settings(&before));
    ASSERT_NE(before.c_lflag & ICANON, 0u);

    TracedAirvantis app(ports_.path(), settings_.path());
    const QByteArray slave = terminal.Slave().toLocal8Bit();
    app.Process().setChildProcessModifier([slave] {
        // A session whose controlling terminal is the pty, as in a terminal window.
        if (::setsid() < 0) ::_exit(126);
        if (::open(slave.constData(), O_RDWR) < 0) ::_exit(126);
    });
    ASSERT_TRUE(app.Start());
    const QString message = app.WaitForLine("^airvantis: message ", 10000);
    termios after{};
    ASSERT_TRUE(terminal.Settings(&after));
    EXPECT_EQ(message.toStdString(),
              "airvantis: message No device available ! COM 1: /dev/tty is the terminal of "
              "whichever program opens it, not a meter")
        << app.Tail();
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_NE(after.c_lflag & ICANON, 0u);
}

}  // namespace

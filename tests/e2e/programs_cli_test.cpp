// The programs at their edges: airvantis where no display can be reached,
// and meter-sim's options and commands saying what they really do.
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "support/traced_airvantis.h"

namespace {

// Every test here starts airvantis or meter-sim from this build folder, which AIRV_BIN_DIR fixes
// at compile time.
QString BinDir() {
    return QStringLiteral(AIRV_BIN_DIR);
}

// Passing needs a normal exit with code 1 and the "no display" message, so a crash or a signal
// fails the test even when stderr has the right text.
TEST(NoDisplay, AirvantisSaysSoAndExitsWithAnError) {
    const struct {
        const char* what;
        const char* display;  // nullptr: unset
    } cases[] = {{"no DISPLAY at all", nullptr}, {"a display that is not there", ":97"}};
    QTemporaryDir settings;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With QT_QPA_PLATFORM and WAYLAND_DISPLAY gone, DISPLAY is the only remaining route to a
        // display: either absent, or set to ":97", where the case expects nothing to be listening.
        env.remove("QT_QPA_PLATFORM");
        env.remove("WAYLAND_DISPLAY");
        env.remove("DISPLAY");
        if (c.display != nullptr) env.insert("DISPLAY", c.display);
        env.insert("AIRV_SETTINGS_DIR", settings.path());
        QProcess app;
        app.setProcessEnvironment(env);
        app.start(BinDir() + "/airvantis", {});
        // Not ending within 15 s counts as hanging, which fails the case.
        ASSERT_TRUE(app.waitForFinished(15000));
        const QString err = QString::fromLocal8Bit(app.readAllStandardError());
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << err.toStdString();  // no abort
        EXPECT_EQ(app.exitCode(), 1) << err.toStdString();
        EXPECT_TRUE(err.contains("airvantis: no display")) << err.toStdString();
    }
}

class AirvantisStart : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(ports_.isValid() && settings_.isValid()); }
    QTemporaryDir ports_;
    QTemporaryDir settings_;
    airv::testing::TracedAirvantis app_{ports_.path(), settings_.path()};
};

TEST_F(AirvantisStart, AnEntryWithANulByteIsRefusedOnEveryStart) {
    QFile entry(ports_.filePath("COM1"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    // The length has to be given: 9 bytes of "/dev/null", the NUL, "x" and a newline make 12, and
    // reading it as a C string would stop at the NUL and drop the last 3.
    entry.write(QByteArray("/dev/null\0x\n", 12));
    entry.close();
    // The second start once met the first one's stale lock file and crashed.
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        ASSERT_TRUE(app_.Start());
        // The refusal has to name control characters as the reason, not some other fault.
        const QString line = app_.WaitForLine("message No device available !", 10000);
        EXPECT_TRUE(line.contains("control characters")) << app_.Tail();
        // At its message box, not crashed.
        EXPECT_EQ(app_.Process().state(), QProcess::Running);
        // Each run ends at its message box, so the second start follows a first start that never
        // quit on its own.
        app_.Kill();
    }
}

TEST_F(AirvantisStart, ASettingsFileThatIsAFifoDoesNotHoldUpTheStart) {
    const QByteArray fifo = QFile::encodeName(QDir(settings_.path()).filePath("airvantis.tmp"));
    // Opening a FIFO to read waits until some writer opens it, so a start that simply opened this
    // file would stall and never reach the 10 s message.
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    ASSERT_TRUE(app_.Start());
    const QString line = app_.WaitForLine("message ", 10000);
    EXPECT_TRUE(line.contains("FIFO")) << app_.Tail();
    EXPECT_TRUE(line.contains("the settings are not read or saved")) << app_.Tail();
    struct stat st {};
    // stat checks the path itself, so this fails if the FIFO was replaced by a regular file.
    ASSERT_EQ(::stat(fifo.constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));  // left as it was
}

class MeterSimCommands : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(ports_.isValid()); }
    void Start(const QStringList& args) {
        // The ports folder always comes first, so every COM link lands in the temporary folder;
        // the test's own arguments follow it.
        sim_.start(BinDir() + "/meter-sim", QStringList{"--ports-dir", ports_.path()} + args);
        ASSERT_TRUE(sim_.waitForStarted(5000));
    }
    // The next line meter-sim prints, within 5 s.
    QString NextLine() {
        // At most 50 waits of 100 ms make up the 5 s; if no whole line has come by then, readLine
        // returns whatever is buffered, possibly nothing.
        for (int i = 0; i < 50 && !sim_.canReadLine(); ++i) sim_.waitForReadyRead(100);
        return QString::fromLocal8Bit(sim_.readLine()).trimmed();
    }
    // Reads up to meter-sim's list of commands, the last line it prints at start.
    bool WaitUntilReady() {
        // Reads at most five lines, and any line before "commands:" is thrown away.
        for (int i = 0; i < 5; ++i) {
            if (NextLine().startsWith("commands:")) return true;
        }
        return false;
    }
    // The line meter-sim prints after `command`.
    std::string Answer(const char* command) {
        sim_.write(command);
        sim_.write("\n");
        return NextLine().toStdString();
    }
    void TearDown() override {
        // A meter-sim still running, for example after a failed assertion, is killed so it does
        // not outlive the test.
        if (sim_.state() != QProcess::NotRunning) {
            sim_.kill();
            sim_.waitForFinished(5000);
        }
    }
    QTemporaryDir ports_;
    QProcess sim_;
};

TEST_F(MeterSimCommands, ComNumbersAreThoseAirvantisOffers) {
    const struct {
        const char* com;
        bool accepted;
    } cases[] = {{"0", false}, {"1", true}, {"16", true}, {"17", false}, {"255", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.com);
        QProcess sim;
        sim.start(BinDir() + "/meter-sim", {"--ports-dir", ports_.path(), "--com", c.com});
        ASSERT_TRUE(sim.waitForStarted(5000));
        // An accepted number keeps meter-sim running past 1 s, so waitForFinished returns false; a
        // refused one must exit within 5 s.
        const bool ended = sim.waitForFinished(c.accepted ? 1000 : 5000);
        EXPECT_EQ(ended, !c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(sim.exitCode(), 2);
            EXPECT_TRUE(sim.readAllStandardError().contains("--com takes 1 to 16"));
        } else {
            EXPECT_TRUE(QFileInfo(ports_.filePath(QStringLiteral("COM") + c.com)).isSymLink());
            sim.kill();
            sim.waitForFinished(5000);
        }
    }
}

TEST_F(MeterSimCommands, RateSaysTheRateReallySentAndQuitSaysWhatItEnds) {
    Start({"--com", "3"});
    ASSERT_TRUE(WaitUntilReady());
    const struct {
        const char* command;
        const char* answer;
    } cases[] = {
        {"rate 100", "rate 50 Hz (the most meter-sim sends)"},
        {"rate 50", "rate 50 Hz"},
        {"rate 3", "rate 3.003 Hz"},
        {"rate 0.01", "rate 0.1 Hz (the least meter-sim sends)"},
        {"rate 2", "rate 2 Hz"},
    };
    for (const auto& c : cases) EXPECT_EQ(Answer(c.command), c.answer) << c.command;
    const QString link = ports_.filePath("COM3");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    // rfind at position 0 only matches a prefix, so this checks how the answer starts and lets the
    // rest of the line vary.
    EXPECT_EQ(Answer("quit").rfind("meter-sim: quit; COM3 is gone", 0), 0u);
    ASSERT_TRUE(sim_.waitForFinished(5000));
    EXPECT_EQ(sim_.exitCode(), 0);
    // Quitting exits with code 0 and removes the COM3 link it had published.
    EXPECT_FALSE(QFileInfo(link).isSymLink());
}

}  // namespace

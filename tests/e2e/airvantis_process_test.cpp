// The two real programs, as a user starts them: meter-sim publishes COM 1 and
// airvantis, choosing COM 1 at its port window, shows what the meter sends.
// airvantis runs offscreen with AIRV_TRACE=1, which writes what the main
// window shows to standard error; meter-sim takes its faults on standard
// input. This covers what the in-process tests cannot: both programs' own
// main() and the wiring of their parts.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QString BinDir() {
    return QStringLiteral(AIRV_BIN_DIR);
}

class ProgramsTogether : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(QCoreApplication::instance(), nullptr);
        ASSERT_TRUE(ports_.isValid() && settings_.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("AIRV_PORTS_DIR", ports_.path());
        env.insert("AIRV_SETTINGS_DIR", settings_.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        sim_.setProcessEnvironment(env);
        env.insert("AIRV_AUTO_PORT", "1");
        env.insert("AIRV_TRACE", "1");
        app_.setProcessEnvironment(env);
    }
    void TearDown() override {
        for (QProcess* p : {&app_, &sim_}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
    }

    void StartMeter() {
        sim_.start(BinDir() + "/meter-sim", {"--com", "1", "--ports-dir", ports_.path()});
        ASSERT_TRUE(sim_.waitForStarted(5000));
        const QString link = ports_.filePath("COM1");
        for (int i = 0; i < 50 && !QFileInfo::exists(link); ++i) QTest::qWait(100);
        ASSERT_TRUE(QFileInfo::exists(link)) << "meter-sim did not publish COM1";
    }
    void StartAirvantis() {
        app_.start(BinDir() + "/airvantis", {});
        ASSERT_TRUE(app_.waitForStarted(5000));
    }
    void Meter(const char* command) {
        sim_.write(command);
        sim_.write("\n");
    }

    // Waits for a trace line matching `pattern` that comes after the lines
    // already consumed; returns it, or an empty string on timeout.
    QString WaitForLine(const QString& pattern, int timeoutMs) {
        const QRegularExpression re(pattern);
        QDeadlineTimer deadline(timeoutMs);
        while (true) {
            while (app_.canReadLine()) {
                const QString line = QString::fromUtf8(app_.readLine()).trimmed();
                seen_ += line + '\n';
                if (re.match(line).hasMatch()) return line;
            }
            if (deadline.hasExpired() || app_.state() == QProcess::NotRunning) return {};
            QTest::qWait(20);
        }
    }
    std::string Seen() const { return seen_.right(2000).toStdString(); }

    QTemporaryDir ports_;
    QTemporaryDir settings_;
    QProcess sim_;
    QProcess app_;
    QString seen_;
};

TEST_F(ProgramsTogether, ShowsWhatTheMeterSends) {
    StartMeter();
    app_.setReadChannel(QProcess::StandardError);
    StartAirvantis();
    ASSERT_FALSE(WaitForLine("^airvantis: main window shown$", 6000).isEmpty()) << Seen();
    ASSERT_FALSE(WaitForLine(R"(shown CO2=\d+ T=-?\d+\.\d RH=\d+\.\d Dew=)", 3000).isEmpty())
        << Seen();

    // A first start writes the default settings file.
    QFile settingsFile(QDir(settings_.path()).filePath("airvantis.tmp"));
    ASSERT_TRUE(settingsFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(settingsFile.readAll(), QByteArray("00\r\n", 4));

    Meter("co2 1234");
    EXPECT_FALSE(WaitForLine(R"(shown CO2=1234 )", 3000).isEmpty()) << Seen();
    Meter("co2 6500");
    EXPECT_FALSE(WaitForLine(R"(shown CO2=OL )", 3000).isEmpty()) << Seen();
    Meter("co2 off");
    Meter("overrange -");
    EXPECT_FALSE(WaitForLine(R"(shown CO2=\d+ T=-OL RH=\d+\.\d Dew=-OL Wet=-OL$)", 3000).isEmpty())
        << Seen();
    Meter("overrange off");
    Meter("noreading on");
    EXPECT_FALSE(WaitForLine(R"(shown CO2=\d+ T=---- RH=---- Dew=---- Wet=----$)", 3000).isEmpty())
        << Seen();
}

TEST_F(ProgramsTogether, SilenceAndUnplugShowNoComAndReadingsResume) {
    StartMeter();
    app_.setReadChannel(QProcess::StandardError);
    StartAirvantis();
    ASSERT_FALSE(WaitForLine("^airvantis: main window shown$", 6000).isEmpty()) << Seen();

    // Four empty 2-second waits, then "No COM" until the meter speaks again.
    // The silence outlasts the 8 s of waits with room for a loaded machine.
    Meter("silence 12");
    EXPECT_FALSE(WaitForLine("^airvantis: com No COM$", 12000).isEmpty()) << Seen();
    EXPECT_FALSE(WaitForLine("^airvantis: com COM 1$", 8000).isEmpty()) << Seen();
    EXPECT_FALSE(WaitForLine("shown CO2=", 3000).isEmpty()) << Seen();

    Meter("unplug");
    EXPECT_FALSE(WaitForLine("^airvantis: com No COM$", 14000).isEmpty()) << Seen();
    Meter("replug");
    EXPECT_FALSE(WaitForLine("^airvantis: com COM 1$", 3000).isEmpty()) << Seen();
    EXPECT_FALSE(WaitForLine("shown CO2=", 3000).isEmpty()) << Seen();
}

TEST_F(ProgramsTogether, NoMeterOnThePortIsReportedAtStart) {
    // No meter-sim: COM 1 resolves to nothing.
    app_.setReadChannel(QProcess::StandardError);
    StartAirvantis();
    EXPECT_FALSE(WaitForLine("^airvantis: message No device available !", 8000).isEmpty())
        << Seen();
}

}  // namespace

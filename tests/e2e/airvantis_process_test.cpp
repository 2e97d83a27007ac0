// The two real programs, as a user starts them: meter-sim publishes COM 1 and
// airvantis, choosing COM 1 at its port window, shows what the meter sends.
// airvantis runs offscreen with AIRV_TRACE=1, which writes what the main
// window shows to standard error; meter-sim takes its faults on standard
// input. This covers what the in-process tests cannot: both programs' own
// main() and the wiring of their parts.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "sim/sim_logger.h"
#include "support/traced_airvantis.h"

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
    }
    void TearDown() override {
        app_.Kill();
        if (sim_.state() != QProcess::NotRunning) {
            sim_.kill();
            sim_.waitForFinished(5000);
        }
    }

    void StartMeter(const QStringList& extra = {}) {
        sim_.start(BinDir() + "/meter-sim",
                   QStringList{"--com", "1", "--ports-dir", ports_.path()} + extra);
        ASSERT_TRUE(sim_.waitForStarted(5000));
        const QString link = ports_.filePath("COM1");
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(link); }, 5000))
            << "meter-sim did not publish COM1";
    }
    void StartAirvantis() { ASSERT_TRUE(app_.Start()); }
    void Meter(const char* command) {
        sim_.write(command);
        sim_.write("\n");
    }

    QString WaitForLine(const QString& pattern, int timeoutMs) {
        return app_.WaitForLine(pattern, timeoutMs);
    }
    std::string Seen() const { return app_.Tail(); }

    QTemporaryDir ports_;
    QTemporaryDir settings_;
    QProcess sim_;
    airv::testing::TracedAirvantis app_{ports_.path(), settings_.path()};
};

TEST_F(ProgramsTogether, ShowsWhatTheMeterSends) {
    StartMeter();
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
    StartAirvantis();
    EXPECT_FALSE(WaitForLine("^airvantis: message No device available !", 8000).isEmpty())
        << Seen();
}

// Tenths as the logger list writes them: a blank or "-", no "0" before the
// point below 1 ("-2.8", " 17.0", " .5").
QString LoggerTenths(long tenths) {
    const long a = std::labs(tenths);
    QString text = tenths < 0 ? "-" : " ";
    if (a >= 10) text += QString::number(a / 10);
    if (a == 0) text += "0";
    return text + "." + QString::number(a % 10);
}

TEST_F(ProgramsTogether, DownloadsTheLoggerListsASetAndReadingsResume) {
    StartMeter({"--logger", "40@23:59:50/5,32,0"});
    QProcessEnvironment env = app_.Process().processEnvironment();
    env.insert("AIRV_AUTO_LIST", "1");
    app_.Process().setProcessEnvironment(env);
    StartAirvantis();
    ASSERT_FALSE(WaitForLine("^airvantis: main window shown$", 6000).isEmpty()) << Seen();
    ASSERT_FALSE(WaitForLine("shown CO2=", 3000).isEmpty()) << Seen();

    Meter("announce");
    // The meter announces once, directly after its next frame.
    EXPECT_FALSE(WaitForLine("^airvantis: logger set 1 23:59:50 40 5$", 5000).isEmpty()) << Seen();
    EXPECT_FALSE(WaitForLine(R"(^airvantis: logger set 2 \d\d:\d\d:\d\d 32 5$)", 3000).isEmpty())
        << Seen();
    EXPECT_FALSE(WaitForLine(R"(^airvantis: logger set 3 \d\d:\d\d:\d\d 0 5$)", 3000).isEmpty())
        << Seen();
    EXPECT_FALSE(WaitForLine("^airvantis: logger done 3 sets 72 records$", 3000).isEmpty())
        << Seen();
    ASSERT_FALSE(
        WaitForLine("^airvantis: listed set 1: 40 rows, caption Data List$", 5000).isEmpty())
        << Seen();

    // Each listed row holds what the meter logged: number, time from
    // 23:59:50 in steps of 5 s across midnight, CO2, °C and RH.
    for (std::uint32_t k = 1; k <= 40; ++k) {
        SCOPED_TRACE(k);
        const QString line = WaitForLine("^airvantis: row ", 2000);
        ASSERT_FALSE(line.isEmpty()) << Seen();
        const QStringList cells = line.mid(QString("airvantis: row ").size()).split('\t');
        ASSERT_EQ(cells.size(), 10);
        const airv::sim::SimReading r = airv::sim::LoggerRecordReading(1, k);
        const int t = (86390 + 5 * static_cast<int>(k - 1)) % 86400;
        EXPECT_EQ(cells[0], QString::number(k));
        EXPECT_EQ(cells[1], QString::asprintf("%02d:%02d:%02d", t / 3600, t / 60 % 60, t % 60));
        EXPECT_EQ(cells[2], r.co2Ppm > 6000 ? QString("OL") : QString::number(r.co2Ppm));
        QString temp = LoggerTenths(std::lround(r.tempC * 10));
        if (r.tempRange == airv::sim::TempRange::OverPositive) temp = "OL";
        if (r.tempRange == airv::sim::TempRange::OverNegative) temp = "-OL";
        const QString rh = LoggerTenths(std::lround(r.rhPercent * 10));
        EXPECT_EQ(cells[3], r.noReading ? QString("----") : temp);
        EXPECT_EQ(cells[6], r.noReading ? QString("----") : rh);
    }

    // The live cycle runs again after the transfer.
    EXPECT_FALSE(WaitForLine("shown CO2=", 5000).isEmpty()) << Seen();
}

// The meter announces once, right after a frame, and never repeats it.
// Wherever that lands against the program's live cycle, the transfer runs:
// the meter's frame rhythm is shifted by 0 to 475 ms before each of 24
// announcements.
TEST_F(ProgramsTogether, AnAnnouncementRightAfterAFrameIsAnsweredAtEveryPhase) {
    StartMeter({"--logger", "2@10:00:00/5"});
    StartAirvantis();
    ASSERT_FALSE(WaitForLine("^airvantis: main window shown$", 6000).isEmpty()) << Seen();
    QStringList missed;
    const int phases = 24;
    for (int i = 0; i < phases; ++i) {
        const int shift = (i * 25) % 500;
        Meter(QStringLiteral("shift %1").arg(shift).toLatin1().constData());
        // Readings flow at the new phase before the meter's user starts.
        if (WaitForLine("shown CO2=", 4000).isEmpty() ||
            WaitForLine("shown CO2=", 2000).isEmpty()) {
            missed << QStringLiteral("no readings before phase %1").arg(shift);
            continue;
        }
        Meter("announce");
        if (WaitForLine("^airvantis: logger done 1 sets 2 records$", 4000).isEmpty())
            missed << QStringLiteral("phase %1 ms").arg(shift);
    }
    EXPECT_TRUE(missed.isEmpty()) << missed.size() << " of " << phases
                                  << " announcements not answered: "
                                  << missed.join(", ").toStdString() << "\n"
                                  << Seen();
}

}  // namespace

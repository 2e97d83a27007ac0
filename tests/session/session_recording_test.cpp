// Recording through the meter session with a QCoreApplication only: meter-sim's
// meter on a pseudo-terminal, the real serial port, data check, live cycle,
// `Timer2` and the data file, in real time.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "link/serial_meter_port.h"
#include "recording/sampling.h"
#include "session/meter_session.h"
#include "session/recorder.h"
#include "session/wall_clock.h"
#include "sim/sim_meter.h"
#include "support/environment_guard.h"
#include "support/sim_reading.h"

namespace airv::session {
namespace {

using testing::Reading;

// Both ways of naming the port must reach the same pty meter. COM 3 is resolved through the folder
// named by AIRV_PORTS_DIR, or the simulator's slave device path is given directly with COM 0.
TEST(SessionRecording, RecordsWhatThePtyMeterSendsWithoutWidgets) {
    ASSERT_FALSE(QCoreApplication::instance()->inherits("QGuiApplication"));
    struct Case {
        const char* how;
        bool byDevicePath;
    };
    const Case cases[] = {{"COM number through the ports folder", false}, {"device path", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        QTemporaryDir ports;
        QTemporaryDir out;
        ASSERT_TRUE(ports.isValid() && out.isValid());
        sim::SimMeter meter;
        meter.SetPortsFolder(ports.path());
        meter.SetComNumber(3);
        meter.SetRateHz(4.0);
        // The script is one reading, 500 ppm, 25.0 °C and 50 %, sent four times a second, so every
        // record should carry the same cells.
        meter.SetScript({Reading(500, 25.0, 50.0)});
        QString error;
        ASSERT_TRUE(meter.Start(&error)) << error.toStdString();

        std::unique_ptr<MeterSession> session;
        {
            // The variable is set only for the scope of Open. The guard restores it when the block
            // ends, even if Open fails.
            airv::testing::EnvironmentGuard portsDir("AIRV_PORTS_DIR", ports.path().toLocal8Bit());
            session = c.byDevicePath ? MeterSession::Open({0, meter.SlavePath()}, &error)
                                     : MeterSession::Open({3, {}}, &error);
        }
        ASSERT_NE(session, nullptr) << error.toStdString();

        QSignalSpy checked(session.get(), &MeterSession::dataCheckFinished);
        // The live cycle is started only after the data check reports that the meter sends.
        session->StartDataCheck();
        ASSERT_TRUE(checked.wait(6000));
        ASSERT_TRUE(checked[0][0].toBool());
        session->StartLiveCycle();

        SystemWallClock clock;
        Recorder recorder(*session, clock);
        QSignalSpy samples(&recorder, &Recorder::sampled);
        recorder.SetSamplingTime(1);
        const QString path = out.filePath(QStringLiteral("headless.arvd"));
        // Recording starts before sampling, so the first sample is already record 1.
        ASSERT_TRUE(recorder.StartRecording(path, &error)) << error.toStdString();
        // The first frame before the first sample: no sample of "----".
        QSignalSpy frames(session.get(), &MeterSession::readingsUpdated);
        ASSERT_TRUE(frames.wait(3000));
        recorder.StartSampling();
        ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.RecordCount() >= 3; }, 8000));
        // Recording stops first, then the live cycle, then the simulated meter, so no sample is
        // taken from a meter that has gone.
        recorder.StopRecording();
        session->StopLiveCycle();
        meter.Stop();

        ASSERT_GE(samples.size(), 3);
        const auto first = samples[0][0].value<Sample>();
        EXPECT_EQ(first.recordNumber, 1u);
        EXPECT_EQ(first.readings.CO2Value, meter::ReadingValue::Exact(500, 0));
        const recording::SampleCells expected = {"500",  "25.0", "13.8", "18.0",
                                                 "50.0", "77.0", "57.0", "64.4"};
        // These are the same cells as format 0 in the session test, so the default format uses a
        // decimal point.
        EXPECT_EQ(first.Cells(), expected);

        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Splitting on LF leaves CR at the end of each line, plus one empty element after the
        // final CR LF.
        QList<QByteArray> lines = file.readAll().split('\n');
        ASSERT_EQ(lines.takeLast(), QByteArray());  // every line ends in CR LF
        ASSERT_GE(lines.size(), 4);
        // The literal is broken after each \xB0 because C and F are hex digits, and a hex escape
        // would otherwise swallow them.
        EXPECT_EQ(lines[0], QByteArray("No.s\tTime\tppm\t\xB0"
                                       "C\tDew\xB0"
                                       "C\tWet\xB0"
                                       "C\tRH%\t\xB0"
                                       "F\tDew\xB0"
                                       "F\tWet\xB0"
                                       "F\r"));
        // Samples can outnumber records, but each record must have had a sample.
        ASSERT_LE(lines.size() - 1, samples.size());  // a sample for every record
        std::int64_t previous = -1;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QList<QByteArray> cells = lines[i].split('\t');
            ASSERT_EQ(cells.size(), 10) << lines[i].toStdString();
            // The first column numbers the records from 1, matching the line index after the
            // heading.
            EXPECT_EQ(cells[0].toLongLong(), i);
            const auto seconds = recording::ParseTimeOfDay(cells[1].toStdString());
            ASSERT_TRUE(seconds.has_value()) << cells[1].toStdString();
            // One second apart (or the midnight wrap), never standing still;
            // where the stamp had drifted from the PC's clock (across a change
            // of minute one second counts) it is pulled back to its sample's
            // own second.
            if (previous >= 0) {
                // Adding 86400 keeps the step positive across midnight. For 23:59:59 (86399)
                // followed by 00:00:00 (0), the step is (0 − 86399 + 86400) % 86400 = 1.
                const std::int64_t step = (*seconds - previous + 86400) % 86400;
                // Record i belongs to sample i−1, because record numbers start at 1 while the spy
                // starts at 0.
                const QDateTime taken =
                    QDateTime::fromMSecsSinceEpoch(samples.at(i - 1).at(0).value<Sample>().unixMs);
                const bool pulledBack = *seconds == taken.time().msecsSinceStartOfDay() / 1000;
                EXPECT_TRUE(step == 1 || (step != 0 && pulledBack))
                    << cells[1].toStdString() << " after a step of " << step;
            }
            previous = *seconds;
            // The number and time cells are skipped by cutting after the second tab. The reading
            // cells that remain still end in CR.
            EXPECT_EQ(lines[i].mid(lines[i].indexOf('\t', lines[i].indexOf('\t') + 1) + 1),
                      QByteArray("500\t25.0\t13.8\t18.0\t50.0\t77.0\t57.0\t64.4\r"));
        }
    }
}

}  // namespace
}  // namespace airv::session

// SerialMeterPort, LiveCycleDriver and DataCheckDriver on a real pseudo-terminal,
// with meter-sim's SimMeter in the same process.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <cerrno>
#include <cstdio>

#include "link/com_resolver.h"
#include "link/data_check_driver.h"
#include "link/live_cycle_driver.h"
#include "link/serial_meter_port.h"
#include "sim/sim_meter.h"
#include "support/pty.h"

namespace {

using airv::link::LiveCycleDriver;
using airv::link::SerialMeterPort;
using airv::sim::SimMeter;
using airv::sim::SimReading;
using airv::sim::TempRange;

// Packs a reading back into seven bytes in field order, so it can be compared with the expected
// raw bytes and kept in a QSet.
QByteArray RawBytes(const airv::meter::RawReading& r) {
    const char b[] = {static_cast<char>(r.status), static_cast<char>(r.co2High),
                      static_cast<char>(r.co2Low), static_cast<char>(r.rhHigh),
                      static_cast<char>(r.rhLow),  static_cast<char>(r.tempHigh),
                      static_cast<char>(r.tempLow)};
    return QByteArray(b, 7);
}

// The simulator and the port share a temporary ports folder, so COM 5 resolves to the
// pseudo-terminal the simulator creates rather than to a real device.
class PtyLink : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        sim_.SetPortsFolder(dir_.path());
        sim_.SetComNumber(5);
        port_.SetPortsFolder(dir_.path());
    }
    // The simulator starts first because its COM entry must exist before the port can resolve and
    // open COM 5. The path check confirms the port opened the simulator's slave side.
    void StartBoth() {
        QString error;
        ASSERT_TRUE(sim_.Start(&error)) << error.toStdString();
        ASSERT_TRUE(port_.Open(5, &error)) << error.toStdString();
        EXPECT_EQ(port_.DevicePath(), sim_.SlavePath());
    }

    QTemporaryDir dir_;
    SimMeter sim_;
    SerialMeterPort port_;
};

TEST_F(PtyLink, ScriptedFramesArriveUnchangedThroughThePty) {
    // Values whose bytes a cooked terminal would alter: CR, XON/XOFF, ^C, ^D,
    // ^\, LF, DEL.
    const struct {
        SimReading reading;
        QByteArray raw;  // status, CO2, RH, temperature
    } cases[] = {
        {{500, 25.0, 45.0, false, TempRange::Normal},
         QByteArray("\x00\x01\xF4\x01\xC2\x00\xFA", 7)},
        {{3345, 12.7, 486.7, false, TempRange::Normal},
         QByteArray("\x00\x0D\x11\x13\x03\x00\x7F", 7)},
        {{1052, -1.7, 257.0, false, TempRange::Normal},
         QByteArray("\x00\x04\x1C\x0A\x0A\x80\x11", 7)},
        {{6500, 25.0, 45.0, true, TempRange::OverNegative},
         QByteArray("\x80\x19\x64\x01\xC2\xC0\xFA", 7)},
    };
    // The script repeats at 10 Hz, so each reading arrives many times. The loop ends once every
    // distinct frame has been seen, after 15 s, or when no frame comes within 3 s.
    std::vector<SimReading> script;
    for (const auto& c : cases) script.push_back(c.reading);
    sim_.SetScript(script);
    sim_.SetRateHz(10);
    StartBoth();
    LiveCycleDriver driver(port_);
    QSignalSpy frames(&driver, &LiveCycleDriver::frameReceived);
    driver.Start();
    QSet<QByteArray> seen;
    QElapsedTimer t;
    t.start();
    while (seen.size() < static_cast<int>(std::size(cases)) && t.elapsed() < 15000) {
        // It blocks only when the spy is empty; frames already queued are taken at once.
        if (frames.isEmpty() && !frames.wait(3000)) break;
        const QByteArray raw = RawBytes(frames.takeFirst()[0].value<airv::meter::RawReading>());
        bool known = false;
        // A frame matching no case means a byte was altered or lost on the way through the
        // terminal.
        for (const auto& c : cases) known = known || raw == c.raw;
        EXPECT_TRUE(known) << raw.toHex(' ').toStdString();
        seen.insert(raw);
    }
    EXPECT_EQ(seen.size(), static_cast<int>(std::size(cases)));
    // The live cycle only listens, so the simulator must have received no byte from the host.
    EXPECT_TRUE(sim_.HostBytes().isEmpty());  // the live cycle sends nothing
}

// After Misalign(3) the driver starts off a frame boundary. Even so, every one of the first four
// frames must be the scripted reading exactly.
TEST_F(PtyLink, MisalignedBytesAreSkipped) {
    sim_.SetScript({{777, 21.5, 40.0, false, TempRange::Normal}});
    sim_.SetRateHz(4);
    StartBoth();
    sim_.Misalign(3);
    LiveCycleDriver driver(port_);
    QSignalSpy frames(&driver, &LiveCycleDriver::frameReceived);
    driver.Start();
    // It waits only for frames not yet received, since several may come in during one wait.
    for (int i = 0; i < 4; ++i) {
        if (frames.size() <= i) {
            ASSERT_TRUE(frames.wait(5000));
        }
        EXPECT_EQ(RawBytes(frames[i][0].value<airv::meter::RawReading>()),
                  QByteArray("\x00\x03\x09\x01\x90\x00\xD7", 7));
    }
}

TEST_F(PtyLink, SilenceGivesNoComAndTheNextBytesEndIt) {
    sim_.SetRateHz(5);
    StartBoth();
    LiveCycleDriver driver(port_);
    // Sets 300 ms waits, four of which lead to no-data, so silence is detected within seconds.
    driver.SetTiming({300, 4, 200, 200});
    QSignalSpy frames(&driver, &LiveCycleDriver::frameReceived);
    QSignalSpy started(&driver, &LiveCycleDriver::noDataStarted);
    QSignalSpy blinks(&driver, &LiveCycleDriver::comLabelBlink);
    QSignalSpy ended(&driver, &LiveCycleDriver::noDataEnded);
    driver.Start();
    // One frame first proves the link works before the silence begins.
    ASSERT_TRUE(frames.wait(3000));
    QElapsedTimer t;
    t.start();
    // 2500 ms of silence outlasts four 300 ms waits, so no-data must start before the meter speaks
    // again.
    sim_.Silence(2500);
    ASSERT_TRUE(started.wait(3000));
    // Four waits of 300 ms, behind the cycle that may have been running.
    EXPECT_GE(t.elapsed(), 1000);
    // Four waits make 4 × 300 = 1200 ms. The bounds leave room for the cycle already under way
    // when the silence began.
    EXPECT_LE(t.elapsed(), 2400);
    // Only the frame from before the silence; none arrived during it.
    EXPECT_EQ(frames.size(), 1);
    // The meter resumes after 2500 ms and its bytes end no-data. The label blinks meanwhile, and
    // the last blink carries true.
    ASSERT_TRUE(ended.wait(4000));
    EXPECT_GE(blinks.size(), 3);
    EXPECT_TRUE(blinks.last()[0].toBool());
    // Cleared so the wait proves that frames are decoded again after no-data.
    frames.clear();
    EXPECT_TRUE(frames.wait(3000));
}

TEST_F(PtyLink, ReceptionResumesAfterUnplugAndReplug) {
    sim_.SetRateHz(2);
    StartBoth();
    LiveCycleDriver driver(port_);
    QSignalSpy frames(&driver, &LiveCycleDriver::frameReceived);
    QSignalSpy lost(&port_, &SerialMeterPort::linkLost);
    QSignalSpy restored(&port_, &SerialMeterPort::linkRestored);
    driver.Start();
    ASSERT_TRUE(frames.wait(4000));

    // A short unplug (within one wait, meter at 2 Hz, default timing) and a
    // long one (after "No COM"; shortened waits, so a faster meter).
    const struct {
        const char* name;
        bool waitForNoCom;
        double rateHz;
        int waitMs;
    } cases[] = {{"short unplug", false, 2, 2000}, {"long unplug", true, 5, 600}};
    // The short unplug lasts less than one 2 s wait. The long one first waits for no-data, using
    // 600 ms waits and a 5 Hz meter so that no-data comes sooner.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim_.SetRateHz(c.rateHz);
        // Timing is changed only while the driver is stopped; the next Start runs with it.
        driver.Stop();
        driver.SetTiming({c.waitMs, 4, 200, 200});
        driver.Start();
        // These spies are created after the restart, so their counts cover only this unplug.
        QSignalSpy started(&driver, &LiveCycleDriver::noDataStarted);
        QSignalSpy ended(&driver, &LiveCycleDriver::noDataEnded);
        const int lostBefore = static_cast<int>(lost.size());
        sim_.Unplug();
        // linkLost may already have been emitted during Unplug. Waiting only if the count has not
        // grown avoids blocking on a signal that has already passed.
        if (lost.size() == lostBefore) {
            ASSERT_TRUE(lost.wait(2000));
        }
        EXPECT_FALSE(port_.IsConnected());
        if (c.waitForNoCom) {
            ASSERT_TRUE(started.wait(4000));
        }
        frames.clear();
        QString error;
        QElapsedTimer t;
        t.start();
        // The timer starts just before the replug, so resumeMs runs from reconnection to the first
        // decoded frame and must stay under 2 s.
        ASSERT_TRUE(sim_.Replug(&error)) << error.toStdString();
        ASSERT_TRUE(frames.wait(5000));
        const qint64 resumeMs = t.elapsed();
        std::printf("[ measure  ] %s: live readings resumed %lld ms after the replug\n", c.name,
                    static_cast<long long>(resumeMs));
        EXPECT_LT(resumeMs, 2000);
        EXPECT_TRUE(port_.IsConnected());
        EXPECT_EQ(port_.DevicePath(), sim_.SlavePath());
        if (c.waitForNoCom) {
            EXPECT_EQ(ended.size(), 1);
        }
    }
    // One linkRestored for each of the two replugs.
    EXPECT_EQ(restored.size(), 2);
}

TEST_F(PtyLink, DataCheckPassesWithAMeterAndFailsWithout) {
    const struct {
        const char* name;
        bool streaming;
        int lateStartMs;
        bool ok;
    } cases[] = {
        {"meter sending", true, 0, true},
        {"meter starts during the second wait", true, 800, true},
        {"no data on the port", false, 0, false},
    };
    // At 5 Hz the meter sends enough bytes within each 600 ms wait.
    sim_.SetRateHz(5);  // 15 bytes well within one shortened wait
    StartBoth();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim_.SetStreaming(c.streaming);
        // 800 ms of silence leaves the first 600 ms wait empty and lets data arrive during the
        // second.
        if (c.lateStartMs > 0) sim_.Silence(c.lateStartMs);
        // A fresh check for each case on the same open port; only the simulator's settings carry
        // over.
        airv::link::DataCheckDriver check(port_);
        check.SetWaitMs(600);
        QSignalSpy done(&check, &airv::link::DataCheckDriver::finished);
        QElapsedTimer t;
        t.start();
        check.Start();
        ASSERT_TRUE(done.wait(5000));
        EXPECT_EQ(done[0][0].toBool(), c.ok);
        // A failure needs two 600 ms waits, 1200 ms; the 1190 bound leaves 10 ms for timer slack.
        if (!c.ok) {
            EXPECT_GE(t.elapsed(), 1190);  // two full waits
        }
        if (c.lateStartMs > 0) {
            EXPECT_GE(t.elapsed(), 600);  // the first wait failed
        }
    }
}

// The ports folder maps COM numbers to device paths. COM2 names a path with no device behind it,
// and COM16 has no entry at all.
TEST(SerialMeterPortOpen, FailuresNameTheDeviceAndTheReason) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile entry(dir.filePath("COM2"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("/dev/airv-no-such-device\n");
    entry.close();
    SerialMeterPort port;
    port.SetPortsFolder(dir.path());
    QString detail;
    // Opening COM2 fails, and the detail names the device path read from its entry.
    EXPECT_FALSE(port.Open(2, &detail));
    EXPECT_TRUE(detail.contains("/dev/airv-no-such-device")) << detail.toStdString();
    // With no entry there is no device to name, so the detail starts with the COM number.
    EXPECT_FALSE(port.Open(16, &detail));
    EXPECT_TRUE(detail.startsWith("COM 16")) << detail.toStdString();
    EXPECT_FALSE(port.IsOpen());
    // A dangling link (device unplugged) is not present either.
    QFile::link("/dev/airv-gone", dir.filePath("COM3"));
    // A link whose target is gone resolves to no device, the same as a missing entry.
    EXPECT_TRUE(airv::link::ResolveComPort(3, dir.path()).device.isEmpty());

    // /dev/null belongs to group root: no advice to join it.
    const QString denied = airv::link::DescribeOpenFailure("/dev/null", EACCES);
    // For EACCES the message starts with the path and "permission denied"; for /dev/null it gives
    // no usermod advice.
    EXPECT_TRUE(denied.startsWith("/dev/null: permission denied")) << denied.toStdString();
    EXPECT_FALSE(denied.contains("usermod")) << denied.toStdString();
}

// Bytes the system holds show as pending before the port's own notice reads
// them, and asking reads nothing: the notice still hands them over whole and
// is no read error (which would count as an unplugged device).
TEST(SerialMeterPortPending, SystemBytesShowBeforeTheirNoticeAndStayForIt) {
    // A pseudo-terminal pair; the port opens the slave side directly through OpenDevice, without a
    // ports folder.
    airv::testing::Pty pty;
    ASSERT_TRUE(pty.Ok());
    SerialMeterPort port;
    QString detail;
    ASSERT_TRUE(port.OpenDevice(pty.Slave(), &detail)) << detail.toStdString();
    QSignalSpy lost(&port, &SerialMeterPort::linkLost);
    EXPECT_FALSE(port.InputPending());

    pty.Write(QByteArray("\x00\x28\x20", 3));
    // No event is handled meanwhile, as in a program that has not woken yet.
    QElapsedTimer waited;
    waited.start();
    while (!port.InputPending() && waited.elapsed() < 3000) QThread::msleep(1);
    // The loop above slept without handling events, so the port's read notice could not fire.
    // InputPending sees the bytes the system holds, while BytesWaiting stays 0 because nothing has
    // been read yet.
    EXPECT_TRUE(port.InputPending());
    EXPECT_EQ(port.BytesWaiting(), 0);

    QByteArray got;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // qWaitFor handles events, so the notice runs and reads the bytes; ReadAll gathers
            // them until all three are in.
            got += port.ReadAll();
            return got.size() >= 3;
        },
        3000));
    EXPECT_EQ(got, QByteArray("\x00\x28\x20", 3));
    EXPECT_FALSE(port.InputPending());
    // Events are handled a little longer so that any late read error would show as linkLost.
    QTest::qWait(20);
    EXPECT_EQ(lost.count(), 0);
    EXPECT_TRUE(port.IsConnected());
}

}  // namespace

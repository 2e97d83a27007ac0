// The logger download beside PC sampling, wired as the program wires them
// (the workspace's logger on its session, recorder and list windows): a
// recording goes on through a transfer without passing the last reading off
// as current, and listing sets leaves the running `Timer2` its rhythm.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "recording_test_support.h"
#include "ui/logger/logger_download.h"

namespace airv::ui {
namespace {

using testing::RecordingRig;

// N = 1 set ending at 1280 + 8 + 16: a header and two records.
const QByteArray kAnnouncement("\xAA\x55\xAA\x55\xAA\x55\xAA\x55\xAA\x55\xAA\x01\x00\x05\x18", 15);
// 2 records from 09:30:05, every 5 s.
const QByteArray kHeader("\x00\x02\x00\x09\x30\x05\x00\x05", 8);
// CO2 500 ppm, RH 45.0 %, 25.0 °C, twice.
const QByteArray kRecords("\x00\x5A\x01\xF4\x01\xC2\x00\xFA\x00\x5A\x01\xF4\x01\xC2\x00\xFA", 16);

struct LoggerBesideRecording {
    LoggerBesideRecording() { download->Driver().SetTiming({20, 400}); }
    // The announcement arrives in a cycle of `Timer1`, the set follows.
    void Announce() {
        rig.session->Driver().ProcessTick();
        rig.port->Inject(kAnnouncement);
    }
    void SendSet() {
        const qsizetype before = rig.port->Sent().size();
        rig.port->Inject(kHeader);
        ASSERT_TRUE(QTest::qWaitFor([&] { return rig.port->Sent().size() > before; }, 3000));
        rig.port->Inject(kRecords);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !download->Driver().IsRunning(); }, 3000));
    }

    RecordingRig rig;
    LoggerDownload* download = rig.logger;
};

TEST(LoggerBesideRecording, SamplesWhileATransferHasThePortSayNoReading) {
    LoggerBesideRecording t;
    RecordingRig& rig = t.rig;
    rig.SetSamplingTime(QStringLiteral("1"));
    const QString path = rig.Path("room.arvd");
    rig.StartRecording(path);
    rig.Tick(1);
    t.Announce();
    ASSERT_TRUE(rig.session->PortLent());
    rig.Tick(2);
    t.SendSet();
    ASSERT_FALSE(rig.session->PortLent());
    rig.Tick(1);  // the port is back, the next frame not yet there
    rig.session->Driver().ProcessTick();
    // The rig's frame again (612 ppm, 49.5 %, 23.4 °C), then the next one's start.
    rig.port->Inject(
        QByteArray("\x02\x00\x02\x64\x01\xEF\x00\xEA\x03\x02\x00\x02\x64\x01\xEF", 15));
    rig.Tick(1);

    const QByteArray real = "\t612\t23.4\t12.2\t16.6\t49.5\t74.1\t54.0\t61.9";
    const QByteArray none = "\t----\t----\t----\t----\t----\t----\t----\t----";
    const QByteArray file = testing::ReadAll(path);
    // The records after the heading line.
    EXPECT_EQ(file.mid(file.indexOf("\r\n") + 2),
              "1\t14:05:01" + real + "\r\n" + "2\t14:05:02" + none + "\r\n" + "3\t14:05:03" + none +
                  "\r\n" + "4\t14:05:04" + none + "\r\n" + "5\t14:05:05" + real + "\r\n");
}

// Each listing enables both main-window timers at its end; `Timer2` was
// running all along and must not start its 960 ms again. On the real timer,
// as a user clicking through the sets: a click 300 ms after each listing.
TEST(LoggerBesideRecording, ListingSetsLeavesTheRunningTimer2ItsTicks) {
    LoggerBesideRecording t;
    t.Announce();
    t.SendSet();
    ASSERT_FALSE(t.rig.session->PortLent());

    QTimer& timer2 = t.rig.recorder->Timer2();
    int ticks = 0;
    QObject::connect(&timer2, &QTimer::timeout, [&ticks] { ++ticks; });
    t.rig.recorder->StartSampling();
    constexpr int kListings = 20;
    int listed = 0;
    QObject::connect(t.download, &LoggerDownload::setListed, [&] {
        if (++listed < kListings)
            QTimer::singleShot(300, t.download, [&] { t.download->ListSet(1); });
    });
    QElapsedTimer span;
    span.start();
    t.download->ListSet(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed == kListings; }, 60000));
    const qint64 ms = span.elapsed();
    EXPECT_TRUE(timer2.isActive());
    // About one tick per 960 ms of listing; a restart at each listing would
    // leave none. Two ticks of room for a loaded machine.
    EXPECT_GE(ticks, static_cast<int>(ms / 960) - 2) << ms << " ms";
    EXPECT_GE(ms, 5700);
}

}  // namespace
}  // namespace airv::ui

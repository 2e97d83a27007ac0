// LiveCycleDriver and DataCheckDriver on a scripted port.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "link/data_check_driver.h"
#include "link/live_cycle_driver.h"
#include "support/fake_monotonic_clock.h"
#include "support/scripted_meter_port.h"

namespace {

using airv::link::LiveCycleDriver;
using airv::testing::FakeMonotonicClock;
using airv::testing::ScriptedMeterPort;

// Fifteen bytes that hold one whole frame. The first test shows it decodes with co2High 0x01,
// co2Low 0xF4 and tempLow 0xFA, and the data check accepts it within one wait, unlike the 5- and
// 11-byte bursts.
const QByteArray kBurst("\x02\x00\x01\xF4\x01\xC2\x00\xFA\x03\x02\x00\x01\xF4\x01\xC2", 15);

// The fake clock moves only through Set and Advance. Each deadline is therefore processed at a
// known time, and no real timer fires.
TEST(LiveCycleDriver, SignalsFollowTheCycleOnAFakeClock) {
    ScriptedMeterPort port;
    FakeMonotonicClock clock;
    LiveCycleDriver driver(port, clock);
    QSignalSpy frames(&driver, &LiveCycleDriver::frameReceived);
    QSignalSpy started(&driver, &LiveCycleDriver::noDataStarted);
    QSignalSpy blinks(&driver, &LiveCycleDriver::comLabelBlink);
    QSignalSpy ended(&driver, &LiveCycleDriver::noDataEnded);

    // Bytes already in the port before a cycle must not reach the decoder, so ProcessTick clears
    // them before it listens.
    port.Inject("stale");
    driver.ProcessTick();
    EXPECT_EQ(port.BytesWaiting(), 0);  // the cycle begins with a discard
    port.Inject(kBurst);
    // The frame is signalled as soon as the burst is injected, with no deadline needed.
    ASSERT_EQ(frames.size(), 1);
    const auto raw = frames[0][0].value<airv::meter::RawReading>();
    EXPECT_EQ(raw.co2High, 0x01);
    EXPECT_EQ(raw.co2Low, 0xF4);
    EXPECT_EQ(raw.tempLow, 0xFA);

    // This starts a new cycle with no bytes. Deadlines at 2150, 4150, 6150 and 8150 ms are four
    // empty 2 s waits. Only after the fourth does the driver enter no-data, emitting one blink
    // that carries false.
    driver.ProcessTick();
    for (int i = 1; i <= 4; ++i) {
        clock.Set(150 + 2000 * i);
        driver.ProcessDeadline();
    }
    EXPECT_EQ(started.size(), 1);
    ASSERT_EQ(blinks.size(), 1);
    EXPECT_FALSE(blinks[0][0].toBool());
    EXPECT_TRUE(driver.InNoData());
    // A single byte ends no-data at the next deadline. The driver discards it, so the port is left
    // empty and the last blink carries true.
    port.Inject("x");
    clock.Advance(200);
    driver.ProcessDeadline();
    EXPECT_EQ(ended.size(), 1);
    EXPECT_TRUE(blinks.last()[0].toBool());
    EXPECT_EQ(port.BytesWaiting(), 0);
}

TEST(LiveCycleDriver, AnnouncementSlotMayStopTheDriver) {
    ScriptedMeterPort port;
    FakeMonotonicClock clock;
    LiveCycleDriver driver(port, clock);
    QSignalSpy announcements(&driver, &LiveCycleDriver::announcementReceived);
    // The slot runs inside the emission of announcementReceived, so Stop is called while the
    // driver is still handling the announcement; it must still leave the driver inactive.
    QObject::connect(&driver, &LiveCycleDriver::announcementReceived, &driver,
                     [&] { driver.Stop(); });
    driver.Start();
    driver.ProcessTick();
    // The announcement reports a set count of 1.
    port.Inject(QByteArray("\xAA\x55\xAA\x55\xAA\x55\xAA\x55\xAA\x55\xAA\x01\x00\x05\x60", 15));
    ASSERT_EQ(announcements.size(), 1);
    EXPECT_EQ(announcements[0][0].value<airv::meter::Announcement>().setCount, 1);
    EXPECT_FALSE(driver.IsActive());
    // While stopped, bytes for the transfer stay in the port for its reader.
    const int discards = port.DiscardCount();
    port.Inject(kBurst);
    EXPECT_EQ(port.BytesWaiting(), 15);
    EXPECT_EQ(port.DiscardCount(), discards);
}

TEST(DataCheckOnPort, AtMostTwoWaitsForAFullBurst) {
    // What arrives in each 2 s wait (nothing when empty); the outcome.
    const struct {
        const char* name;
        QByteArray firstWait;
        QByteArray secondWait;
        bool ok;
    } cases[] = {
        {"burst in the first wait", kBurst, {}, true},
        {"meter starts in the second wait", "short", kBurst, true},
        {"short bursts only", "short", "still short", false},
        {"silent port", {}, {}, false},
    };
    // Each case builds a fresh port, clock and check, so no spy count or byte carries over between
    // cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMeterPort port;
        FakeMonotonicClock clock;
        airv::link::DataCheckDriver check(port, clock);
        QSignalSpy done(&check, &airv::link::DataCheckDriver::finished);
        port.Inject("stale");
        check.Start();
        EXPECT_EQ(port.BytesWaiting(), 0);  // each attempt begins with a discard
        // Each wait gets its bytes and then a deadline 1 ms early that must not end it, then the
        // one at exactly 2000 ms. Once finished has fired, the later wait is skipped, so a pass in
        // the first wait takes one wait only.
        for (const QByteArray& arriving : {c.firstWait, c.secondWait}) {
            if (!done.isEmpty()) break;
            if (!arriving.isEmpty()) port.Inject(arriving);
            clock.Advance(1999);
            check.ProcessDeadline();  // early: the wait goes on
            if (!done.isEmpty()) break;
            clock.Advance(1);
            check.ProcessDeadline();
        }
        // Exactly one finished signal is expected, for a pass as well as for a failure after two
        // waits.
        ASSERT_EQ(done.size(), 1);
        EXPECT_EQ(done[0][0].toBool(), c.ok);
        EXPECT_FALSE(check.IsRunning());
        EXPECT_EQ(port.BytesWaiting(), 0);  // what proved the meter alive is dropped
    }
}

}  // namespace

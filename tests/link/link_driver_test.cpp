// LiveCycleDriver and DataCheck on a scripted port.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "link/clock.h"
#include "link/data_check.h"
#include "link/live_cycle_driver.h"
#include "link/scripted_meter_port.h"

namespace {

using airv::link::FakeClock;
using airv::link::LiveCycleDriver;
using airv::link::ScriptedMeterPort;

const QByteArray kBurst("\x02\x00\x01\xF4\x01\xC2\x00\xFA\x03\x02\x00\x01\xF4\x01\xC2", 15);

TEST(LiveCycleDriver, SignalsFollowTheCycleOnAFakeClock) {
    ScriptedMeterPort port;
    FakeClock clock;
    LiveCycleDriver driver(port, clock);
    QSignalSpy frames(&driver, &LiveCycleDriver::frameReceived);
    QSignalSpy started(&driver, &LiveCycleDriver::noDataStarted);
    QSignalSpy blinks(&driver, &LiveCycleDriver::comLabelBlink);
    QSignalSpy ended(&driver, &LiveCycleDriver::noDataEnded);

    port.Inject("stale");
    driver.ProcessTick();
    EXPECT_EQ(port.BytesWaiting(), 0);  // the cycle begins with a discard
    port.Inject(kBurst);
    ASSERT_EQ(frames.size(), 1);
    const auto raw = frames[0][0].value<airv::meter::RawReading>();
    EXPECT_EQ(raw.co2High, 0x01);
    EXPECT_EQ(raw.co2Low, 0xF4);
    EXPECT_EQ(raw.tempLow, 0xFA);

    driver.ProcessTick();
    for (int i = 1; i <= 4; ++i) {
        clock.Set(150 + 2000 * i);
        driver.ProcessDeadline();
    }
    EXPECT_EQ(started.size(), 1);
    ASSERT_EQ(blinks.size(), 1);
    EXPECT_FALSE(blinks[0][0].toBool());
    EXPECT_TRUE(driver.InNoData());
    port.Inject("x");
    clock.Advance(200);
    driver.ProcessDeadline();
    EXPECT_EQ(ended.size(), 1);
    EXPECT_TRUE(blinks.last()[0].toBool());
    EXPECT_EQ(port.BytesWaiting(), 0);
}

TEST(LiveCycleDriver, AnnouncementSlotMayStopTheDriver) {
    ScriptedMeterPort port;
    FakeClock clock;
    LiveCycleDriver driver(port, clock);
    QSignalSpy announcements(&driver, &LiveCycleDriver::announcementReceived);
    QObject::connect(&driver, &LiveCycleDriver::announcementReceived, &driver,
                     [&] { driver.Stop(); });
    driver.Start();
    driver.ProcessTick();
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

TEST(LiveCycleDriver, RealTimersRunTheCycle) {
    ScriptedMeterPort port;
    LiveCycleDriver driver(port);
    driver.SetTiming({100, 4, 50, 50});
    QSignalSpy frames(&driver, &LiveCycleDriver::frameReceived);
    QSignalSpy started(&driver, &LiveCycleDriver::noDataStarted);
    QSignalSpy ended(&driver, &LiveCycleDriver::noDataEnded);
    driver.Start();
    EXPECT_TRUE(driver.IsActive());
    ASSERT_TRUE(started.wait(3000));  // 150 ms to the tick + 4 x 100 ms
    port.Inject("\x02");
    ASSERT_TRUE(ended.wait(2000));
    // Feed bursts until one lands in a receive step.
    for (int i = 0; i < 40 && frames.isEmpty(); ++i) {
        port.Inject(kBurst);
        frames.wait(50);
    }
    EXPECT_FALSE(frames.isEmpty());
    driver.Stop();
    EXPECT_FALSE(driver.IsActive());
}

TEST(DataCheckOnPort, SucceedsOnABurstAndFailsAfterTwoWaits) {
    ScriptedMeterPort port;
    airv::link::DataCheck check(port);
    check.SetWaitMs(100);
    QSignalSpy done(&check, &airv::link::DataCheck::finished);
    check.Start();
    port.Inject(kBurst);
    ASSERT_EQ(done.size(), 1);
    EXPECT_TRUE(done[0][0].toBool());
    EXPECT_EQ(port.BytesWaiting(), 0);

    done.clear();
    QElapsedTimer t;
    t.start();
    check.Start();
    port.Inject("short");
    ASSERT_TRUE(done.wait(3000));
    EXPECT_FALSE(done[0][0].toBool());
    EXPECT_GE(t.elapsed(), 190);  // two waits of 100 ms
}

}  // namespace

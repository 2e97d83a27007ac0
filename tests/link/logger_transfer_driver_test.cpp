// The logger transfer driver: with a scripted port and a fake clock for the
// exact pacing, and on a real pseudo-terminal against the simulated meter's
// logger with its faults.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "link/logger_transfer_driver.h"
#include "link/serial_meter_port.h"
#include "logger/set_stores.h"
#include "sim/sim_logger.h"
#include "sim/sim_meter.h"
#include "support/fake_monotonic_clock.h"
#include "support/scripted_meter_port.h"

namespace {

using airv::link::LoggerTransferDriver;
using airv::link::SerialMeterPort;
using airv::logger::SetStores;
using airv::logger::TransferEnd;
using airv::logger::TransferSummary;
using airv::sim::SimMeter;
using airv::testing::FakeMonotonicClock;
using airv::testing::ScriptedMeterPort;

// Counts calls to the pause and resume hooks given to the driver. A test can then check that the
// live cycle is paused once before a transfer and resumed once at its end.
struct LiveCounts {
    int pauses = 0;
    int resumes = 0;
    // The lambdas capture this, so the LiveCounts must outlive any driver holding these hooks.
    LoggerTransferDriver::LivePause Hooks() {
        return {[this] { ++pauses; }, [this] { ++resumes; }};
    }
};

// Builds an 8-byte set header with the record count in its first two bytes, high byte first.
// Header(40) begins 0x00 0x28 and Header(300) begins 0x01 0x2C; the other six bytes stay the same.
QByteArray Header(int records) {
    return QByteArray("\x00\x00\x00\x09\x30\x05\x00\x05", 8)
        .replace(0, 2,
                 QByteArray(1, static_cast<char>(records >> 8)) +
                     QByteArray(1, static_cast<char>(records & 0xFF)));
}

// The driver on a scripted port and a fake clock: the exact pacing.
class ScriptedTransfer : public ::testing::Test {
  protected:
    // The clock moves on and the deadline timer fires.
    void Later(std::int64_t ms) {
        clock.Advance(ms);
        driver.ProcessDeadline();
    }
    // Copies the stored bytes of one set, indexed by set number from 1, into a QByteArray for
    // comparison.
    QByteArray Stored(int set) const {
        const auto& bytes = stores.SetData[static_cast<std::size_t>(set)];
        return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                          static_cast<qsizetype>(bytes.size()));
    }

    ScriptedMeterPort port;
    FakeMonotonicClock clock;
    SetStores stores;
    LiveCounts live;
    // Members are initialised in declaration order, so port, clock, stores and live exist before
    // the driver is built from them, and done is built after the driver.
    LoggerTransferDriver driver{port, stores, live.Hooks(), clock};
    QSignalSpy done{&driver, &LoggerTransferDriver::finished};
};

TEST_F(ScriptedTransfer, PacesEachPieceAndGivesThePortBack) {
    QSignalSpy rows(&driver, &LoggerTransferDriver::setReceived);
    // Each pacing byte follows 5 ms of quiet after its piece: Later(5).

    // N = 2, sets of 40 and 32 records: M = 1280 + 8 + 320 + 8 + 256.
    ASSERT_TRUE(driver.Start({2, 1280 + 8 + 320 + 8 + 256}));
    // Start has paused the live cycle and sent the first pacing byte at once.
    EXPECT_EQ(live.pauses, 1);
    EXPECT_EQ(port.Sent(), " ");
    // The header has arrived, but the next pacing byte waits until 200 ms have passed.
    port.Inject(Header(40));
    EXPECT_EQ(port.Sent(), " ") << "the header is read only after the pause";
    Later(200);
    EXPECT_EQ(port.Sent(), "  ");
    // 256 bytes arrive in two parts. The next pacing byte goes out only after 5 ms of quiet
    // following the last part, not as soon as the count is reached.
    port.Inject(QByteArray(200, '\x11'));
    port.Inject(QByteArray(56, '\x11'));
    EXPECT_EQ(port.Sent(), "  ") << "not before the line is quiet";
    Later(5);
    EXPECT_EQ(port.Sent(), "   ");
    // The remaining 64 of the set's 320 bytes (40 records × 8) complete set 1, which setReceived
    // reports after the quiet.
    port.Inject(QByteArray(64, '\x22'));
    Later(5);
    EXPECT_EQ(rows.count(), 1);
    EXPECT_EQ(port.Sent(), "    ");
    port.Inject(Header(32));
    Later(200);
    port.Inject(QByteArray(256, '\x33'));
    Later(5);
    ASSERT_EQ(done.count(), 1);
    // One byte at Start, one after each of the two headers, and one after each of the three data
    // pieces (256, 64, 256) make six.
    EXPECT_EQ(port.Sent(), "      ");  // 6 pacing bytes in all, each on its own
    EXPECT_EQ(port.SendCalls().size(), 6);
    EXPECT_EQ(rows.count(), 2);
    EXPECT_EQ(live.resumes, 1);
    EXPECT_FALSE(driver.IsRunning());
    // Each store holds its header and its records: 8 + 40 × 8 and 8 + 32 × 8.
    EXPECT_EQ(stores.SetData[1].size(), 8u + 320u);
    EXPECT_EQ(stores.SetData[2].size(), 8u + 256u);
}

// Woken late after a piece, the program finds the meter's surplus in the
// system before its notice: the pacing byte waits for the surplus to be read
// and for the quiet after it, so the surplus is not taken for the next header.
TEST_F(ScriptedTransfer, SurplusTheSystemHoldsIsReadBeforeThePacingByte) {
    // Sets of 10 and 5 records: M = 1280 + 8 + 80 + 8 + 40.
    ASSERT_TRUE(driver.Start({2, 1280 + 8 + 80 + 8 + 40}));
    // The sets of 10 and 5 records take 80 and 40 bytes after their headers.
    port.Inject(Header(10));
    Later(200);
    EXPECT_EQ(port.Sent(), "  ");
    port.Inject(QByteArray(80, '\x11'));
    // Three surplus bytes held by the system: pending but not yet readable, as for a program woken
    // late.
    port.Hold(QByteArray(3, '\xEE'));
    Later(20);
    EXPECT_EQ(port.Sent(), "  ") << "not while the system holds bytes";
    // Once released, the bytes are read. The check 1 ms later shows the 5 ms of quiet counts from
    // them, not from the piece.
    port.Release();
    Later(1);
    EXPECT_EQ(port.Sent(), "  ") << "not before the line is quiet after them";
    Later(5);
    EXPECT_EQ(port.Sent(), "   ");

    port.Inject(Header(5));
    Later(200);
    port.Inject(QByteArray(40, '\x22'));
    Later(5);
    ASSERT_EQ(done.count(), 1);
    EXPECT_EQ(done.at(0).at(0).value<TransferSummary>().end, TransferEnd::Complete);
    // The surplus bytes are in neither store, so they were not taken as the start of the second
    // header.
    EXPECT_EQ(Stored(1), Header(10) + QByteArray(80, '\x11'));
    EXPECT_EQ(Stored(2), Header(5) + QByteArray(40, '\x22'));
}

TEST(LoggerTransferDriver, NoSetsSendsNothingAndLeavesTheLiveCycleAlone) {
    ScriptedMeterPort port;
    SetStores stores;
    LiveCounts live;
    LoggerTransferDriver driver(port, stores, live.Hooks());
    // With zero sets, Start returns false before pausing the live cycle or sending anything.
    EXPECT_FALSE(driver.Start({0, 1280}));
    EXPECT_TRUE(port.Sent().isEmpty());
    EXPECT_EQ(live.pauses + live.resumes, 0);
}

TEST(LoggerTransferDriver, SilenceEndsOnTheRealTimerAndResumesTheLiveCycle) {
    ScriptedMeterPort port;
    SetStores stores;
    LiveCounts live;
    LoggerTransferDriver driver(port, stores, live.Hooks());
    // Short timing values let the stall end the transfer within the 3 s the spy waits, on the real
    // timer with no fake clock.
    driver.SetTiming({50, 300});
    QSignalSpy done(&driver, &LoggerTransferDriver::finished);
    ASSERT_TRUE(driver.Start({1, 1280 + 8 + 80}));
    // Only the header of set 1 arrives; its 80 bytes never follow.
    port.Inject(Header(10));
    ASSERT_TRUE(done.wait(3000));
    const auto summary = done.at(0).at(0).value<TransferSummary>();
    EXPECT_EQ(summary.end, TransferEnd::Stalled);
    EXPECT_EQ(summary.interruptedSet, 1);
    // The stall came right after the header. The summary therefore names set 1 as interrupted at
    // its header, expecting the 10 records the header announced.
    EXPECT_TRUE(summary.interruptedHeader);
    EXPECT_EQ(summary.interruptedExpected, 10);
    EXPECT_EQ(live.resumes, 1);
}

class PtyLogger : public ::testing::Test {
  protected:
    // COM 6 with no announce pause; the port is opened here, so every case shares one open link.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        sim_.SetPortsFolder(dir_.path());
        sim_.SetComNumber(6);
        sim_.SetAnnouncePauseMs(0);
        port_.SetPortsFolder(dir_.path());
        QString error;
        ASSERT_TRUE(sim_.Start(&error)) << error.toStdString();
        ASSERT_TRUE(port_.Open(6, &error)) << error.toStdString();
    }

    // Announces and runs the transfer as the live cycle would hand it over.
    std::optional<TransferSummary> Download(LoggerTransferDriver& driver, int timeoutMs) {
        // Does what the live cycle would: stops live frames, drops what is buffered, requests an
        // announcement and reads its 15 bytes. Byte 11 gives the set count and bytes 12 to 14 the
        // length M, high byte first. It returns nullopt if the announcement, Start or finished
        // fails.
        QSignalSpy done(&driver, &LoggerTransferDriver::finished);
        sim_.SetStreaming(false);
        port_.DiscardInput();
        sim_.Announce();
        QByteArray got;
        if (!QTest::qWaitFor(
                [&] {
                    got += port_.ReadAll();
                    return got.size() >= 15;
                },
                3000))
            return std::nullopt;
        const auto* b = reinterpret_cast<const unsigned char*>(got.constData());
        const std::uint32_t m = (b[12] << 16) | (b[13] << 8) | b[14];
        if (!driver.Start({b[11], m})) return std::nullopt;
        if (!done.wait(timeoutMs)) return std::nullopt;
        return done.at(0).at(0).value<TransferSummary>();
    }

    // Each of sets 1 to sets must match byte for byte what the simulated logger sent, and must be
    // marked complete.
    void ExpectStoredAsSent(const SetStores& stores, int sets) {
        for (int i = 1; i <= sets; ++i) {
            SCOPED_TRACE(i);
            const QByteArray sent = sim_.Logger().SetBytes(i);
            const auto& got = stores.SetData[static_cast<std::size_t>(i)];
            EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(got.data()),
                                 static_cast<qsizetype>(got.size())),
                      sent);
            EXPECT_TRUE(stores.SetComplete[static_cast<std::size_t>(i)]);
        }
    }

    QTemporaryDir dir_;
    SimMeter sim_;
    SerialMeterPort port_;
};

TEST_F(PtyLogger, SetsArriveWholeDespiteTheMetersFaults) {
    struct Case {
        const char* name;
        SimMeter::TransferFaults faults;
        bool wire;
    };
    SimMeter::TransferFaults late;
    late.lateHeaderMs = 450;
    SimMeter::TransferFaults split;
    split.splitHeader = true;
    SimMeter::TransferFaults surplus;
    surplus.surplusBytes = 3;
    const Case cases[] = {
        {"no fault", {}, false},
        {"no fault at the wire rate", {}, true},
        {"late header", late, false},
        {"header in two parts", split, false},
        {"surplus bytes", surplus, false},
        // Trailing bytes a few milliseconds after their piece.
        {"surplus bytes at the wire rate", surplus, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets of 40, 32, 0 and 31 records make 103 records and four complete sets, the empty one
        // included.
        sim_.Logger().SetSets(*airv::sim::ParseLoggerSets("40,32,0,31", nullptr));
        sim_.Faults() = c.faults;
        // At wire rate the simulator's bytes arrive spread over time instead of all at once.
        sim_.SetWireRate(c.wire);
        SetStores stores;
        LiveCounts live;
        LoggerTransferDriver driver(port_, stores, live.Hooks());
        QSignalSpy ended(&sim_, &SimMeter::transferEnded);
        const auto summary = Download(driver, 15000);
        ASSERT_TRUE(summary);
        EXPECT_EQ(summary->end, TransferEnd::Complete);
        EXPECT_EQ(summary->completeSets, 4);
        EXPECT_EQ(summary->records, 103u);
        ExpectStoredAsSent(stores, 4);
        // The meter saw exactly its pacing bytes: 3 + 2 + 1 + 2 + the final one.
        ASSERT_TRUE(ended.count() == 1 || ended.wait(2000));
        EXPECT_TRUE(ended.at(0).at(0).toBool());
        // The count stays nine under every fault, so a split header, a late header or surplus
        // bytes never cause an extra or a missing pacing byte.
        EXPECT_EQ(sim_.PacingBytesSeen(), 9);
        EXPECT_EQ(live.pauses, 1);
        EXPECT_EQ(live.resumes, 1);
    }
}

TEST_F(PtyLogger, StallKeepsTheCompleteSets) {
    sim_.Logger().SetSets(*airv::sim::ParseLoggerSets("40,100,5", nullptr));
    // Set 1 is 8 + 320 bytes; the stall comes 8 + 100 bytes into set 2.
    sim_.Faults().stallAfterBytes = 328 + 108;
    SetStores stores;
    LiveCounts live;
    LoggerTransferDriver driver(port_, stores, live.Hooks());
    // Short timing lets the stall end the transfer well within the 5 s Download allows.
    driver.SetTiming({200, 700});
    const auto summary = Download(driver, 5000);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->end, TransferEnd::Stalled);
    EXPECT_EQ(summary->completeSets, 1);
    EXPECT_EQ(summary->records, 40u);
    EXPECT_EQ(summary->interruptedSet, 2);
    EXPECT_EQ(summary->interruptedExpected, 100);
    // The 100 bytes after set 2's header make 12 whole records of 8 bytes; the 4 bytes left over
    // are no record.
    EXPECT_EQ(summary->interruptedRecords, 12u);
    ExpectStoredAsSent(stores, 1);
    EXPECT_EQ(stores.CompleteRecords(2), 12u);
    EXPECT_EQ(live.resumes, 1);
}

TEST_F(PtyLogger, UnplugEndsTheTransfer) {
    sim_.Logger().SetSets(*airv::sim::ParseLoggerSets("2000", nullptr));
    sim_.SetWireRate(true);  // 5.6 s on the line: time to pull the cable
    SetStores stores;
    LiveCounts live;
    LoggerTransferDriver driver(port_, stores, live.Hooks());
    QSignalSpy done(&driver, &LoggerTransferDriver::finished);
    // The unplug is scheduled 1500 ms in, partway through 2000 records that take about 5.6 s at
    // wire rate.
    QTimer::singleShot(1500, &sim_, [this] { sim_.Unplug(); });
    const auto summary = Download(driver, 5000);
    ASSERT_TRUE(summary);
    // The transfer ends as LinkLost with set 1 interrupted, holding some but not all of its
    // records.
    EXPECT_EQ(summary->end, TransferEnd::LinkLost);
    EXPECT_EQ(summary->completeSets, 0);
    EXPECT_EQ(summary->interruptedSet, 1);
    EXPECT_GT(summary->interruptedRecords, 0u);
    EXPECT_LT(summary->interruptedRecords, 2000u);
    EXPECT_EQ(live.resumes, 1);
}

// A meter that stalls and goes back to live frames before the program's 10 s
// are up: the first frame ends the transfer, nothing of it becomes a record.
TEST_F(PtyLogger, LiveFramesAfterAStallBreakTheTransferOffAtOnce) {
    sim_.Logger().SetSets(*airv::sim::ParseLoggerSets("40,100,5", nullptr));
    sim_.Faults().stallAfterBytes = 328 + 108;  // 8 + 100 bytes into set 2
    // After a 1 s stall the meter goes back to live frames at 2 Hz.
    sim_.Faults().stallSeconds = 1;
    sim_.SetRateHz(2);
    SetStores stores;
    LiveCounts live;
    LoggerTransferDriver driver(port_, stores, live.Hooks());
    QSignalSpy done(&driver, &LoggerTransferDriver::finished);
    // The announcement comes right after a frame, as the live cycle would
    // find it.
    sim_.SetStreaming(true);
    // Streaming stays on, unlike in Download, so the announcement follows a live frame in the
    // bytes read.
    port_.DiscardInput();
    sim_.Announce();
    QByteArray got;
    qsizetype at = -1;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            got += port_.ReadAll();
            // The announcement is found by its leading pattern, and its fields are read from that
            // offset rather than from the start of the buffer.
            at = got.indexOf(QByteArray::fromHex("aa55aa55aa55aa55aa55aa"));
            return at >= 0 && got.size() >= at + 15;
        },
        5000));
    const auto* b = reinterpret_cast<const unsigned char*>(got.constData() + at);
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(
        driver.Start({b[11], static_cast<std::uint32_t>((b[12] << 16) | (b[13] << 8) | b[14])}));
    ASSERT_TRUE(done.wait(8000));
    const auto summary = done.at(0).at(0).value<TransferSummary>();
    EXPECT_EQ(summary.end, TransferEnd::Broken);
    EXPECT_LT(t.elapsed(), 4000) << "not the 10 s of a silent meter";
    EXPECT_EQ(summary.completeSets, 1);
    EXPECT_EQ(summary.interruptedSet, 2);
    EXPECT_EQ(summary.interruptedRecords, 12u);
    ExpectStoredAsSent(stores, 1);
    EXPECT_EQ(stores.CompleteRecords(2), 12u);
    // 108 bytes: the header and the 100 data bytes up to the stall, that is 12 whole records and 4
    // left over, with nothing from the live frame.
    EXPECT_EQ(stores.SetData[2].size(), 8u + 100u) << "no frame byte among the records";
}

}  // namespace

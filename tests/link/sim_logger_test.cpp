// meter-sim's logger: its set descriptions, the announcement it makes, the
// pieces it hands over per pacing byte, and its pace on a real pty.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "sim/sim_logger.h"
#include "sim/sim_meter.h"

namespace {

using airv::sim::ParseLoggerSets;
using airv::sim::SimLogger;
using airv::sim::SimMeter;

// Each case gives a description for ParseLoggerSets, whether it should parse, the record count of
// each set, set 1's start time and set 1's interval; "40,32" shows the default interval of 5, and
// "none" or "0" both give no sets.
TEST(SimLogger, SetDescriptions) {
    struct Case {
        const char* sets;
        bool ok;
        std::vector<int> records;
        // An empty string means set 1's start is not checked.
        const char* firstStart;  // BCD bytes of set 1 as hex text
        int firstInterval;
    };
    const Case cases[] = {
        {"40,32", true, {40, 32}, "", 5},  {"40@23:59:50/5,0", true, {40, 0}, "235950", 5},
        {"7/600", true, {7}, "", 600},     {"full", true, {16190, 0}, "080000", 2},
        {"none", true, {}, "", 0},         {"0", true, {}, "", 0},
        {"40,x", false, {}, "", 0},        {"70000", false, {}, "", 0},  // more than a 16-bit count
        {"16191,16191", false, {}, "", 0},  // does not fit in the memory
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sets);
        QString error;
        const auto sets = ParseLoggerSets(c.sets, &error);
        // On failure, error holds the message that is printed here; on success, the optional holds
        // the sets.
        ASSERT_EQ(sets.has_value(), c.ok) << error.toStdString();
        if (!c.ok) {
            EXPECT_FALSE(error.isEmpty());
            continue;
        }
        ASSERT_EQ(sets->size(), c.records.size());
        for (std::size_t i = 0; i < c.records.size(); ++i)
            EXPECT_EQ((*sets)[i].records, c.records[i]);
        if (!sets->empty()) {
            EXPECT_EQ((*sets)[0].intervalSeconds, c.firstInterval);
            // The three startBcd bytes carry two decimal digits each, so 23:59:50 reads back as
            // the hex text "235950".
            if (*c.firstStart != '\0') {
                EXPECT_EQ(QByteArray(reinterpret_cast<const char*>((*sets)[0].startBcd), 3).toHex(),
                          c.firstStart);
            }
        }
    }
}

TEST(SimLogger, AnnouncementAndPiecesAsTheMeterHandsThemOver) {
    SimLogger logger;
    // Four sets: 40 records starting 23:59:50 every 5 s, then 32, an empty set, and 31.
    logger.SetSets(*ParseLoggerSets("40@23:59:50/5,32,0,31", nullptr));
    // N = 4, M = 1280 + (8 + 320) + (8 + 256) + 8 + (8 + 248) = 2136 = 0x000858.
    EXPECT_EQ(logger.Announcement().toHex(), "aa55aa55aa55aa55aa55aa04000858");
    // SetBytes(1) is set 1 alone: an 8-byte header followed by 40 records of 8 bytes, 8 + 320
    // bytes.
    const QByteArray set1 = logger.SetBytes(1);
    EXPECT_EQ(set1.left(8).toHex(), "0028002359500005");
    EXPECT_EQ(set1.size(), 8 + 320);

    // After BeginTransfer, each NextPiece call stands for one pacing byte from the reader and
    // hands over one piece, reporting whether it is a header and whether the transfer has ended.
    logger.BeginTransfer();
    std::vector<qsizetype> sizes;
    std::vector<bool> headers;
    bool header = false, ended = false;
    // The 20-round cap stops the loop if the end never comes; the eight expected pieces take 8
    // calls plus the call that reports the end.
    for (int pacing = 0; pacing < 20 && !ended; ++pacing) {
        const QByteArray piece = logger.NextPiece(&header, &ended);
        if (!ended) {
            sizes.push_back(piece.size());
            headers.push_back(header);
        }
    }
    EXPECT_TRUE(ended);
    EXPECT_FALSE(logger.InTransfer());
    // Traced: 40 records give a header of 8, then 320 bytes split as 256 + 64; 32 records give 8
    // and 256; the empty set gives only its 8-byte header; 31 records give 8 and 248, so a piece
    // holds at most 256 record bytes.
    EXPECT_EQ(sizes, (std::vector<qsizetype>{8, 256, 64, 8, 256, 8, 8, 248}));
    EXPECT_EQ(headers, (std::vector<bool>{true, false, false, true, false, true, true, false}));

    SimLogger full;
    full.SetSets(airv::sim::FullLoggerSets());
    // Full memory is the 1280-byte start plus one set of 16190 records (8 + 129520) and an empty
    // set (8), 129536 in all.
    EXPECT_EQ(full.EndAddress(), 1280u + 129536u);
}

// What a program on the other end of the pty reads, byte by byte.
class SimOnPty : public ::testing::Test {
  protected:
    // The simulator publishes COM4 in a private folder, with no pause before announcing and no
    // streaming, so only what a test asks for arrives; the test then opens the pty's slave as the
    // reader.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        sim_.SetPortsFolder(dir_.path());
        sim_.SetComNumber(4);
        sim_.SetAnnouncePauseMs(0);
        sim_.SetStreaming(false);
        QString error;
        ASSERT_TRUE(sim_.Start(&error)) << error.toStdString();
        file_.setFileName(sim_.SlavePath());
        ASSERT_TRUE(file_.open(QIODevice::ReadWrite | QIODevice::Unbuffered));
    }
    // Reads until `count` bytes came or `timeoutMs` passed.
    QByteArray Read(qsizetype count, int timeoutMs) {
        QByteArray got;
        // The caller judges what came, all of it or not.
        static_cast<void>(QTest::qWaitFor(
            [&] {
                char buf[512];
                const ssize_t n = ::read(file_.handle(), buf, sizeof buf);
                if (n > 0) got.append(buf, n);
                return got.size() >= count;
            },
            timeoutMs));
        return got;
    }
    // One byte written back to the simulator is one pacing byte, which releases the logger's next
    // piece.
    void Pace() { ASSERT_EQ(::write(file_.handle(), " ", 1), 1); }

    QTemporaryDir dir_;
    SimMeter sim_;
    QFile file_;
};

TEST_F(SimOnPty, EmptyLoggerAnnouncesOnceRightAfterAFrameAndStreamsAgain) {
    int flags = ::fcntl(file_.handle(), F_GETFL);
    ::fcntl(file_.handle(), F_SETFL, flags | O_NONBLOCK);
    sim_.SetStreaming(true);
    sim_.SetRateHz(10);
    sim_.Logger().SetSets({});
    // Drains the frames already on their way, so the search below starts near the announcement.
    Read(1000, 300);  // what was on its way already
    sim_.Announce();
    // The announcement, the frame it follows and the next frame after the
    // meter's second of quiet.
    const QByteArray got = Read(9 + 15 + 9, 3000);
    ASSERT_GE(got.size(), 9 + 15 + 9);
    // The 11-byte preamble marks the announcement; requiring it at index 9 or later leaves room
    // for a whole frame in front of it.
    const qsizetype at = got.indexOf(QByteArray::fromHex("aa55aa55aa55aa55aa55aa"));
    ASSERT_GE(at, 9);
    // With no sets the announcement carries a count of 0 and the address 0x000500 = 1280, the
    // start area alone, as in the 1280 + 129536 traced above.
    EXPECT_EQ(got.mid(at, 15).toHex(), "aa55aa55aa55aa55aa55aa00000500");
    EXPECT_EQ(got.at(at - 9), '\x02') << "directly after a frame";
    EXPECT_EQ(got.at(at - 1), '\x03');
    EXPECT_EQ(got.mid(at + 15, 1).toHex(), "02") << "live frames follow";
    // A single preamble in everything read means the announcement is sent once, not repeated.
    EXPECT_EQ(got.count(QByteArray::fromHex("aa55aa55aa55aa55aa55aa")), 1);
}

TEST_F(SimOnPty, WireRatePacesABlockAt2880BytesPerSecond) {
    int flags = ::fcntl(file_.handle(), F_GETFL);
    ::fcntl(file_.handle(), F_SETFL, flags | O_NONBLOCK);
    sim_.SetWireRate(true);
    sim_.Logger().SetSets(*ParseLoggerSets("64", nullptr));
    sim_.Announce();
    // The set of 64 records holds 512 bytes, so after the 15-byte announcement and the 8-byte
    // header the next pacing byte releases a 256-byte piece, which is the one timed.
    ASSERT_EQ(Read(15, 2000).size(), 15);
    Pace();
    ASSERT_EQ(Read(8, 2000).size(), 8);
    QElapsedTimer t;
    t.start();
    Pace();
    ASSERT_EQ(Read(256, 2000).size(), 256);
    // 256 bytes at 2,880 bytes/s: 88.9 ms on the line.
    EXPECT_GE(t.elapsed(), 80);
    EXPECT_LE(t.elapsed(), 160);
}

// A stall is one event of the next transfer: the one after it is whole.
TEST_F(SimOnPty, AStallAppliesToTheNextTransferOnly) {
    int flags = ::fcntl(file_.handle(), F_GETFL);
    ::fcntl(file_.handle(), F_SETFL, flags | O_NONBLOCK);
    sim_.Logger().SetSets(*ParseLoggerSets("40", nullptr));
    // stallAfterBytes counts from the start of the transfer, and stallSeconds 0 gives a stall with
    // no wait.
    sim_.Faults().stallAfterBytes = 20;
    sim_.Faults().stallSeconds = 0;
    QSignalSpy ended(&sim_, &SimMeter::transferEnded);
    sim_.Announce();
    ASSERT_EQ(Read(15, 2000).size(), 15);
    Pace();
    ASSERT_EQ(Read(8, 2000).size(), 8);
    Pace();
    // 20 bytes include the 8-byte header already read, so the record piece stops after 20 - 8 = 12
    // bytes.
    EXPECT_EQ(Read(256, 500).size(), 12) << "the first transfer stalls after 20 bytes";
    // The size check accepts a signal already emitted while Read was waiting, before wait() began.
    ASSERT_TRUE(ended.wait(2000) || ended.size() == 1);
    // The transfer that stalled ends with false; the whole one below ends with true.
    EXPECT_FALSE(ended.takeFirst().at(0).toBool());

    sim_.Announce();
    ASSERT_EQ(Read(15, 2000).size(), 15);
    QByteArray all;
    for (int piece = 0; piece < 3; ++piece) {
        Pace();
        // For 40 records, three pacing bytes release the header of 8 and record pieces of 256 and
        // 64 bytes.
        all += Read(piece == 0 ? 8 : piece == 1 ? 256 : 64, 2000);
    }
    EXPECT_EQ(all.size(), 8 + 320) << "the second transfer is whole";
    // One more pacing byte after the last piece lets the logger report the end, as in the
    // NextPiece trace where the end comes on the round after the last piece.
    Pace();
    ASSERT_TRUE(ended.wait(2000) || ended.size() == 1);
    EXPECT_TRUE(ended.takeFirst().at(0).toBool());
}

}  // namespace

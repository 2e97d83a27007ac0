#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "logger/set_stores.h"
#include "logger/transfer.h"
#include "meter/protocol.h"

namespace airv::logger {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct TestSet {
    std::uint16_t records;
    std::uint8_t h = 0x09, m = 0x30, s = 0x05;
    std::uint16_t interval = 5;
};

Bytes Header(const TestSet& set) {
    return {static_cast<std::uint8_t>(set.records >> 8),
            static_cast<std::uint8_t>(set.records & 0xFF),
            0x00,
            set.h,
            set.m,
            set.s,
            static_cast<std::uint8_t>(set.interval >> 8),
            static_cast<std::uint8_t>(set.interval & 0xFF)};
}

// Record bytes whose values tell the set and the byte position apart.
Bytes RecordBytes(int set, std::uint16_t records) {
    Bytes out(static_cast<std::size_t>(records) * 8);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::uint8_t>(set * 31 + i * 7);
    return out;
}

meter::Announcement Announce(const std::vector<TestSet>& sets) {
    std::uint32_t bytes = 0;
    for (const TestSet& s : sets) bytes += 8 + s.records * 8u;
    return {static_cast<std::uint8_t>(sets.size()), 1280 + bytes};
}

// A meter answering each pacing byte with the next piece: header, blocks of
// 256, the rest; nothing after the last set. Pieces can be cut into chunks.
class FakeMeter {
  public:
    explicit FakeMeter(std::vector<TestSet> sets) : sets_(std::move(sets)) {
        for (std::size_t i = 0; i < sets_.size(); ++i) {
            pieces_.push_back(Header(sets_[i]));
            const Bytes records = RecordBytes(static_cast<int>(i) + 1, sets_[i].records);
            for (std::size_t at = 0; at < records.size(); at += 256)
                pieces_.emplace_back(records.begin() + static_cast<std::ptrdiff_t>(at),
                                     records.begin() + static_cast<std::ptrdiff_t>(
                                                           std::min(at + 256, records.size())));
        }
    }
    // The next piece, or nothing once all were sent.
    Bytes Pace() {
        ++pacing_;
        if (pieces_.empty()) return {};
        Bytes piece = pieces_.front();
        pieces_.pop_front();
        return piece;
    }
    int pacing() const { return pacing_; }

  private:
    std::vector<TestSet> sets_;
    std::deque<Bytes> pieces_;
    int pacing_ = 0;
};

// Runs a whole transfer, delivering each piece in chunks of `chunk` bytes
// (0: whole) and letting the header pause pass before the header is read.
struct TransferRun {
    SetStores stores;
    std::vector<int> rows;
    std::vector<int> progress;
    std::optional<TransferSummary> summary;
    int pacing = 0;
    int discards = 0;
};

TransferRun RunTransfer(const std::vector<TestSet>& sets, std::size_t chunk = 0,
                        Bytes surplus = {}) {
    TransferRun run;
    FakeMeter meter(sets);
    LoggerTransfer transfer(run.stores);
    std::int64_t now = 1000;
    std::deque<TransferActions> pending;
    pending.push_back(transfer.Start(Announce(sets), now));
    int guard = 0;
    while (!pending.empty() && ++guard < 100000) {
        TransferActions a = pending.front();
        pending.pop_front();
        if (a.discardInput) ++run.discards;
        if (a.progress) run.progress.push_back(*a.progress);
        if (a.setRow) run.rows.push_back(*a.setRow);
        if (a.finished) run.summary = a.finished;
        if (a.sendPacing) {
            const Bytes piece = meter.Pace();
            const std::size_t step = chunk == 0 ? std::max<std::size_t>(piece.size(), 1) : chunk;
            for (std::size_t at = 0; at < piece.size(); at += step) {
                now += 1;
                Bytes read(
                    piece.begin() + static_cast<std::ptrdiff_t>(at),
                    piece.begin() + static_cast<std::ptrdiff_t>(std::min(at + step, piece.size())));
                // The meter's extra bytes come with the piece's last read.
                if (at + step >= piece.size())
                    read.insert(read.end(), surplus.begin(), surplus.end());
                pending.push_back(transfer.OnBytes(now, read));
            }
        }
        if (pending.empty() && a.deadlineMs) {
            now = std::max(now, *a.deadlineMs);
            pending.push_back(transfer.OnDeadline(now));
        }
    }
    run.pacing = meter.pacing();
    return run;
}

// Plays the port and a fake clock around one transfer: counts pacing bytes,
// keeps the outputs and fires the armed deadline whenever time passes it.
struct Rig {
    SetStores stores;
    LoggerTransfer transfer{stores};
    std::int64_t now = 0;
    std::optional<std::int64_t> deadline;
    std::vector<std::int64_t> pacingAt;
    std::vector<int> rows;
    std::optional<TransferSummary> summary;

    void Apply(const TransferActions& a) {
        if (a.sendPacing) pacingAt.push_back(now);
        if (a.setRow) rows.push_back(*a.setRow);
        if (a.finished) summary = a.finished;
        deadline = a.deadlineMs;
    }
    void Start(const std::vector<TestSet>& sets) { Apply(transfer.Start(Announce(sets), now)); }
    void Start(const meter::Announcement& announcement) {
        Apply(transfer.Start(announcement, now));
    }
    // Lets time run to `t`, firing every deadline on the way.
    void RunTo(std::int64_t t) {
        while (deadline && *deadline <= t) {
            now = std::max(now, *deadline);
            Apply(transfer.OnDeadline(now));
        }
        now = std::max(now, t);
    }
    void Arrive(std::int64_t t, std::span<const std::uint8_t> bytes) {
        RunTo(t);
        Apply(transfer.OnBytes(now, bytes));
    }
    int Pacing() const { return static_cast<int>(pacingAt.size()); }
};

// A live frame as the meter streams it: CO2 500 ppm, RH 45.0 %, 25.0 °C.
const Bytes kLiveFrame = {0x02, 0x00, 0x01, 0xF4, 0x01, 0xC2, 0x00, 0xFA, 0x03};

TEST(LoggerTransferTest, PacingBytesOfTheEdgeCases) {
    struct Case {
        const char* name;
        std::vector<TestSet> sets;
        int pacing;
    };
    std::vector<TestSet> full = {{16190}, {0}};
    const Case cases[] = {
        {"40 and 32 records", {{40}, {32}}, 6},  // 1+1+1, 1+1, final
        {"no records", {{0}}, 2},                // header, final
        {"31 records: one rest of 248", {{31}}, 3},
        {"exactly one block", {{32}}, 3},
        {"full memory", full, 1 + 505 + 1 + 1 + 1},  // 16190*8 = 505 blocks + 240
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::size_t chunk : {std::size_t{0}, std::size_t{1}, std::size_t{100}}) {
            SCOPED_TRACE(chunk);
            const TransferRun run = RunTransfer(c.sets, chunk);
            EXPECT_EQ(run.pacing, c.pacing);
            ASSERT_TRUE(run.summary);
            EXPECT_EQ(run.summary->end, TransferEnd::Complete);
            EXPECT_EQ(run.summary->completeSets, static_cast<int>(c.sets.size()));
            ASSERT_EQ(run.rows.size(), c.sets.size());
            for (std::size_t i = 0; i < c.sets.size(); ++i) {
                const int set = static_cast<int>(i) + 1;
                EXPECT_EQ(run.rows[i], set);
                const Bytes header = Header(c.sets[i]);
                Bytes expected = header;
                const Bytes records = RecordBytes(set, c.sets[i].records);
                expected.insert(expected.end(), records.begin(), records.end());
                EXPECT_EQ(run.stores.SetData[static_cast<std::size_t>(set)], expected);
                EXPECT_EQ(run.stores.SetRecords[static_cast<std::size_t>(set)], c.sets[i].records);
                EXPECT_TRUE(run.stores.SetComplete[static_cast<std::size_t>(set)]);
            }
            if (chunk == 0) break;  // the big case once is enough
        }
    }
}

TEST(LoggerTransferTest, NoSetsMeansNothingSentAndNoWindow) {
    SetStores stores;
    LoggerTransfer transfer(stores);
    const TransferActions a = transfer.Start({0, 0x000560}, 0);
    EXPECT_FALSE(a.sendPacing);
    EXPECT_FALSE(a.discardInput);
    EXPECT_FALSE(a.deadlineMs);
    EXPECT_FALSE(a.finished);
    EXPECT_FALSE(transfer.Running());
}

TEST(LoggerTransferTest, HeaderFieldsGoToTheStores) {
    const TransferRun run =
        RunTransfer({{3, 0x09, 0x30, 0x05, 600}, {1, 0x23, 0x5A, 0x00, 0x1234}});
    EXPECT_EQ(run.stores.SetStartTime[1], "09:30:05");
    EXPECT_EQ(run.stores.SetInterval[1], 600);
    EXPECT_EQ(run.stores.SetRecords[1], 3);
    // A damaged BCD byte shows as its two hexadecimal digits.
    EXPECT_EQ(run.stores.SetStartTime[2], "23:5A:00");
    EXPECT_EQ(run.stores.SetInterval[2], 0x1234);
}

TEST(LoggerTransferTest, ProgressStaysWithinBoundsAndEndsAtTheAnnouncedShare) {
    const TransferRun run = RunTransfer({{40}, {32}}, 16);
    ASSERT_FALSE(run.progress.empty());
    EXPECT_EQ(run.progress.front(), 0);
    EXPECT_EQ(run.progress.back(), 100);
    for (std::size_t i = 1; i < run.progress.size(); ++i) {
        EXPECT_GT(run.progress[i], run.progress[i - 1]);  // only changes are shown
        EXPECT_LE(run.progress[i], 100);
    }
}

TEST(LoggerTransferTest, ProgressAndGaugeBounds) {
    struct Case {
        std::int64_t received, expected;
        std::optional<int> percent;
    };
    const Case progress[] = {
        {0, 320, 0},           {160, 320, 50},         {320, 320, 100}, {400, 320, 100},
        {10, 0, std::nullopt}, {10, -8, std::nullopt}, {1, 3, 33},
    };
    for (const Case& c : progress) {
        SCOPED_TRACE(c.received);
        EXPECT_EQ(ProgressPercent(c.received, c.expected), c.percent);
    }
    struct Gauge {
        std::uint8_t n;
        std::uint32_t m;
        int gauge;
    };
    const Gauge gauges[] = {
        {2, 1376, 0},           // 96 / 129536 is below one percent
        {2, 1280 + 64768, 50},  // half
        {99, 1376, 100},        // 99 sets: full whatever M says
        {150, 0, 100},
        {5, 1280 + 129536, 100},  // the whole area
        {5, 0xFFFFFF, 100},       // beyond the area: held at 100
        {5, 0, 0},                // below the start: held at 0
    };
    for (const Gauge& g : gauges) {
        SCOPED_TRACE(g.m);
        EXPECT_EQ(MemoryGauge({g.n, g.m}), g.gauge);
    }
}

// A header that comes late or in parts still lands whole: the machine waits
// after the 0.2 s pause until all 8 bytes are there, and the sets after it
// stay aligned.
TEST(LoggerTransferTest, LateOrSplitHeaderIsAwaitedAfterThePause) {
    struct Case {
        const char* name;
        std::int64_t firstAtMs;  // after the pacing byte
        std::size_t firstBytes;
        std::int64_t restAtMs;
    };
    const Case cases[] = {
        {"late", 350, 8, 350},
        {"in two parts", 100, 3, 900},
        {"first part after the pause", 250, 5, 1500},
        {"whole within the pause", 20, 8, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        const std::vector<TestSet> sets = {{2, 0x10, 0x20, 0x30, 7}, {1}};
        rig.Start(sets);
        ASSERT_EQ(rig.Pacing(), 1);
        ASSERT_EQ(rig.deadline, 200);
        const Bytes header = Header(sets[0]);
        const std::span<const std::uint8_t> h(header);
        rig.Arrive(c.firstAtMs, h.first(c.firstBytes));
        if (c.firstBytes < 8) {
            rig.RunTo(c.restAtMs - 1);
            EXPECT_EQ(rig.Pacing(), 1) << "the header is not complete yet";
            rig.Arrive(c.restAtMs, h.subspan(c.firstBytes));
        }
        // The records are asked for once the header is whole, the pause is
        // over and the line has been quiet for 5 ms.
        const std::int64_t due = std::max<std::int64_t>(c.restAtMs + 5, 200);
        rig.RunTo(due - 1);
        EXPECT_EQ(rig.Pacing(), 1);
        rig.RunTo(due);
        ASSERT_EQ(rig.Pacing(), 2);
        EXPECT_EQ(rig.pacingAt.back(), due);
        EXPECT_EQ(rig.stores.SetRecords[1], 2);
        EXPECT_EQ(rig.stores.SetStartTime[1], "10:20:30");
        EXPECT_EQ(rig.stores.SetInterval[1], 7);
        rig.Arrive(due + 10, RecordBytes(1, 2));
        rig.RunTo(due + 15);
        ASSERT_EQ(rig.rows, std::vector<int>{1});
        EXPECT_EQ(rig.Pacing(), 3) << "the second set's header";
    }
}

// More bytes than a piece needs (in one read, or a meter that sends a few
// too many) must neither hang the transfer nor shift the next piece.
TEST(LoggerTransferTest, SurplusBytesAreNotTakenIntoTheNextPiece) {
    for (std::size_t chunk : {std::size_t{0}, std::size_t{7}}) {
        SCOPED_TRACE(chunk);
        const TransferRun run = RunTransfer({{40}, {32}}, chunk, Bytes{0xEE, 0xEE, 0xEE});
        ASSERT_TRUE(run.summary);
        EXPECT_EQ(run.summary->end, TransferEnd::Complete);
        EXPECT_EQ(run.pacing, 6);
        Bytes expected = Header({32});
        const Bytes records = RecordBytes(2, 32);
        expected.insert(expected.end(), records.begin(), records.end());
        EXPECT_EQ(run.stores.SetData[2], expected);
        // Each pacing byte goes out on an emptied input.
        EXPECT_EQ(run.discards, 6);
    }
}

TEST(LoggerTransferTest, SilenceEndsTheTransferKeepingCompleteSets) {
    struct Case {
        const char* name;
        std::size_t bytesOfSet2;  // of header + records of set 2 (40 records)
        bool headerKnown;
        std::uint32_t recordsKept;
    };
    const Case cases[] = {
        {"in the header", 5, false, 0},
        {"in the first block", 8 + 100, true, 12},
        {"in the rest", 8 + 256 + 30, true, 35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        const std::vector<TestSet> sets = {{3}, {40}, {1}};
        rig.Start(sets);
        // Set 1 whole.
        rig.Arrive(10, Header(sets[0]));
        rig.Arrive(220, RecordBytes(1, 3));
        rig.RunTo(230);
        ASSERT_EQ(rig.rows, std::vector<int>{1});
        // Set 2 up to the cut, one piece per pacing byte (each 20 ms after
        // the last, the header once its pause is over).
        Bytes stream = Header(sets[1]);
        const Bytes records = RecordBytes(2, 40);
        stream.insert(stream.end(), records.begin(), records.end());
        std::size_t at = 0;
        std::int64_t lastByteMs = 0;
        for (std::size_t end : {std::size_t{8}, std::size_t{8 + 256}, std::size_t{8 + 320}}) {
            const std::size_t upto = std::min(end, c.bytesOfSet2);
            const std::int64_t when = rig.pacingAt.back() + (end == 8 ? 210 : 20);
            rig.Arrive(when, std::span<const std::uint8_t>(stream).subspan(at, upto - at));
            lastByteMs = rig.now;
            at = upto;
            if (at < end) break;
            rig.RunTo(rig.now + 5);
        }
        ASSERT_TRUE(rig.transfer.Running());
        ASSERT_TRUE(rig.deadline);
        // Ten seconds after the last byte, not after the last event.
        EXPECT_EQ(*rig.deadline, lastByteMs + 10000);
        const int pacing = rig.Pacing();
        // Early wake-ups re-arm; the silence of 10 s ends it.
        rig.Apply(rig.transfer.OnDeadline(lastByteMs + 9999));
        EXPECT_FALSE(rig.summary);
        EXPECT_EQ(rig.deadline, lastByteMs + 10000);
        rig.RunTo(lastByteMs + 10000);
        ASSERT_TRUE(rig.summary);
        EXPECT_EQ(rig.Pacing(), pacing);
        EXPECT_FALSE(rig.deadline);
        const TransferSummary& s = *rig.summary;
        EXPECT_EQ(s.end, TransferEnd::Stalled);
        EXPECT_EQ(s.setCount, 3);
        EXPECT_EQ(s.completeSets, 1);
        EXPECT_EQ(s.records, 3u);
        EXPECT_EQ(s.interruptedSet, 2);
        EXPECT_EQ(s.interruptedHeader, c.headerKnown);
        EXPECT_EQ(s.interruptedRecords, c.recordsKept);
        EXPECT_TRUE(rig.stores.SetComplete[1]);
        EXPECT_FALSE(rig.stores.SetComplete[2]);
        EXPECT_EQ(rig.stores.CompleteRecords(2), c.recordsKept);
        EXPECT_FALSE(rig.transfer.Running());
        // Late bytes after the end change nothing.
        const TransferActions late = rig.transfer.OnBytes(rig.now + 20000, records);
        EXPECT_FALSE(late.sendPacing || late.setRow || late.finished);
    }
}

TEST(LoggerTransferTest, LostLinkOrCancelEndsTheTransferLikeSilence) {
    struct Case {
        const char* name;
        TransferEnd end;
    };
    for (const Case& c :
         {Case{"link lost", TransferEnd::LinkLost}, Case{"cancelled", TransferEnd::Cancelled}}) {
        SCOPED_TRACE(c.name);
        Rig rig;
        const std::vector<TestSet> sets = {{1}, {40}};
        rig.Start(sets);
        rig.Arrive(10, Header(sets[0]));
        rig.Arrive(210, RecordBytes(1, 1));
        rig.RunTo(215);
        rig.Arrive(300, Header(sets[1]));
        rig.RunTo(430);
        rig.Arrive(440, RecordBytes(2, 5));
        const int pacing = rig.Pacing();
        rig.Apply(c.end == TransferEnd::LinkLost ? rig.transfer.OnLinkLost(450)
                                                 : rig.transfer.Cancel(450));
        ASSERT_TRUE(rig.summary);
        EXPECT_EQ(rig.summary->end, c.end);
        EXPECT_EQ(rig.summary->completeSets, 1);
        EXPECT_EQ(rig.summary->interruptedSet, 2);
        EXPECT_TRUE(rig.summary->interruptedHeader);
        EXPECT_EQ(rig.summary->interruptedRecords, 5u);
        EXPECT_EQ(rig.Pacing(), pacing);
        EXPECT_FALSE(rig.deadline);
        EXPECT_FALSE(rig.transfer.Running());
    }
}

// Surplus that trails a piece at the line's pace (one byte every 0.35 ms,
// handed over in reads a millisecond or two apart) is dropped: the next
// pacing byte waits until the line has been quiet for 5 ms.
TEST(LoggerTransferTest, SurplusAtTheLinesPaceIsWaitedOutBeforeTheNextPacingByte) {
    struct Case {
        const char* name;
        std::vector<std::int64_t> surplusAfterMs;  // one 0xEE byte each, after the piece
    };
    const Case cases[] = {
        {"three bytes, 1 ms apart", {1, 2, 3}},
        {"one byte 4 ms late", {4}},
        {"a read every 4 ms", {4, 8, 12, 16}},
    };
    const std::vector<TestSet> sets = {{40}, {32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.Start(sets);
        std::vector<Bytes> pieces;
        for (std::size_t i = 0; i < sets.size(); ++i) {
            const Bytes records = RecordBytes(static_cast<int>(i) + 1, sets[i].records);
            pieces.push_back(Header(sets[i]));
            for (std::size_t at = 0; at < records.size(); at += 256)
                pieces.emplace_back(records.begin() + static_cast<std::ptrdiff_t>(at),
                                    records.begin() + static_cast<std::ptrdiff_t>(
                                                          std::min(at + 256, records.size())));
        }
        for (const Bytes& piece : pieces) {
            const std::int64_t paced = rig.pacingAt.back();
            const bool header = piece.size() == 8;
            const std::int64_t arrived = paced + (header ? 210 : 30);
            rig.Arrive(arrived, piece);
            for (std::int64_t late : c.surplusAfterMs) rig.Arrive(arrived + late, Bytes{0xEE});
            const std::int64_t quietFrom = arrived + c.surplusAfterMs.back();
            rig.RunTo(quietFrom + 4);
            EXPECT_EQ(rig.pacingAt.back(), paced) << "no pacing byte before 5 quiet ms";
            rig.RunTo(quietFrom + 5);
            ASSERT_EQ(rig.pacingAt.back(), quietFrom + 5);
        }
        ASSERT_TRUE(rig.summary);
        EXPECT_EQ(rig.summary->end, TransferEnd::Complete);
        EXPECT_EQ(rig.Pacing(), 6);
        Bytes expected = Header({32});
        const Bytes records = RecordBytes(2, 32);
        expected.insert(expected.end(), records.begin(), records.end());
        EXPECT_EQ(rig.stores.SetData[2], expected);
    }
}

// An adapter that hands bytes over every 16 ms (its latency timer) may put
// a piece's surplus into the next hand-over: the quiet time grows with the
// gaps seen inside the pieces.
TEST(LoggerTransferTest, CoarseHandOversLengthenTheQuietTime) {
    Rig rig;
    const std::vector<TestSet> sets = {{96}, {1}};  // three blocks, then a set of one
    rig.Start(sets);
    rig.Arrive(10, Header(sets[0]));
    rig.RunTo(205);
    const Bytes records = RecordBytes(1, 96);
    for (std::size_t block = 0; block < 3; ++block) {
        const std::int64_t paced = rig.pacingAt.back();
        const std::size_t from = block * 256;
        std::int64_t t = paced + 20;
        for (std::size_t at = 0; at < 256; at += 46, t += 16)
            rig.Arrive(t, std::span<const std::uint8_t>(records).subspan(
                              from + at, std::min<std::size_t>(46, 256 - at)));
        // The surplus in the next hand-over, 16 ms after the piece's end.
        rig.Arrive(t, Bytes{0xEE, 0xEE, 0xEE});
        rig.RunTo(t + 23);
        EXPECT_EQ(rig.pacingAt.back(), paced) << "block " << block;
        rig.RunTo(t + 24);
        ASSERT_FALSE(rig.summary) << "block " << block;
        EXPECT_EQ(rig.pacingAt.back(), t + 24) << "1.5 times the 16 ms gap, block " << block;
    }
    rig.Arrive(rig.pacingAt.back() + 210, Header(sets[1]));
    rig.Arrive(rig.now + 30, RecordBytes(2, 1));
    rig.RunTo(rig.now + 100);
    ASSERT_TRUE(rig.summary);
    EXPECT_EQ(rig.summary->end, TransferEnd::Complete);
    EXPECT_EQ(rig.stores.SetData[1].size(), 8u + 96 * 8);
    EXPECT_EQ(rig.Pacing(), 7);
}

// The announcement bounds the transfer: what does not fit in the record
// bytes still announced, or a live frame where a header is due, is not the
// logger. The complete sets stay; the set whose header was refused did not
// arrive.
TEST(LoggerTransferTest, HeadersBeyondTheAnnouncementOrLiveFramesBreakTheTransferOff) {
    struct Case {
        const char* name;
        meter::Announcement announcement;
        Bytes secondHeader;  // what comes where set 2's header is due
    };
    const std::vector<TestSet> sets = {{40}, {32}};
    const meter::Announcement exact = Announce(sets);
    const Case cases[] = {
        // 33 records do not fit in the 256 bytes left after set 1.
        {"one record too many", exact, Header({33})},
        // M announces one set of 40 records, N two sets.
        {"more sets than announced bytes", {2, 1280 + 16 + 320}, Header({32})},
        {"a live frame", exact, kLiveFrame},
        {"a live frame after the pause, in pieces", exact, kLiveFrame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.Start(c.announcement);
        rig.Arrive(10, Header(sets[0]));
        rig.RunTo(205);
        const Bytes records = RecordBytes(1, 40);
        rig.Arrive(230, std::span<const std::uint8_t>(records).first(256));
        rig.RunTo(240);
        rig.Arrive(260, std::span<const std::uint8_t>(records).subspan(256));
        rig.RunTo(270);
        ASSERT_EQ(rig.rows, std::vector<int>{1});
        const int pacing = rig.Pacing();
        const std::int64_t paced = rig.pacingAt.back();
        if (std::string(c.name).find("in pieces") != std::string::npos) {
            rig.Arrive(paced + 250, std::span<const std::uint8_t>(c.secondHeader).first(8));
            rig.Arrive(paced + 252, std::span<const std::uint8_t>(c.secondHeader).subspan(8));
        } else {
            rig.Arrive(paced + 100, c.secondHeader);
        }
        rig.RunTo(paced + 1000);
        ASSERT_TRUE(rig.summary);
        EXPECT_EQ(rig.summary->end, TransferEnd::Broken);
        EXPECT_EQ(rig.Pacing(), pacing) << "nothing more is asked of the meter";
        EXPECT_EQ(rig.summary->completeSets, 1);
        EXPECT_EQ(rig.summary->records, 40u);
        EXPECT_EQ(rig.summary->interruptedSet, 2);
        EXPECT_FALSE(rig.summary->interruptedHeader);
        EXPECT_TRUE(rig.stores.SetComplete[1]);
        EXPECT_TRUE(rig.stores.SetData[2].empty());
        EXPECT_EQ(rig.stores.SetRecords[2], 0);
    }
}

// A meter that stops inside a piece and goes back to live frames: the first
// frame after the pause ends the transfer, and it is no record of the set.
// A meter that pauses and then goes on with the piece is waited for.
TEST(LoggerTransferTest, LiveFramesAfterAPauseInsideAPieceBreakTheTransferOff) {
    const std::vector<TestSet> sets = {{40}};  // a block and a rest of 64
    const Bytes records = RecordBytes(1, 40);
    const std::span<const std::uint8_t> r(records);
    struct Case {
        const char* name;
        std::size_t before;  // record bytes before the pause
        std::int64_t pauseMs;
        bool frames;  // live frames after it (else the rest of the block)
    };
    const Case cases[] = {
        {"frames 1 s after 100 bytes", 100, 1000, true},
        {"frames 0.5 s after a whole record", 96, 500, true},
        {"frames where the block should begin", 0, 400, true},
        {"the block goes on after 3 s", 100, 3000, false},
        {"the block goes on after 0.2 s", 96, 200, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.Start(sets);
        rig.Arrive(10, Header(sets[0]));
        rig.RunTo(205);
        const std::int64_t paced = rig.pacingAt.back();
        std::int64_t t = paced;
        if (c.before > 0) rig.Arrive(t += 20, r.first(c.before));
        t += c.pauseMs;
        if (c.frames) {
            for (int i = 0; i < 3 && !rig.summary; ++i) {
                rig.Arrive(t, kLiveFrame);
                rig.RunTo(t += 500);
            }
            ASSERT_TRUE(rig.summary);
            EXPECT_EQ(rig.summary->end, TransferEnd::Broken);
            EXPECT_LE(rig.now, paced + 20 + c.pauseMs + 500) << "the first frame tells";
            EXPECT_TRUE(rig.summary->interruptedHeader);
            EXPECT_EQ(rig.summary->interruptedRecords, c.before / 8);
            EXPECT_EQ(rig.stores.SetData[1].size(), 8 + c.before);
        } else {
            rig.Arrive(t, r.subspan(c.before, 256 - c.before));
            rig.RunTo(t + 10);
            EXPECT_FALSE(rig.summary);
            EXPECT_EQ(rig.Pacing(), 3) << "the rest is asked for";
            rig.Arrive(t + 30, r.subspan(256));
            rig.RunTo(t + 40);
            ASSERT_TRUE(rig.summary);
            EXPECT_EQ(rig.summary->end, TransferEnd::Complete);
            EXPECT_EQ(rig.stores.CompleteRecords(1), 40u);
        }
    }
}

// A meter that keeps sending after a piece does not answer pacing bytes.
TEST(LoggerTransferTest, EndlessBytesAfterAPieceBreakTheTransferOff) {
    Rig rig;
    const std::vector<TestSet> sets = {{40}};
    rig.Start(sets);
    rig.Arrive(10, Header(sets[0]));
    rig.RunTo(205);
    const Bytes records = RecordBytes(1, 40);
    rig.Arrive(230, std::span<const std::uint8_t>(records).first(256));
    const int pacing = rig.Pacing();
    for (int i = 0; i < 100 && !rig.summary; ++i) rig.Arrive(231 + i, Bytes(8, 0xEE));
    ASSERT_TRUE(rig.summary);
    EXPECT_EQ(rig.summary->end, TransferEnd::Broken);
    EXPECT_EQ(rig.Pacing(), pacing);
    EXPECT_LE(rig.now, 231 + 33) << "after one block's worth of bytes";
}

TEST(LoggerTransferTest, BytesOnlyCountAfterTheirPacingByte) {
    // Bytes that arrive while no piece is open (before Start, after the end)
    // are not stored.
    SetStores stores;
    LoggerTransfer transfer(stores);
    const Bytes noise(20, 0x55);
    EXPECT_FALSE(transfer.OnBytes(0, noise).sendPacing);
    EXPECT_TRUE(stores.SetData[1].empty());
}

}  // namespace
}  // namespace airv::logger
